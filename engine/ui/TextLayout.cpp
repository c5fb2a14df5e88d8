// Text layout: rich-text parsing, line breaking, alignment, overflow and auto-size.
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

namespace {

// Turns a string into glyphs placed in a rectangle. LayoutText parses the text once into
// characters that each carry an index into a style table, and a Placer then sets those characters
// into lines, several times over when auto-size is trying sizes. Overflow trims lines or glyphs
// after that, and Align shifts what remains; it has to come last because it reads the widths and
// total height that trimming leaves. The steps share one TextLayout: Parse fills its characters
// and styles, and each Place rebuilds its glyphs and lines from them.
bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }
// a line may end after these
bool BreaksAfter(char32_t c) { return IsSpace(c) || c == '-' || c == '/' || c == 0x2013 || c == 0x2014 || c == 0x200B; }

// Takes 3, 4, 6 or 8 hex digits without the '#'; other lengths or a bad digit return false and
// leave out alone. Alpha is 255 unless given, and red goes in the lowest byte: "FF8A00" becomes
// 0xFF008AFF.
bool ParseHex(std::string_view h, Color32& out) {
  auto nib = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  uint32_t v[4] = {0, 0, 0, 255};
  if (h.size() == 3 || h.size() == 4) {
    for (size_t i = 0; i < h.size(); ++i) {
      int n = nib(h[i]);
      if (n < 0) return false;
      // Times 17 repeats the digit, so 8 becomes 0x88 (136) and F becomes 255.
      v[i] = static_cast<uint32_t>(n * 17);
    }
  } else if (h.size() == 6 || h.size() == 8) {
    for (size_t i = 0; i < h.size() / 2; ++i) {
      int a = nib(h[2 * i]), b = nib(h[2 * i + 1]);
      if (a < 0 || b < 0) return false;
      v[i] = static_cast<uint32_t>(a * 16 + b);
    }
  } else {
    return false;
  }
  out = v[0] | (v[1] << 8) | (v[2] << 16) | (v[3] << 24);
  return true;
}

bool NamedColor(std::string_view n, Color32& out) {
  struct Named {
    const char* name;
    const char* hex;
  };
  static const Named names[] = {{"white", "FFFFFF"},  {"black", "000000"}, {"red", "FF4D4D"},
                                {"green", "27C46B"},  {"blue", "2D6CDF"},  {"yellow", "FFC93C"},
                                {"orange", "FF8A00"}, {"navy", "1F2A44"},  {"grey", "D9DEE4"}};
  for (auto& x : names)
    if (n == x.name) return ParseHex(x.hex, out);
  return false;
}

