// Sprites: pictures from PNG files in content, packed at load into the pages of a sprite atlas
// so that a screen draws in a few batches. An atlas is a definition asset listing its pictures
// (and folders whose every PNG it takes, named after the file); a sprite is named by the atlas
// file and its name:
//
//   {"type": "SpriteAtlas", "folders": ["icons"],
//    "sprites": [{"name": "card", "file": "ui/card.png", "border": [48, 48, 48, 48]}]}
//   {"type": "Image", "sprite": "ui/ui.json#card", "imageType": "Sliced"}
//
// Borders (left, bottom, right, top, in the picture's pixels) mark the parts a sliced image keeps
// unstretched. Pixels are stored premultiplied; each picture's edge pixels are repeated into the
// padding around it, so filtering never pulls in a neighbour.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Content.h"
#include "engine/FieldTraitsFwd.h"
#include "engine/Math.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

class SpriteAtlas;

struct Sprite {
  std::string name;
  std::string file;
  const SpriteAtlas* atlas = nullptr;
  int page = 0;
  Rect pixels;           // in the page, top-left origin
  Vector2 uv0{0.f};      // texture coordinates of the bottom-left corner
  Vector2 uv1{1.f};      // and of the top-right corner
  Vector4 border{0.f};   // left, bottom, right, top, pixels
  Vector2 size() const { return pixels.size(); }
  const UiTexture* texture() const;
  // Opacity (0-1) at a point given in 0-1 across the picture (bottom-left origin).
  float AlphaAt(Vector2 normalized) const;
};

class SpriteAtlas : public Asset {
 public:
  struct Entry {
    std::string name;
    std::string file;
    Vector4 border{0.f};
    template <class V> void VisitFields(V& v) {
      v("name", name);
      v("file", file);
      v("border", border);
    }
  };
  std::vector<std::string> folders;
  std::vector<Entry> sprites;
  int32_t padding = 2;
  int32_t pageSize = 2048;

  SpriteAtlas();
  ~SpriteAtlas() override;
  const Sprite* Find(std::string_view name) const;
  const Sprite* FindByFile(std::string_view file) const;
  const std::vector<Sprite>& all() const { return packed_; }
  int pageCount() const { return static_cast<int>(pages_.size()); }
  const UiTexture* Page(int i) const;
  void Loaded(Content& content) override;
  // decodes every page now (they decode on first use otherwise)
  bool Prefetch() const override;
  // the checks check-content holds it to: every picture decodes
  void Validate(Validation& v) const;

  template <class V> void VisitFields(V& v) {
    v("folders", folders);
    v("sprites", sprites);
    v("padding", padding);
    v("pageSize", pageSize);
  }

 private:
  class PageTexture;
  std::vector<Sprite> packed_;
  std::vector<std::unique_ptr<PageTexture>> pages_;
};

// A sprite field: "atlas.json#name" in content (null for none). The handle keeps its atlas alive.
using SpriteRef = std::shared_ptr<const Sprite>;
template <>
struct FieldTraits<SpriteRef, void> {
  static void Copy(SpriteRef& d, const SpriteRef& s, const CloneContext&) { d = s; }
  static void Read(SpriteRef& d, const nlohmann::ordered_json& j, ReadContext& ctx);
  static void Write(const SpriteRef& s, nlohmann::ordered_json& j, const WriteContext& ctx);
};
// A sprite by reference text ("atlas.json#name") from the current world's content; throws
// AuthoringError naming what is wrong.
SpriteRef LoadSprite(Content& content, std::string_view reference);

}  // namespace engine
