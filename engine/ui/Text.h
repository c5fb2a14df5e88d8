// Text widgets: Text shows its string as written; RichText reads <b>, <i>, <color=...>, <size=...>
// and <br> tags (see TextLayout.h). Both share alignment, wrapping, overflow, auto-size and an
// outline drawn from the font's distance field (numbers over the 3D scene). Measurement and
// layout run headless; the layout is cached until the text, a setting or the rectangle changes.
//
//   {"type": "Text", "font": {"asset": "fonts/quicksand.json"}, "text": "TAP TO PLAY",
//    "fontSize": 64, "alignment": "MiddleCenter", "color": [1, 1, 1, 1],
//    "outlineColor": [0.12, 0.16, 0.27, 1], "outlineWidth": 4}
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/TextLayout.h"

namespace engine {

class TextGraphic : public Graphic, public ILayoutElement {
 public:
  Color outlineColor{0.f, 0.f, 0.f, 1.f};
  float outlineWidth = 0.f;  // canvas units; 0 for none

  const std::string& text() const { return text_; }
  void SetText(std::string_view t);
  const std::shared_ptr<const Font>& font() const { return font_; }
  void SetFont(std::shared_ptr<const Font> f);
  float fontSize() const { return settings_.fontSize; }
  void SetFontSize(float s);
  TextAnchor alignment() const { return settings_.alignment; }
  void SetAlignment(TextAnchor a);
  bool wrap() const { return settings_.wrap; }
  void SetWrap(bool w);
  TextOverflow overflow() const { return settings_.overflow; }
  void SetOverflow(TextOverflow o);
  bool autoSize() const { return settings_.autoSize; }
  // Auto-size picks the largest size between the bounds at which the text fits.
  void SetAutoSize(bool on, float minSize, float maxSize);
  float minSize() const { return settings_.minSize; }
  float maxSize() const { return settings_.maxSize; }
  float lineSpacing() const { return settings_.lineSpacing; }
  void SetLineSpacing(float s);
  bool bold() const { return settings_.bold; }
  void SetBold(bool b);
  bool richText() const { return settings_.richText; }
  void SetRichText(bool r);

  // The layout for the current rectangle (brought up to date).
  const TextLayout& layout() const;
  // The size the text takes laid out on one line per paragraph, and its height at the current
  // width (what a content size fitter uses).
  float preferredWidth() const;
  float preferredHeight() const;
  // A point on the baseline at a byte offset of the text, in the rectangle's space, and the
  // line's height there (an input field's caret).
  Vector2 CaretPosition(size_t byte, float* lineHeight = nullptr) const;

  // Shown by an input field: a caret before this byte (-1: none).
  int caretIndex = -1;
  Color caretColor{0.12f, 0.16f, 0.27f, 1.f};
  float caretWidth = 4.f;

  const UiTexture* mainTexture() const override;
  void OnPopulateMesh(VertexHelper& vh) override;
  float MinSize(int axis) const override { return 0.f; }
  float PreferredSize(int axis) const override { return axis == 0 ? preferredWidth() : preferredHeight(); }

  // the checks check-content holds it to (engine/Validation.h)
  void Validate(Validation& v) const;
  template <class V> void VisitFields(V& v) {
    Graphic::VisitFields(v);
    v("text", text_);
    v("font", font_);
    v("fontSize", settings_.fontSize);
    v("alignment", settings_.alignment);
    v("wrap", settings_.wrap);
    v("overflow", settings_.overflow);
    v("lineSpacing", settings_.lineSpacing);
    v("characterSpacing", settings_.characterSpacing);
    v("autoSize", settings_.autoSize);
    v("minSize", settings_.minSize);
    v("maxSize", settings_.maxSize);
    v("bold", settings_.bold);
    v("italic", settings_.italic);
    v("richText", settings_.richText);
    v("outlineColor", outlineColor);
    v("outlineWidth", outlineWidth);
  }

 protected:
  explicit TextGraphic(bool rich) { settings_.richText = rich; }

 private:
  void Changed();
  const TextLayout& Layout(TextLayout& cache, std::string& key, TextSettings& keySettings, bool& valid,
                           const TextSettings& want) const;
  std::string text_;
  std::shared_ptr<const Font> font_;
  TextSettings settings_;
  mutable TextLayout layout_, measure_, heightMeasure_;
  mutable std::string layoutKey_, measureKey_, heightKey_;
  mutable TextSettings layoutSettings_, measureSettings_, heightSettings_;
  mutable bool layoutValid_ = false, measureValid_ = false, heightValid_ = false;
};

class Text : public TextGraphic {
 public:
  Text() : TextGraphic(false) {}
};

class RichText : public TextGraphic {
 public:
  RichText() : TextGraphic(true) {}
};

ENGINE_NAMED_ENUM_TRAITS(TextOverflow)

}  // namespace engine
