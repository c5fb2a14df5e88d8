// The checks a content type brings for check-content, declared beside its fields:
//
//   template <class V> void VisitFields(V& v) { v("font", font); }
//   void Validate(engine::Validation& v) const;   // in the source: if (!font) v.Problem("a Text without a font");
//
// A component's Validate runs on every object of every template and scene that carries it; an
// asset's on every definition asset file. Like VisitFields, it is found when the type registers
// (ENGINE_COMPONENT, ENGINE_ASSET); a derived type that declares its own calls its base's first.
// The checker (culprit-dash check-content) walks the registered types; a rule that only the loaders
// can see (a bad field, a missing file) needs no Validate.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Asset;
class Content;
class GameObject;
struct TypeInfo;

class Validation {
 public:
  virtual ~Validation() = default;

  // The file being checked, and the place in it: the path of the component's object
  // ("Root/Child"), or "" for an asset.
  const std::string& file() const { return file_; }
  const std::string& place() const { return place_; }
  // True for the hierarchy of a scene (built to be played), false for a template's.
  bool inScene() const { return inScene_; }

  // A problem at the current place, at another place of the current file, or in another file.
  void Problem(const std::string& what) { Report(file_, place_, what); }
  void Problem(const std::string& place, const std::string& what) { Report(file_, place, what); }
  virtual void Report(const std::string& file, const std::string& place, const std::string& what) = 0;

  // A template that the checked thing names, built; null when it cannot be (its own fault is
  // then told once, as that file's).
  virtual GameObject* Template(const std::string& path) = 0;
  virtual Content& content() = 0;

  // Every definition asset file of type T that the check has read ("file", asset).
  template <class T>
  std::vector<std::pair<std::string, const T*>> Assets() {
    std::vector<std::pair<std::string, const T*>> out;
    for (auto& [file, asset] : AllAssets())
      if (auto* t = dynamic_cast<const T*>(asset)) out.emplace_back(file, t);
    return out;
  }

  // "Root/Child/Object", as places are written.
  static std::string PathOf(const GameObject& go);

 protected:
  virtual const std::vector<std::pair<std::string, const Asset*>>& AllAssets() = 0;
  std::string file_;
  std::string place_;
  bool inScene_ = false;
};

}  // namespace engine
