// Text layout, headless: lines broken at spaces and hyphens (a word longer than the line breaks
// between characters), alignment, overflow (overflowing, truncating whole lines, or ending the
// last line shown with an ellipsis), and auto-size (the largest size between two bounds at which
// the text fits, without breaking words if it can). Rich text takes <b>, <i>, <color=#RRGGBB[AA]>
// or a colour name, <size=N>, <size=N%> and <br>; a tag it does not know is shown as written.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

enum class TextOverflow { Overflow = 0, Truncate = 1, Ellipsis = 2 };

struct TextSettings {
  const Font* font = nullptr;
  float fontSize = 36.f;
  bool richText = false;
  bool bold = false;
  bool italic = false;
  bool wrap = true;
  TextOverflow overflow = TextOverflow::Overflow;
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1.f;       // a multiple of the font's line height
  float characterSpacing = 0.f;  // em added after each character
  bool autoSize = false;
  float minSize = 18.f, maxSize = 72.f;
  Vector2 extents{0.f};  // the rectangle; 0 on an axis: unbounded
  bool operator==(const TextSettings&) const = default;
};

struct PlacedGlyph {
  const Font::Glyph* glyph = nullptr;
  Vector2 pen{0.f};  // on the baseline, from the rectangle's top-left corner (y up)
  float size = 0.f;
  Color32 color = 0;  // from a colour tag; 0 = the graphic's colour
  bool bold = false;
  bool italic = false;
  uint32_t byte = 0;  // where its character starts in the text
};

struct TextLine {
  int firstGlyph = 0, glyphCount = 0;
  float width = 0.f;     // without trailing spaces
  float top = 0.f;       // from the rectangle's top, downwards
  float height = 0.f;
  float baseline = 0.f;  // from the rectangle's top, downwards
  uint32_t firstByte = 0, endByte = 0;
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;
  std::vector<TextLine> lines;
  Vector2 size{0.f};     // widest line and total height
  float fontSize = 0.f;  // the size used (after auto-size)
  bool truncated = false;
  bool brokeWord = false;

  // working space, kept to spare allocations
  struct Char {
    char32_t cp;
    uint32_t byte;
    uint16_t style;
  };
  struct Style {
    float scale = 1.f;
    Color32 color = 0;
    bool bold = false, italic = false;
  };
  std::vector<Char> chars;
  std::vector<Style> styles;
  std::vector<uint16_t> styleStack;
  std::vector<char> tagKinds;
};

void LayoutText(std::string_view text, const TextSettings& settings, TextLayout& out);

}  // namespace engine
