// Authored content: JSON files under one root folder. Parsed files and definition assets are
// cached and shared by every world (read-only, thread-safe); templates are built per world.
#pragma once
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

using Json = nlohmann::ordered_json;
struct TypeInfo;
class Content;
class World;
class GameObject;
class Model;

// An authoring error: bad content or a misuse that the content's author must fix.
class AuthoringError : public std::runtime_error {
 public:
  explicit AuthoringError(const std::string& what) : std::runtime_error(what) {}
  explicit AuthoringError(const char* what) : std::runtime_error(what) {}
  // An error met in another file that this one uses: what() tells the whole chain, origin() only
  // the fault where it lies, so that a broken file is reported once however many files use it.
  AuthoringError(const std::string& what, const AuthoringError& cause)
      : std::runtime_error(what), origin_(std::make_shared<const std::string>(cause.origin())) {}
  const char* origin() const { return origin_ ? origin_->c_str() : what(); }
  bool hasCause() const { return static_cast<bool>(origin_); }

 private:
  std::shared_ptr<const std::string> origin_;
};

// Base of definition assets (read-only records loaded from content by path and shared).
class Asset {
 public:
  virtual ~Asset();
  // Called once its fields are read, before anyone sees it: assets made from other files (a
  // font's outlines, a sprite atlas's pictures) read them here, throwing AuthoringError for bad
  // or missing files.
  virtual void Loaded(Content& content) {}
  // Does ahead of first use what Loaded left for it (decoding a sprite atlas's pictures): called
  // by Preload, on its thread, for the files it reads, or by PrefetchNext. True when there was
  // work left to do.
  virtual bool Prefetch() const { return false; }
  std::string assetPath;  // content path it was loaded from; empty when written inline
  const TypeInfo* assetType = nullptr;
};

// How many files a chain of templates instanced in one another, or of assets naming one another,
// may run through: each is read inside the one before it, so the chain must end well inside the
// stack. Real content goes three or four files deep.
inline constexpr size_t kMaxFileNesting = 32;

class Content {
 public:
  explicit Content(std::filesystem::path root);
  // The content folder of this build: CD_CONTENT_DIR if set, else the source tree's content/.
  static std::filesystem::path DefaultRoot();

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path Resolve(std::string_view relPath) const;
  bool Exists(std::string_view relPath) const;

  // Parsed JSON of a content file; throws AuthoringError naming the file (and the line and column
  // of a syntax error). Paths are relative to the root, never outside it.
  std::shared_ptr<const Json> LoadJson(std::string_view relPath);
  std::vector<uint8_t> LoadBytes(std::string_view relPath);

  // A definition asset of the expected type (or any asset type when null); cached by path. A model
  // file (.gltf, .glb) is an asset of type Model; "file.gltf#Name" is its mesh or material Name.
  std::shared_ptr<const Asset> LoadAsset(std::string_view relPath, const TypeInfo* expected);
  template <class T>
  std::shared_ptr<const T> LoadAsset(std::string_view relPath);

  // Reads ahead: parses every JSON and model file and builds every definition asset (the files
  // that name their "type"), with what they leave for first use (Asset::Prefetch), so that the
  // loads and the frames that follow find them ready. Safe on another thread
  // while a world is being set up; a file that fails is left for its real load to report. Ends
  // early, between two files, once `stop` is set.
  void Preload(const std::atomic<bool>* stop = nullptr);
  // Reads ahead the files one file names (templates, assets, models), those they name, and so on:
  // what loading that scene will ask for, and no more (nothing is prefetched). Same safety as Preload.
  void PreloadNamed(std::string_view file);
  // Does the first-use work (Asset::Prefetch) of assets already loaded, until one of them had some
  // to do: for a build with no thread to spare for Preload, called in its idle frames. False once
  // every asset loaded so far has been through it.
  bool PrefetchNext();

  // Every file below a folder with the extension, sorted (for the content checker).
  std::vector<std::string> ListFiles(std::string_view relDir, std::string_view extension) const;

 private:
  // The bytes of a content file (a regular file of bounded size); AuthoringError otherwise.
  std::string ReadContentFile(std::string_view relPath) const;

  std::shared_ptr<const Model> LoadModelFile(const std::string& file);
  void PreloadFile(const std::string& file, bool prefetch);
  std::shared_ptr<const Asset> LoadModelPart(const std::string& file, const std::string& part, const TypeInfo* expected);
  std::filesystem::path root_;
  std::mutex mutex_;
  std::unordered_map<std::string, std::shared_ptr<const Json>> json_;
  std::unordered_map<std::string, std::shared_ptr<const Asset>> assets_;
  std::vector<std::string> loading_;  // asset paths being loaded (cycle detection)
  std::unordered_set<const Asset*> prefetched_;
};

// The templates of one world: inert hierarchies outside the scene, built once from their files.
class TemplateLibrary {
 public:
  explicit TemplateLibrary(World& world);
  ~TemplateLibrary();
  // The root object of a template; throws AuthoringError on bad content.
  GameObject* Load(std::string_view relPath);
  // The path a root was loaded from, or "" for objects that are not template roots.
  std::string PathOf(const GameObject* root) const;
  void Clear();

 private:
  GameObject* BuildModel(const std::string& path);
  World& world_;
  std::unordered_map<std::string, GameObject*> roots_;
  // templates that could not be built: asked again, they fail again at once with the same error
  std::unordered_map<std::string, AuthoringError> failed_;
  std::vector<std::string> loading_;
  bool chainFault_ = false;  // the load under way met a cycle or a chain too deep
};

}  // namespace engine

#include "engine/Type.h"
namespace engine {
template <class T>
std::shared_ptr<const T> Content::LoadAsset(std::string_view relPath) {
  auto a = LoadAsset(relPath, TypeRegistry::FindByType(typeid(T)));
  auto t = std::dynamic_pointer_cast<const T>(a);
  if (!t) throw AuthoringError(std::string(relPath) + ": not an asset of the expected type");
  return t;
}
}  // namespace engine
