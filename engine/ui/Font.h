// A font from a TTF or OTF file in content, with a signed-distance glyph atlas so text stays
// sharp at every size. Metrics of every glyph are read at load (text is measured headless);
// the distance field of a glyph is baked the first time it is drawn. The glyph set is Basic
// Latin, Latin-1, Latin Extended-A, common punctuation, every character of every locale file
// under locales/, and `characters`.
//
//   {"type": "Font", "file": "fonts/Quicksand-Bold.ttf"}
#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Content.h"
#include "engine/Math.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

class Font : public Asset {
 public:
  std::string file;
  int32_t bakeSize = 64;  // em size of the distance field in atlas pixels
  int32_t padding = 8;    // distance range around each glyph, atlas pixels
  std::string characters;

  struct Glyph {
    char32_t codepoint = 0;
    int index = 0;        // in the font file
    float advance = 0;    // em units
    Vector2 boxMin{0.f};  // quad of the distance field around the glyph, em units from the
    Vector2 boxMax{0.f};  // pen position on the baseline
    Vector2 uv0{0.f}, uv1{0.f};  // bottom-left and top-right texture coordinates
    int x = 0, y = 0, w = 0, h = 0;  // in the atlas, top-left origin
  };

  Font();
  ~Font() override;

  // The glyph of a character; null when the font lacks it (see Fallback).
  const Glyph* Find(char32_t cp) const;
  // What to show for a missing character ('?', or the first glyph).
  const Glyph* Fallback() const;
  // Pair adjustment, em units.
  float Kerning(const Glyph& left, const Glyph& right) const;
  float ascent() const { return ascent_; }    // em units above the baseline
  float descent() const { return descent_; }  // em units below it (negative)
  float lineHeight() const { return ascent_ - descent_ + lineGap_; }
  // Distance-field steps (1/255) per em: widths of outlines and bold edges convert with it.
  float sdfStepsPerEm() const;
  const UiTexture& atlas() const;
  // Marks a glyph as drawn, so the atlas bakes it before its next upload (any thread).
  void Use(const Glyph& g) const;
  // Characters of the locales and `characters` that the font file has no glyph for.
  const std::vector<char32_t>& missing() const { return missing_; }
  size_t glyphCount() const { return glyphs_.size(); }

  void Loaded(Content& content) override;

  // the checks check-content holds it to (engine/Validation.h)
  void Validate(Validation& v) const;
  template <class V> void VisitFields(V& v) {
    v("file", file);
    v("bakeSize", bakeSize);
    v("padding", padding);
    v("characters", characters);
  }

 private:
  friend class FontAtlas;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::vector<Glyph> glyphs_;  // by code point
  int ascii_[128];
  std::vector<char32_t> missing_;
  float ascent_ = 0.8f, descent_ = -0.2f, lineGap_ = 0.f;
};

// Decodes one UTF-8 character at `i` (advanced past it); malformed bytes give U+FFFD.
char32_t DecodeUtf8(std::string_view s, size_t& i);
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace engine