// Reads the tag starting at s[i] == '<'; on success pushes or pops styles and returns the index
// after '>'.
size_t ParseTag(std::string_view s, size_t i, float baseSize, std::vector<TextLayout::Style>& styles,
                std::vector<uint16_t>& stack, std::vector<char>& kinds, bool& lineBreak) {
  size_t close = s.find('>', i);
  // 0 means "not a tag", and the caller then shows the '<' as text. It cannot be mistaken for a
  // position, since success returns at least close + 1. The limit keeps a stray '<' from
  // swallowing text up to a distant '>'.
  if (close == std::string_view::npos || close - i > 40) return 0;
  std::string_view tag = s.substr(i + 1, close - i - 1);
  // Styles are only added, since characters already parsed refer to them by index; closing a tag
  // shortens the stack alone.
  auto push = [&](char kind, TextLayout::Style st) {
    styles.push_back(st);
    stack.push_back(static_cast<uint16_t>(styles.size() - 1));
    kinds.push_back(kind);
  };
  auto pop = [&](char kind) {
    // closes the innermost open tag of that kind (and what was opened inside it)
    for (size_t k = kinds.size(); k-- > 0;)
      if (kinds[k] == kind) {
        // Both stacks are cut to the same length so they stay parallel. In "<b><i>x</b>" the
        // closing tag ends the italic too, and a later "</i>" finds nothing to close and is shown
        // as written.
        kinds.resize(k);
        stack.resize(k);
        return true;
      }
    return false;
  };
  TextLayout::Style cur = styles[stack.back()];
  if (tag == "b") { cur.bold = true; push('b', cur); return close + 1; }
  if (tag == "i") { cur.italic = true; push('i', cur); return close + 1; }
  if (tag == "/b") return pop('b') ? close + 1 : 0;
  if (tag == "/i") return pop('i') ? close + 1 : 0;
  if (tag == "/color") return pop('c') ? close + 1 : 0;
  if (tag == "/size") return pop('s') ? close + 1 : 0;
  if (tag == "br" || tag == "br/") {
    lineBreak = true;
    return close + 1;
  }
  if (tag.rfind("color=", 0) == 0) {
    std::string_view v = tag.substr(6);
    if (!v.empty() && (v.front() == '"' || v.front() == '\'') && v.size() >= 2) v = v.substr(1, v.size() - 2);
    Color32 c = 0;
    bool ok = !v.empty() && v[0] == '#' ? ParseHex(v.substr(1), c) : NamedColor(v, c);
    if (!ok) return 0;
    // A glyph colour of 0 stands for the graphic's own colour, so "#0000" is stored as black with
    // alpha 1 of 255.
    cur.color = c ? c : 0x01000000u;  // a tag colour that is all zeros is still a tag colour
    push('c', cur);
    return close + 1;
  }
  if (tag.rfind("size=", 0) == 0) {
    // strtod needs a terminated string, which a view into the text is not, hence the copy.
    std::string v(tag.substr(5));
    if (v.empty()) return 0;
    char* end = nullptr;
    bool percent = v.back() == '%';
    bool relative = v[0] == '+' || v[0] == '-';
    double x = std::strtod(v.c_str(), &end);
    if (end == v.c_str() || !std::isfinite(x)) return 0;
    float scale = cur.scale;
    // Scales are relative to the set font size, so tagged text grows and shrinks with auto-size.
    // At a base of 40 and a current scale of 1, "150%" gives 1.5, "+10" gives 1.25 and "20" gives
    // 0.5. The percent test comes first, so a signed percentage is not read as an offset.
    if (percent) scale = cur.scale * static_cast<float>(x) / 100.f;
    else if (relative) scale = baseSize > 0.f ? (cur.scale * baseSize + static_cast<float>(x)) / baseSize : 1.f;
    else scale = baseSize > 0.f ? static_cast<float>(x) / baseSize : 1.f;
    if (!(scale > 0.f)) return 0;
    cur.scale = std::min(scale, 20.f);
    push('s', cur);
    return close + 1;
  }
  return 0;
}

void Parse(std::string_view text, const TextSettings& s, TextLayout& out) {
  out.chars.clear();
  out.styles.clear();
  out.styles.push_back(TextLayout::Style{1.f, 0, s.bold, s.italic});
  std::string_view str = text;
  std::vector<uint16_t>& stack = out.styleStack;
  std::vector<char>& kinds = out.tagKinds;
  stack.assign(1, 0);
  // The bottom entry is the untagged style. No closing tag has the kind '0', so it is never popped
  // and stack.back() is valid throughout.
  kinds.assign(1, '0');
  for (size_t i = 0; i < str.size();) {
    if (s.richText && str[i] == '<') {
      bool br = false;
      size_t next = ParseTag(str, i, s.fontSize, out.styles, stack, kinds, br);
      if (next) {
        // The break takes the byte offset of its '<', so offsets still point into the source text.
        if (br) out.chars.push_back({'\n', static_cast<uint32_t>(i), stack.back()});
        i = next;
        continue;
      }
    }
    uint32_t at = static_cast<uint32_t>(i);
    // DecodeUtf8 moves i past the character; the loop has no step of its own, so the start is
    // saved first.
    char32_t cp = DecodeUtf8(str, i);
    // Dropped so that "\r\n" makes one line break.
    if (cp == '\r') continue;
    out.chars.push_back({cp, at, stack.back()});
  }
}

struct Placer {
  const TextSettings& s;
  TextLayout& out;
  const Font& font;
  uint32_t textBytes;

