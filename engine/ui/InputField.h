// A text input field: a tap focuses it (the platform's text input turns on: the keyboard on a
// phone, typing in a window, scripted text headless); typed text goes in at the caret within the
// character limit and the content type's characters, raising onValueChanged; Submit (Enter) or a
// tap elsewhere ends editing and raises onEndEdit (Submit raises onSubmit first). Its text widget
// shows the text (asterisks for a password) with a blinking caret; the placeholder shows while it
// is empty.
//
//   {"type": "InputField", "textComponent": {"ref": "Panel/Password/Text"},
//    "placeholder": {"ref": "Panel/Password/Hint"}, "contentType": "Password", "characterLimit": 12,
//    "onEndEdit": [{"target": {"ref": "Panel"}, "component": "UIDebugToggle", "method": "SubmitPassword"}]}
#pragma once
#include <string>
#include <string_view>

#include "engine/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class TextGraphic;

class InputField : public Selectable, public IPointerClickHandler, public IUpdateSelectedHandler {
 public:
  enum class ContentType { Standard = 0, Password = 1, IntegerNumber = 2, DecimalNumber = 3, Alphanumeric = 4 };
  enum class LineType { SingleLine = 0, MultiLine = 1 };

  Ref<TextGraphic> textComponent;
  Ref<Graphic> placeholder;
  ContentType contentType = ContentType::Standard;
  LineType lineType = LineType::SingleLine;
  int32_t characterLimit = 0;  // characters; 0 for no limit
  float caretBlinkRate = 0.85f;  // blinks per second; 0 keeps it on
  bool readOnly = false;
  Event<const std::string&> onValueChanged;
  Event<const std::string&> onSubmit;
  Event<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  void SetText(std::string_view t);             // raises onValueChanged when it changes
  void SetTextWithoutNotify(std::string_view t);
  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();
  // The caret, in characters from the start.
  int caretPosition() const { return caret_; }
  void SetCaretPosition(int chars);

  void OnPointerClick(PointerEventData& e) override;
  void OnUpdateSelected(BaseEventData& e) override;
  void OnSelect(BaseEventData& e) override;
  void OnDeselect(BaseEventData& e) override;
  void OnEnable() override;
  void OnDisable() override;

  // the checks check-content holds it to (engine/Validation.h)
  void Validate(Validation& v) const;
  template <class V> void VisitFields(V& v) {
    Selectable::VisitFields(v);
    v("text", text_);
    v("textComponent", textComponent);
    v("placeholder", placeholder);
    v("contentType", contentType);
    v("lineType", lineType);
    v("characterLimit", characterLimit);
    v("caretBlinkRate", caretBlinkRate);
    v("readOnly", readOnly);
    v("onValueChanged", onValueChanged);
    v("onSubmit", onSubmit);
    v("onEndEdit", onEndEdit);
  }
  template <class C> static void VisitCalls(C& c) {
    Selectable::VisitCalls(c);
    c("ActivateInputField", &InputField::ActivateInputField);
    c("DeactivateInputField", &InputField::DeactivateInputField);
    c("SetText", static_cast<void (InputField::*)(std::string_view)>(&InputField::SetText));
  }

 private:
  bool Accepts(char32_t c, int at) const;
  void Insert(std::string_view typed);
  void UpdateLabel();
  size_t ByteOf(int chars) const;
  int CharCount() const;
  std::string text_;
  std::string shown_;  // what the text widget shows (kept: it is written every frame while focused)
  int caret_ = 0;
  bool focused_ = false;
  double focusTime_ = 0;
};

ENGINE_NAMED_ENUM_TRAITS(InputField::ContentType)
ENGINE_NAMED_ENUM_TRAITS(InputField::LineType)

}  // namespace engine
