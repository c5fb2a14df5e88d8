// Text widgets: cached layouts, measurement for layout groups, glyph quads from the font's
// distance field, and the caret of an input field.
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Serialize.h"
#include "engine/Validation.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Lays out text on demand and turns it into quads. Setters only mark things stale through Changed;
// the layout is made when drawing, the caret or a layout group asks. Three caches, for the drawn
// layout, the preferred width and the preferred height, go through one Layout helper, each with
// its own key, so measuring never disturbs what is drawn. OnPopulateMesh and CaretPosition both
// read the drawn layout, so the caret lines up with the glyphs.
ENGINE_COMPONENT(Text);
ENGINE_COMPONENT(RichText);

namespace {
constexpr EnumName<TextOverflow> kOverflows[] = {
    {TextOverflow::Overflow, "Overflow"}, {TextOverflow::Truncate, "Truncate"}, {TextOverflow::Ellipsis, "Ellipsis"}};
constexpr EnumName<TextAnchor> kAnchors[] = {
    {TextAnchor::UpperLeft, "UpperLeft"},       {TextAnchor::UpperCenter, "UpperCenter"},
    {TextAnchor::UpperRight, "UpperRight"},     {TextAnchor::MiddleLeft, "MiddleLeft"},
    {TextAnchor::MiddleCenter, "MiddleCenter"}, {TextAnchor::MiddleRight, "MiddleRight"},
    {TextAnchor::LowerLeft, "LowerLeft"},       {TextAnchor::LowerCenter, "LowerCenter"},
    {TextAnchor::LowerRight, "LowerRight"}};
}  // namespace
ENGINE_NAMED_ENUM_DEFINE(TextOverflow, kOverflows, "text overflow")
ENGINE_NAMED_ENUM_DEFINE(TextAnchor, kAnchors, "alignment")

void TextGraphic::Changed() {
  layoutValid_ = measureValid_ = heightValid_ = false;
  SetLayoutDirty();
}

void TextGraphic::SetText(std::string_view t) {
  if (t == text_) return;
  text_.assign(t.data(), t.size());
  Changed();
}

// An unchanged value returns early, so setting the same thing every frame costs no new layout.
#define ENGINE_TEXT_SETTER(Name, Type, field) \
  void TextGraphic::Name(Type v) {            \
    if (settings_.field == v) return;         \
    settings_.field = v;                      \
    Changed();                                \
  }
ENGINE_TEXT_SETTER(SetFontSize, float, fontSize)
ENGINE_TEXT_SETTER(SetAlignment, TextAnchor, alignment)
ENGINE_TEXT_SETTER(SetWrap, bool, wrap)
ENGINE_TEXT_SETTER(SetOverflow, TextOverflow, overflow)
ENGINE_TEXT_SETTER(SetLineSpacing, float, lineSpacing)
ENGINE_TEXT_SETTER(SetBold, bool, bold)
ENGINE_TEXT_SETTER(SetRichText, bool, richText)
#undef ENGINE_TEXT_SETTER

void TextGraphic::SetFont(std::shared_ptr<const Font> f) {
  if (f == font_) return;
  font_ = std::move(f);
  Changed();
}

void TextGraphic::SetAutoSize(bool on, float mn, float mx) {
  if (settings_.autoSize == on && settings_.minSize == mn && settings_.maxSize == mx) return;
  settings_.autoSize = on;
  settings_.minSize = mn;
  settings_.maxSize = mx;
  Changed();
}

// Lays out again if the cache was marked stale, the text differs or the wanted settings differ.
// Those settings carry the font and the extents, so a resized rectangle is noticed without a call
// to Changed. The reference returned is to the cache itself and its contents change at the next
// new layout.
const TextLayout& TextGraphic::Layout(TextLayout& cache, std::string& key, TextSettings& keySettings, bool& valid,
                                      const TextSettings& want) const {
  if (!valid || key != text_ || !(keySettings == want)) {
    valid = true;
    key = text_;  // copies only when the text changed
    keySettings = want;
    LayoutText(text_, want, cache);
  }
  return cache;
}

const TextLayout& TextGraphic::layout() const {
  TextSettings want = settings_;
  want.font = font_.get();
  RectTransform* rt = rectTransform();
  want.extents = rt ? rt->rect().size() : Vector2(0.f);
  return Layout(layout_, layoutKey_, layoutSettings_, layoutValid_, want);
}

// The width on one unbroken line at the set font size. The extents are fixed at zero, so the
// answer does not depend on the present rectangle and resizing it leaves this cache usable.
float TextGraphic::preferredWidth() const {
  TextSettings want = settings_;
  want.font = font_.get();
  want.wrap = false;
  want.autoSize = false;
  want.overflow = TextOverflow::Overflow;
  want.extents = Vector2(0.f);
  return Layout(measure_, measureKey_, measureSettings_, measureValid_, want).size.x;
}

float TextGraphic::preferredHeight() const {
  RectTransform* rt = rectTransform();
  TextSettings want = settings_;
  want.font = font_.get();
  want.autoSize = false;
  want.overflow = TextOverflow::Overflow;
  // A wrapped text's height follows from its width, so the rectangle must have its final width
  // before this is asked; an unwrapped one ignores the rectangle.
  want.extents = Vector2(settings_.wrap && rt ? rt->rect().width : 0.f, 0.f);
  return Layout(heightMeasure_, heightKey_, heightSettings_, heightValid_, want).size.y;
}

const UiTexture* TextGraphic::mainTexture() const { return font_ ? &font_->atlas() : nullptr; }