  // The two no-break spaces borrow the plain space's glyph when the font lacks them, yet stay out
  // of IsSpace and BreaksAfter, so no line ends at them. The result can be null, and callers then
  // skip the character.
  const Font::Glyph* GlyphOf(char32_t cp) const {
    const Font::Glyph* g = font.Find(cp);
    if (!g && cp == 0xA0) g = font.Find(' ');
    if (!g && cp == 0x202F) g = font.Find(' ');
    return g ? g : font.Fallback();
  }
  // Sums in em and scales at the end: an advance of 0.6 in bold at size 40, without kerning or
  // extra spacing, is 0.63 * 40 = 25.2. Kerning against the previous glyph is included.
  float Advance(const Font::Glyph* g, const Font::Glyph* prev, float size, bool bold) const {
    float a = g->advance + s.characterSpacing + (bold ? 0.03f : 0.f);
    if (prev) a += font.Kerning(*prev, *g);
    return a * size;
  }

  // Lays the characters out at a base size with a width limit (0: none).
  void Place(float size, float limit) {
    // Each line takes two passes over its characters, one to find where it ends and one to place
    // its glyphs. Both must measure with Advance, or lines would break at widths other than those
    // drawn.
    out.glyphs.clear();
    out.lines.clear();
    out.brokeWord = false;
    const auto& chars = out.chars;
    size_t n = chars.size();
    float top = 0.f, widest = 0.f;
    size_t i = 0;
    bool more = n > 0;
    while (more) {
      size_t start = i, end = i, next = i;
      const Font::Glyph* prev = nullptr;
      float pen = 0.f;
      size_t lastBreak = 0;  // exclusive end of a line that breaks after a break character
      bool newline = false;
      size_t j = i;
      for (; j < n; ++j) {
        const auto& c = chars[j];
        if (c.cp == '\n') {
          newline = true;
          break;
        }
        const auto& st = out.styles[c.style];
        const Font::Glyph* g = GlyphOf(c.cp);
        if (!g) continue;
        float adv = Advance(g, prev, size * st.scale, st.bold);
        // Spaces may run past the limit, as they do not count towards the line's width. The j >
        // start test puts at least one character on each line; without it a rectangle narrower
        // than a character would loop forever.
        if (limit > 0.f && j > start && pen + adv > limit + 0.01f && !IsSpace(c.cp)) break;
        // Noted only after the limit test, so a hyphen that does not fit itself is no place to
        // break.
        if (BreaksAfter(c.cp)) lastBreak = j + 1;
        pen += adv;
        prev = g;
      }
      if (newline) {
        end = j;
        next = j + 1;
        more = true;  // a line follows, even an empty one
      } else if (j >= n) {
        end = n;
        next = n;
        more = false;
      } else if (lastBreak > start) {
        // With characters 10 wide and a limit of 60, "TAP TO PLAY" reaches the P at pen 70 with
        // lastBreak at 7, so the line is "TAP TO " and the next starts at that P.
        end = lastBreak;
        next = lastBreak;
        while (next < n && IsSpace(chars[next].cp)) ++next;
        more = next < n;
        if (!more) end = n;
      } else {
        end = j;
        next = j;
        // Tells Fits that this size split a word, which makes auto-size try a smaller one.
        out.brokeWord = true;
        more = true;
      }
      // the line's glyphs, pens from its left edge
      TextLine line;
      line.firstGlyph = static_cast<int>(out.glyphs.size());
      // start equals n only for the empty line after a final newline, which has no character to
      // take an offset from.
      line.firstByte = start < n ? chars[start].byte : textBytes;
      float maxScale = 0.f;
      prev = nullptr;
      pen = 0.f;
      float width = 0.f;
      for (size_t k = start; k < end; ++k) {
        const auto& c = chars[k];
        const auto& st = out.styles[c.style];
        const Font::Glyph* g = GlyphOf(c.cp);
        if (!g) continue;
        float sz = size * st.scale;
        // Kerning moves this glyph, while pen stays unkerned until Advance adds the same amount,
        // so it counts once.
        float kern = prev ? font.Kerning(*prev, *g) * sz : 0.f;
        PlacedGlyph pg;
        pg.glyph = g;
        pg.pen = Vector2(pen + kern, 0.f);
        pg.size = sz;
        pg.color = st.color;
        pg.bold = st.bold;
        pg.italic = st.italic;
        pg.byte = c.byte;
        out.glyphs.push_back(pg);
        pen += Advance(g, prev, sz, st.bold);
        // Stops at the last character that is not a space, so trailing spaces do not push centred
        // or right-aligned text aside.
        if (!IsSpace(c.cp)) width = pen;
        maxScale = std::max(maxScale, st.scale);
        prev = g;
      }
      // An empty line has no glyph to give its height, so it takes the scale in force at its
      // newline, or 1 at the end of the text.
      if (maxScale <= 0.f) maxScale = start < n ? out.styles[chars[std::min(start, n - 1)].style].scale : 1.f;
      line.glyphCount = static_cast<int>(out.glyphs.size()) - line.firstGlyph;
      line.endByte = end < n ? chars[end].byte : textBytes;
      line.width = width;
      float lineSize = size * maxScale;
      line.top = top;
      line.height = font.lineHeight() * lineSize * s.lineSpacing;
      // Half of the extra line spacing goes above the text. With an ascent of 0.9, a line height
      // of 1.2, spacing 1.5 and size 40, the line is 72 high and its baseline lies 48 down,
      // against 36 at spacing 1.
      line.baseline = top + (font.ascent() + font.lineHeight() * (s.lineSpacing - 1.f) * 0.5f) * lineSize;
      out.lines.push_back(line);
      top += line.height;
      widest = std::max(widest, width);
      i = next;
    }
    out.size = Vector2(widest, top);
    out.fontSize = size;
  }

