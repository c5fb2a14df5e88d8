// culprit-dash check-content [--content DIR]: loads every content file (the scenes, every template,
// every definition asset) and holds each to the checks its types declare (their Validate, beside
// their fields; engine/Validation.h). Each problem is printed with its file and place; any problem
// makes the exit code 1.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Commands.h"
#include "app/Simulate.h"
#include "engine/Content.h"
#include "engine/GameObject.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Transform.h"
#include "engine/Type.h"
#include "engine/Validation.h"
#include "engine/World.h"

namespace cd {
namespace {

struct Checker final : engine::Validation {
  std::shared_ptr<engine::Content> files;
  std::unique_ptr<engine::World> world;
  std::vector<std::string> problems;
  std::vector<std::shared_ptr<const engine::Asset>> held;
  std::vector<std::pair<std::string, const engine::Asset*>> assets;
  int fileCount = 0;

  void Problem(const std::string& file, const std::string& place, const std::string& what, bool placed = false) {
    // loader errors already begin with their file
    std::string text = placed || what.rfind(file + ":", 0) == 0 ? what : file + (place.empty() ? "" : ": " + place) + ": " + what;
    if (std::find(problems.begin(), problems.end(), text) == problems.end()) problems.push_back(text);
  }

  template <class F>
  void Guard(const std::string& file, F&& f) {
    try {
      f();
    } catch (const engine::AuthoringError& e) {
      // a fault inside another file this one uses is that file's, told once for all its users
      if (e.hasCause()) Problem(file, "", e.origin(), true);
      else Problem(file, "", e.what());
    } catch (const std::exception& e) {
      Problem(file, "", std::string("cannot be used: ") + e.what());
    }
  }

  // ---- what the types' checks reach ----
  void Report(const std::string& file, const std::string& place, const std::string& what) override {
    Problem(file, place, what);
  }
  engine::GameObject* Template(const std::string& path) override {
    engine::GameObject* root = nullptr;
    Guard(path, [&] { root = world->templates().Load(path); });
    return root;
  }
  engine::Content& content() override { return *files; }
  const std::vector<std::pair<std::string, const engine::Asset*>>& AllAssets() override { return assets; }

  // Every component of the hierarchy, inactive ones too, that declares checks.
  void CheckHierarchy(const std::string& file, engine::GameObject& go, bool scene) {
    for (const auto& c : go.components())
      if (auto validate = c->type().validateComponent) {
        file_ = file;
        place_ = PathOf(go);
        inScene_ = scene;
        Guard(file, [&] { validate(*c, *this); });
      }
    for (engine::Transform* child : go.transform().children()) CheckHierarchy(file, child->gameObject(), scene);
  }

  int Run() {
    world = std::make_unique<engine::World>(std::make_unique<engine::HeadlessPlatform>(), files);
    world->logger().consoleLevel = engine::LogLevel::Error;
    engine::World::Scope scope(*world);
    // every JSON file parses
    auto all = files->ListFiles("", ".json");
    for (auto& f : all) {
      ++fileCount;
      Guard(f, [&] { files->LoadJson(f); });
    }
    // definition assets: every file outside templates/ and scenes/, which names its type; all are
    // read before any is checked, so that a check may compare them
    for (auto& f : all) {
      if (f.rfind("templates/", 0) == 0 || f.rfind("scenes/", 0) == 0) continue;
      std::shared_ptr<const engine::Json> j;
      try {
        j = files->LoadJson(f);
      } catch (...) {
        continue;  // reported above
      }
      if (!j->is_object() || !j->contains("type")) {
        Problem(f, "", "a definition asset names its \"type\"");
        continue;
      }
      Guard(f, [&] {
        auto a = files->LoadAsset(f, nullptr);
        held.push_back(a);
        assets.emplace_back(f, a.get());
      });
    }
    // models: every glTF file loads (its materials' pictures are its checks)
    for (const char* ext : {".gltf", ".glb"})
      for (auto& f : files->ListFiles("", ext)) {
        ++fileCount;
        Guard(f, [&] {
          auto a = files->LoadAsset(f, nullptr);
          held.push_back(a);
          assets.emplace_back(f, a.get());
        });
      }
    for (const auto& entry : assets) {
      const engine::Asset& a = *entry.second;
      const engine::TypeInfo* type = a.assetType ? a.assetType : engine::TypeRegistry::FindByType(typeid(a));
      if (auto validate = type ? type->validateAsset : nullptr) {
        file_ = entry.first;
        place_.clear();
        inScene_ = false;
        Guard(entry.first, [&] { validate(a, *this); });
      }
    }
    // templates: every file under templates/
    for (auto& f : files->ListFiles("templates", ".json"))
      if (engine::GameObject* root = Template(f)) CheckHierarchy(f, *root, false);
    // scenes: built whole, then checked as they will be played
    for (auto& f : files->ListFiles("scenes", ".json")) {
      Guard(f, [&] {
        auto roots = world->LoadScene(f);
        for (auto* r : roots) CheckHierarchy(f, *r, true);
        for (auto* r : roots) world->DestroyImmediate(r);
      });
    }
    for (auto& p : problems) std::cout << p << "\n";
    std::cout << fileCount << " content files checked, " << problems.size() << " problem"
              << (problems.size() == 1 ? "" : "s") << "\n";
    return problems.empty() ? 0 : 1;
  }
};

int CheckContent(const std::string& dir) {
  std::filesystem::path root = ContentFolder(dir);
  std::error_code ec;
  if (!std::filesystem::is_directory(root, ec)) {
    std::cerr << "error: " << root.string() << " is not a content folder\n";
    return 1;
  }
  Checker c;
  c.files = std::make_shared<engine::Content>(root);
  return c.Run();
}

const bool registered = AddCommand([](CLI::App& app) {
  auto dir = std::make_shared<std::string>();
  auto* cmd = app.add_subcommand("check-content", "Load every content file and check what the data must respect");
  cmd->add_option("--content", *dir, "Content folder (default: the build's content folder)");
  cmd->callback([dir] { SetResult(CheckContent(*dir)); });
});

}  // namespace
}  // namespace cd
