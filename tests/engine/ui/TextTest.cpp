// Fonts from content (TrueType and OpenType outlines) and text measurement: wrapping, overflow,
// auto-size, rich-text tags and alignment.
#include "tests/engine/ui/UiFixture.h"

#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"

namespace uitest {
namespace {

std::string LineText(const TextLayout& l, size_t line) {
  std::string s;
  const TextLine& tl = l.lines[line];
  for (int k = 0; k < tl.glyphCount; ++k) AppendUtf8(s, l.glyphs[static_cast<size_t>(tl.firstGlyph + k)].glyph->codepoint);
  return s;
}

TEST_F(UiFixture, ShippedFontsHaveEveryGlyphOfTheLocales) {
  for (const char* path : {"fonts/title.json", "fonts/label.json", "fonts/mono.json"}) {
    auto font = LoadFont(path);
    EXPECT_TRUE(font->missing().empty()) << path << " lacks U+" << std::hex
                                         << (font->missing().empty() ? 0u : static_cast<unsigned>(font->missing()[0]));
    for (char32_t c : {U'A', U'é', U'ç', U'œ', U'€', U'…'}) EXPECT_NE(font->Find(c), nullptr) << path;
    const Font::Glyph* a = font->Find('A');
    ASSERT_NE(a, nullptr);
    EXPECT_GT(a->advance, 0.2f) << path;
    EXPECT_GT(a->boxMax.y, 0.5f) << path << ": a capital rises above the baseline";
    EXPECT_GT(font->lineHeight(), 0.8f);
  }
  // the OpenType title font's outlines are CFF: kerning comes from its pair adjustments
  auto title = LoadFont("fonts/title.json");
  EXPECT_LT(title->Kerning(*title->Find('A'), *title->Find('V')), 0.f);
}

// Glyphs are baked into the atlas when first drawn; a renderer uploads only the boxes baked since
// its last upload, so those boxes must hold every texel a glyph's quad can sample.
TEST_F(UiFixture, FontAtlasTellsEachRendererTheBoxesOfTheGlyphsBaked) {
  auto font = LoadFont("fonts/mono.json");
  const UiTexture& atlas = font->atlas();
  std::vector<UiTexture::Box> boxes;
  size_t seen = 0;
  ASSERT_TRUE(atlas.ChangedSince(seen, boxes));
  EXPECT_TRUE(boxes.empty()) << "nothing baked yet";
  for (char32_t c : {U'A', U'g', U'A'}) font->Use(*font->Find(c));
  EXPECT_TRUE(atlas.NeedsPreparing());
  atlas.Prepare();
  EXPECT_FALSE(atlas.NeedsPreparing());
  atlas.ChangedSince(seen, boxes);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(seen, 2u);
  auto inside = [&](int x, int y) {
    for (const UiTexture::Box& b : boxes)
      if (x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h) return true;
    return false;
  };
  for (char32_t c : {U'A', U'g'}) {
    const Font::Glyph& g = *font->Find(c);
    // bilinear filtering at the quad's edge reads one texel beyond it
    for (int y : {std::max(0, g.y - 1), g.y + g.h})
      for (int x : {std::max(0, g.x - 1), g.x + g.w}) EXPECT_TRUE(inside(x, y)) << static_cast<char>(c) << " " << x << "," << y;
  }
  for (int y = 0; y < atlas.height; ++y)
    for (int x = 0; x < atlas.width; ++x) {
      if (atlas.Pixels()[static_cast<size_t>(y) * static_cast<size_t>(atlas.width) + static_cast<size_t>(x)] != 0) {
        ASSERT_TRUE(inside(x, y)) << "a baked texel at " << x << "," << y << " outside every box";
      }
    }
  // the next upload takes only what is new; a renderer starting afresh takes all
  font->Use(*font->Find(U'é'));
  atlas.Prepare();
  std::vector<UiTexture::Box> later, all;
  atlas.ChangedSince(seen, later);
  EXPECT_EQ(later.size(), 1u);
  size_t fresh = 0;
  atlas.ChangedSince(fresh, all);
  EXPECT_EQ(all.size(), 3u);
}

TEST_F(UiFixture, TextWrapsAtSpacesAndBreaksLongWords) {
  auto font = LoadFont();
  TextSettings s;
  s.font = font.get();
  s.fontSize = 100.f;
  TextLayout one;
  LayoutText("TAP TO", s, one);
  float width = one.size.x;
  ASSERT_GT(width, 0.f);
  s.extents = Vector2(width + 5.f, 0.f);
  TextLayout l;
  LayoutText("TAP TO PLAY", s, l);
  ASSERT_EQ(l.lines.size(), 2u);
  EXPECT_EQ(LineText(l, 0), "TAP TO ");
  EXPECT_EQ(LineText(l, 1), "PLAY");
  EXPECT_NEAR(l.lines[0].width, width, 0.01f) << "the trailing space does not count";
  EXPECT_FALSE(l.brokeWord);
  EXPECT_NEAR(l.size.y, 2.f * font->lineHeight() * 100.f, 0.01f);
  // a word longer than the line breaks between its letters
  LayoutText("ABCDEFGHIJKLMNOP", s, l);
  EXPECT_GT(l.lines.size(), 1u);
  EXPECT_TRUE(l.brokeWord);
  for (auto& line : l.lines) EXPECT_LE(line.width, width + 5.01f);
  // paragraphs, empty ones included
  s.extents = Vector2(0.f);
  LayoutText("a\n\nb", s, l);
  EXPECT_EQ(l.lines.size(), 3u);
  // non-breaking spaces hold a French "!" to its word
  s.extents = Vector2(width + 5.f, 0.f);
  LayoutText("TAP TO\u00A0!", s, l);
  EXPECT_EQ(LineText(l, l.lines.size() - 1), "TO\u00A0!");
}

TEST_F(UiFixture, OverflowTruncatesOrEndsWithAnEllipsis) {
  auto font = LoadFont();
  TextSettings s;
  s.font = font.get();
  s.fontSize = 50.f;
  s.wrap = false;
  s.extents = Vector2(300.f, 80.f);
  s.overflow = TextOverflow::Ellipsis;
  TextLayout l;
  LayoutText("A RATHER LONG LABEL THAT DOES NOT FIT", s, l);
  ASSERT_EQ(l.lines.size(), 1u);
  EXPECT_TRUE(l.truncated);
  std::string shown = LineText(l, 0);
  EXPECT_EQ(shown.substr(shown.size() - 3), "\u2026");
  EXPECT_LE(l.lines[0].width, 300.01f);
  // wrapped text keeps the lines that fit the height
  s.wrap = true;
  s.overflow = TextOverflow::Truncate;
  s.extents = Vector2(300.f, font->lineHeight() * 50.f * 2.f + 1.f);
  LayoutText("ONE TWO THREE FOUR FIVE SIX SEVEN EIGHT", s, l);
  EXPECT_EQ(l.lines.size(), 2u);
  EXPECT_TRUE(l.truncated);
  s.overflow = TextOverflow::Overflow;
  LayoutText("ONE TWO THREE FOUR FIVE SIX SEVEN EIGHT", s, l);
  EXPECT_GT(l.lines.size(), 2u);
  EXPECT_FALSE(l.truncated);
}

TEST_F(UiFixture, AutoSizePicksTheLargestSizeThatFits) {
  auto font = LoadFont();
  TextSettings s;
  s.font = font.get();
  s.autoSize = true;
  s.minSize = 20.f;
  s.maxSize = 200.f;
  s.extents = Vector2(500.f, 300.f);
  TextLayout l;
  LayoutText("CASE CLOSED!", s, l);
  float size = l.fontSize;
  EXPECT_GT(size, 20.f);
  EXPECT_LT(size, 200.f);
  EXPECT_LE(l.size.x, 500.5f);
  EXPECT_LE(l.size.y, 300.5f);
  EXPECT_FALSE(l.brokeWord) << "it shrinks before it splits a word";
  // a size clearly above it does not fit
  TextSettings bigger = s;
  bigger.autoSize = false;
  bigger.fontSize = size * 1.05f;
  bigger.wrap = true;
  TextLayout b;
  LayoutText("CASE CLOSED!", bigger, b);
  EXPECT_TRUE(b.size.y > 300.5f || b.brokeWord || b.size.x > 500.5f);
  // a short text reaches the upper bound; an impossible one stays at the lower
  LayoutText("A", s, l);
  EXPECT_EQ(l.fontSize, 200.f);
  s.extents = Vector2(10.f, 10.f);
  LayoutText("TOO MUCH TEXT", s, l);
  EXPECT_EQ(l.fontSize, 20.f);
}

TEST_F(UiFixture, RichTextTagsStyleTheirCharacters) {
  auto font = LoadFont();
  TextSettings s;
  s.font = font.get();
  s.fontSize = 40.f;
  s.richText = true;
  TextLayout l;
  LayoutText("<b>12</b> <color=#FF0000>coins</color> <size=200%>!</size> <nope>", s, l);
  std::string all;
  for (auto& g : l.glyphs) AppendUtf8(all, g.glyph->codepoint);
  EXPECT_EQ(all, "12 coins ! <nope>") << "an unknown tag is shown as written";
  EXPECT_TRUE(l.glyphs[0].bold && l.glyphs[1].bold);
  EXPECT_FALSE(l.glyphs[2].bold);
  EXPECT_EQ(l.glyphs[3].color, ToColor32(Color(1, 0, 0, 1)));
  EXPECT_EQ(l.glyphs[2].color, 0u);
  EXPECT_EQ(l.glyphs[9].size, 80.f);
  EXPECT_EQ(l.glyphs[11].size, 40.f);
  // the same text in a plain widget keeps its tags as characters
  s.richText = false;
  LayoutText("<b>12</b>", s, l);
  EXPECT_EQ(l.glyphs.size(), 9u);
}

TEST_F(UiFixture, TextWidgetsAlignInTheirRectangleAndMeasure) {
  Canvas* canvas = MakeCanvas();
  RectTransform* rt = Element("Label", canvas, Vector2(0.5f), Vector2(0.5f), Vector2(0.f), Vector2(600.f, 200.f));
  auto* text = With<Text>(rt);
  text->SetFont(LoadFont());
  text->SetFontSize(60.f);
  text->SetText("LEVEL 7");
  text->SetAlignment(TextAnchor::MiddleCenter);
  world.Step();
  const TextLayout& l = text->layout();
  ASSERT_EQ(l.lines.size(), 1u);
  float left = l.glyphs.front().pen.x;
  EXPECT_NEAR(left, (600.f - l.lines[0].width) / 2.f, 0.01f);
  EXPECT_NEAR(text->preferredWidth(), l.lines[0].width, 0.01f);
  // a narrower rectangle wraps it and the preferred height grows with it
  float oneLine = text->preferredHeight();
  rt->SetSizeDelta(Vector2(l.lines[0].width * 0.7f, 200.f));
  EXPECT_NEAR(text->preferredHeight(), 2.f * oneLine, 0.01f);
  // the caret sits after the last character at the end of the text
  Vector2 caret = text->CaretPosition(text->text().size());
  const TextLayout& l2 = text->layout();
  const PlacedGlyph& last = l2.glyphs.back();
  EXPECT_NEAR(caret.x, rt->rect().xMin() + last.pen.x + last.glyph->advance * last.size, 0.01f);
}

}  // namespace
}  // namespace uitest