  // Tries a size by really placing the text, so it overwrites the glyphs and lines, and the caller
  // must Place again at the size it picks. An axis of 0 is unbounded and not tested; half a unit
  // of slack absorbs rounding.
  bool Fits(float size) {
    Place(size, s.wrap ? s.extents.x : 0.f);
    if (s.extents.y > 0.f && out.size.y > s.extents.y + 0.5f) return false;
    if (s.extents.x > 0.f && out.size.x > s.extents.x + 0.5f) return false;
    return !out.brokeWord;
  }

  // Works only on the last line, because it cuts the shared glyph array at the line's end. With a
  // limit of 100, an ellipsis 12 wide and glyphs ending at 70, 85 and 95, the third goes (107) and
  // the second stays (97). If nothing fits, the dots stand alone at the left edge.
  void Ellipsize(TextLine& line, float limit) {
    const Font::Glyph* dots = font.Find(0x2026);
    int count = dots ? 1 : 3;
    if (!dots) dots = font.Find('.');
    if (!dots || line.glyphCount == 0) return;
    // Copied by value, since the resize below may drop this glyph; the dots take its size, colour
    // and style.
    PlacedGlyph last = out.glyphs[static_cast<size_t>(line.firstGlyph + line.glyphCount - 1)];
    float dw = dots->advance * last.size * static_cast<float>(count);
    // drop characters from the end until the ellipsis fits after the rest
    int keep = line.glyphCount;
    while (keep > 0) {
      const PlacedGlyph& g = out.glyphs[static_cast<size_t>(line.firstGlyph + keep - 1)];
      float right = g.pen.x + g.glyph->advance * g.size;
      bool space = IsSpace(g.glyph->codepoint);
      if (!space && right + dw <= limit + 0.01f) break;
      --keep;
    }
    float pen = keep > 0 ? out.glyphs[static_cast<size_t>(line.firstGlyph + keep - 1)].pen.x +
                               out.glyphs[static_cast<size_t>(line.firstGlyph + keep - 1)].glyph->advance *
                                   out.glyphs[static_cast<size_t>(line.firstGlyph + keep - 1)].size
                         : 0.f;
    out.glyphs.resize(static_cast<size_t>(line.firstGlyph + keep));
    for (int k = 0; k < count; ++k) {
      PlacedGlyph d = last;
      d.glyph = dots;
      d.pen = Vector2(pen, 0.f);
      out.glyphs.push_back(d);
      pen += dots->advance * last.size;
    }
    line.glyphCount = keep + count;
    line.width = pen;
  }