// Returns the point on the baseline where the caret stands before the given byte of the text, in
// the rectangle's coordinates.
Vector2 TextGraphic::CaretPosition(size_t byte, float* lineHeight) const {
  const TextLayout& L = layout();
  RectTransform* rt = rectTransform();
  Rect r = rt ? rt->cachedRect() : Rect();
  // The layout's size may differ from the set one when auto size is on.
  float size = L.fontSize > 0.f ? L.fontSize : settings_.fontSize;
  if (lineHeight) *lineHeight = font_ ? font_->lineHeight() * size : size;
  if (L.lines.empty()) {
    // an empty text: where its first line would be
    float asc = font_ ? font_->ascent() * size : size * 0.8f;
    float h = font_ ? font_->lineHeight() * size : size;
    float x = r.width * AnchorX(settings_.alignment);
    // y is the distance down from the top to the baseline: in a rectangle 100 high with a line of
    // 20 and an AnchorY of 0.5, the line starts at 40 and asc is added.
    float y = (r.height - h) * (1.f - AnchorY(settings_.alignment)) + asc;
    return Vector2(r.xMin() + x, r.yMax() - y);
  }
  // Past the end of the text, the last line is kept.
  size_t li = L.lines.size() - 1;
  // A byte between two lines, such as a line break, belongs to the earlier one. If a line ends at
  // 5 and the next starts at 6, byte 5 picks the first and byte 6 the second.
  for (size_t i = 0; i < L.lines.size(); ++i)
    if (byte < L.lines[i].endByte || (i + 1 < L.lines.size() && byte < L.lines[i + 1].firstByte)) {
      li = i;
      break;
    }
  const TextLine& line = L.lines[li];
  float x = 0.f;
  bool found = false;
  for (int k = 0; k < line.glyphCount; ++k) {
    const PlacedGlyph& g = L.glyphs[static_cast<size_t>(line.firstGlyph + k)];
    // The first glyph at or after the byte, so an index within a longer character moves on to the
    // next glyph.
    if (g.byte >= byte) {
      x = g.pen.x;
      found = true;
      break;
    }
    // Remembers the far edge of the glyph, where the caret goes if no later one matches.
    x = g.pen.x + g.glyph->advance * g.size;
  }
  if (!found && line.glyphCount == 0) x = (r.width - 0.f) * AnchorX(settings_.alignment);
  return Vector2(r.xMin() + x, r.yMax() - line.baseline);
}

void TextGraphic::OnPopulateMesh(VertexHelper& vh) {
  if (!font_) return;
  const TextLayout& L = layout();
  RectTransform* rt = rectTransform();
  Rect r = rt ? rt->cachedRect() : Rect();
  Vector2 origin(r.xMin(), r.yMax());
  Color32 base = ToColor32(color);
  Color32 outline = outlineWidth > 0.f ? ToColor32(outlineColor) : 0;
  float steps = font_->sdfStepsPerEm();
  for (const PlacedGlyph& g : L.glyphs) {
    // Glyphs without a picture, such as spaces, need no quad.
    if (g.size <= 0.f || g.glyph->w == 0) continue;
    font_->Use(*g.glyph);
    Vector2 mn = origin + g.pen + g.glyph->boxMin * g.size;
    Vector2 mx = origin + g.pen + g.glyph->boxMax * g.size;
    Color32 c = base;
    if (g.color) {
      Color tag = FromColor32(g.color);
      // A colour from a tag still takes the widget's opacity: an opaque tag at alpha 0.5 draws at
      // 0.5.
      tag.w *= color.w;
      c = ToColor32(tag);
    }
    int first = vh.currentVertCount();
    vh.AddQuad(mn, mx, g.glyph->uv0, g.glyph->uv1, c, UiShade::Sdf);
    float weight = g.bold ? std::min(60.f, 0.035f * steps) : 0.f;
    // From layout units to distance field steps: a width of 2 at size 40 with 200 steps per em is
    // 10. Weight and outline together stay within 120, so both fit their bytes.
    float ow = outline ? std::clamp(outlineWidth / g.size * steps, 0.f, 120.f - weight) : 0.f;
    float baseline = origin.y + g.pen.y;
    for (int k = first; k < first + 4; ++k) {
      UiVertex& v = vh.verts[static_cast<size_t>(k)];
      v.weight = static_cast<uint8_t>(weight);
      v.outline = outline;
      v.outlineWidth = static_cast<uint8_t>(ow);
      // Slants about the baseline: a corner 10 above it moves 2 right, one 5 below moves 1 left.
      if (g.italic) v.position.x += (v.position.y - baseline) * 0.2f;
    }
  }
  // A negative index means no caret.
  if (caretIndex >= 0) {
    float h = 0.f;
    Vector2 p = CaretPosition(static_cast<size_t>(caretIndex), &h);
    float size = L.fontSize > 0.f ? L.fontSize : settings_.fontSize;
    float asc = font_->ascent() * size, desc = font_->descent() * size;
    vh.AddQuad({p.x - caretWidth * 0.5f, p.y + desc}, {p.x + caretWidth * 0.5f, p.y + asc}, Vector2(0.f), Vector2(0.f),
               ToColor32(caretColor), UiShade::Solid);
  }
}

void TextGraphic::Validate(Validation& v) const {
  Graphic::Validate(v);
  // Without a font OnPopulateMesh draws nothing, caret included.
  if (!font()) v.Problem("a " + type().name + " without a font");
}

}  // namespace engine