  void Overflow() {
    out.truncated = false;
    if (s.overflow == TextOverflow::Overflow) return;
    // lines below the rectangle go; the last one kept may end with an ellipsis
    if (s.extents.y > 0.f) {
      size_t keep = 0;
      while (keep < out.lines.size() && out.lines[keep].top + out.lines[keep].height <= s.extents.y + 0.5f) ++keep;
      if (keep < out.lines.size()) {
        out.truncated = true;
        // Glyphs are cut along with their lines, so the line indices stay in range. Nothing is
        // left when even the first line is too tall.
        out.glyphs.resize(keep ? static_cast<size_t>(out.lines[keep - 1].firstGlyph + out.lines[keep - 1].glyphCount) : 0);
        out.lines.resize(keep);
        if (keep && s.overflow == TextOverflow::Ellipsis) Ellipsize(out.lines.back(), s.extents.x > 0.f ? s.extents.x : 1e30f);
      }
    }
    // a line wider than the rectangle (no wrapping, or one long word)
    if (s.extents.x > 0.f)
      for (size_t li = 0; li < out.lines.size(); ++li) {
        TextLine& line = out.lines[li];
        if (line.width <= s.extents.x + 0.5f) continue;
        out.truncated = true;
        if (li + 1 == out.lines.size() && s.overflow == TextOverflow::Ellipsis) {
          Ellipsize(line, s.extents.x);
        } else {
          // glyphs past the edge are not shown (kept in place, so later lines keep their indices)
          for (int k = 0; k < line.glyphCount; ++k) {
            PlacedGlyph& g = out.glyphs[static_cast<size_t>(line.firstGlyph + k)];
            // A size of 0 hides the glyph without removing it.
            if (g.pen.x + g.glyph->advance * g.size > s.extents.x + 0.5f) g.size = 0.f;
          }
          // Clamped to the rectangle, so Align computes no shift and the line starts at the left
          // edge.
          line.width = s.extents.x;
        }
      }
    // Measured again because lines may have gone or narrowed, and Align uses the height.
    float widest = 0.f, height = 0.f;
    for (auto& l : out.lines) {
      widest = std::max(widest, l.width);
      height = l.top + l.height;
    }
    out.size = Vector2(widest, height);
  }

  void Align() {
    float ax = AnchorX(s.alignment), ay = AnchorY(s.alignment);
    // Text 60 high in a rectangle of 100 moves down by 0, 20 or 40 for upper, middle and lower.
    // Text taller than the rectangle gives a negative shift, so middle alignment spills equally at
    // top and bottom.
    float dy = s.extents.y > 0.f ? (s.extents.y - out.size.y) * (1.f - ay) : 0.f;
    // Without a width, lines are aligned against the widest one.
    float boxW = s.extents.x > 0.f ? s.extents.x : out.size.x;
    for (TextLine& line : out.lines) {
      float dx = (boxW - line.width) * ax;
      for (int k = 0; k < line.glyphCount; ++k) {
        PlacedGlyph& g = out.glyphs[static_cast<size_t>(line.firstGlyph + k)];
        g.pen.x += dx;
        // Pens have y up while line offsets run downwards, hence the sign.
        g.pen.y = -(line.baseline + dy);
      }
      line.top += dy;
      line.baseline += dy;
    }
  }
};

}  // namespace

void LayoutText(std::string_view text, const TextSettings& s, TextLayout& out) {
  // Cleared before the font check, so a layout without a font comes out empty and not stale.
  out.glyphs.clear();
  out.lines.clear();
  out.size = Vector2(0.f);
  out.truncated = false;
  out.fontSize = s.fontSize;
  if (!s.font) return;
  Parse(text, s, out);
  Placer p{s, out, *s.font, static_cast<uint32_t>(text.size())};
  float size = std::max(0.f, s.fontSize);
  if (s.autoSize) {
    // Puts the bounds in order if they were given swapped, and keeps the size at 0.5 or more.
    float lo = std::max(0.5f, std::min(s.minSize, s.maxSize)), hi = std::max(lo, s.maxSize);
    if (p.Fits(hi)) {
      size = hi;
    } else if (!p.Fits(lo)) {
      size = lo;
    } else {
      // Throughout the search lo fits and hi does not. From 18 to 72 the gap of 54 is halved 8
      // times, to about 0.21, before it stops.
      for (int it = 0; it < 10 && hi - lo > 0.25f; ++it) {
        float mid = (lo + hi) * 0.5f;
        if (p.Fits(mid)) lo = mid;
        else hi = mid;
      }
      // Rounded down to a quarter, as rounding up could pass the largest size known to fit: 41.6
      // becomes 41.5.
      size = std::floor(lo * 4.f) / 4.f;
    }
  }
  // Needed after auto-size too, since the last size tried may be one that was turned down.
  p.Place(size, s.wrap ? s.extents.x : 0.f);
  p.Overflow();
  p.Align();
}

}  // namespace engine
