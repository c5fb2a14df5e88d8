// Input fields: focus, typing with filters and limits, caret and label.
#include "engine/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Serialize.h"
#include "engine/Validation.h"
#include "engine/World.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace engine {

// Edits one UTF-8 string through a caret that counts characters, so each edit first converts the
// caret to a byte offset. Selection or a click leads to ActivateInputField. While the field is
// focused, OnUpdateSelected feeds the frame's typed text through Insert and then applies the edit
// keys in order. Those edits refresh the label before they raise onValueChanged, so a listener
// finds the widget up to date. Deselecting, disabling or a single-line submit ends in
// DeactivateInputField, which raises onEndEdit once per focus.
ENGINE_COMPONENT(InputField);

namespace {
constexpr EnumName<InputField::ContentType> kContentTypes[] = {
    {InputField::ContentType::Standard, "Standard"},         {InputField::ContentType::Password, "Password"},
    {InputField::ContentType::IntegerNumber, "IntegerNumber"}, {InputField::ContentType::DecimalNumber, "DecimalNumber"},
    {InputField::ContentType::Alphanumeric, "Alphanumeric"}};
constexpr EnumName<InputField::LineType> kLineTypes[] = {{InputField::LineType::SingleLine, "SingleLine"},
                                                         {InputField::LineType::MultiLine, "MultiLine"}};
}  // namespace
ENGINE_NAMED_ENUM_DEFINE(InputField::ContentType, kContentTypes, "content type")
ENGINE_NAMED_ENUM_DEFINE(InputField::LineType, kLineTypes, "line type")

int InputField::CharCount() const {
  // Counts decoded code points, not bytes: DecodeUtf8 moves i past one character per call. The
  // count is redone from the start each time, so its cost grows with the text.
  int n = 0;
  for (size_t i = 0; i < text_.size();) {
    DecodeUtf8(text_, i);
    ++n;
  }
  return n;
}

// Walks from the start, since characters differ in byte length: in "aéb", character 2 begins at
// byte 3. A count past the end gives text_.size(), and zero or less gives 0.
size_t InputField::ByteOf(int chars) const {
  size_t i = 0;
  for (int n = 0; n < chars && i < text_.size(); ++n) DecodeUtf8(text_, i);
  return i;
}

void InputField::SetCaretPosition(int chars) {
  // Callers may pass a position out of range: Left at the start asks for -1 and stays at 0.
  caret_ = std::clamp(chars, 0, CharCount());
  focusTime_ = world() ? world()->time().unscaledTime : 0;  // the caret shows at once after a move
  UpdateLabel();
}

void InputField::SetTextWithoutNotify(std::string_view t) {
  // a stored text keeps to the limit too
  std::string v;
  // Copies whole characters, so the limit can't cut a multi-byte sequence in half. The content
  // type's filter is not applied here; only Insert calls Accepts.
  int n = 0;
  for (size_t i = 0; i < t.size();) {
    size_t at = i;
    DecodeUtf8(t, i);
    if (characterLimit > 0 && n >= characterLimit) break;
    v.append(t.substr(at, i - at));
    ++n;
  }
  text_ = std::move(v);
  // A shorter text may leave the caret past its end, while a longer one leaves it where it was.
  caret_ = std::min(caret_, CharCount());
  UpdateLabel();
}

void InputField::SetText(std::string_view t) {
  std::string before = text_;
  SetTextWithoutNotify(t);
  // Compares what was stored, not what was passed: with a limit of 3, setting "abcd" over "abc"
  // raises nothing.
  if (text_ != before) onValueChanged.Invoke(text_);
}

bool InputField::Accepts(char32_t c, int at) const {
  // The line type alone decides on a newline, ahead of the content type, so even a number field
  // takes one when it is MultiLine.
  if (c == '\n') return lineType == LineType::MultiLine;
  // Control characters, DEL and U+FFFD, the Unicode replacement character, are refused for every
  // content type.
  if (c < 0x20 || c == 0x7F || c == 0xFFFD) return false;
  auto digit = [](char32_t x) { return x >= '0' && x <= '9'; };
  switch (contentType) {
    case ContentType::Standard:
    case ContentType::Password: return true;
    case ContentType::IntegerNumber: return digit(c) || (c == '-' && at == 0 && text_.find('-') == std::string::npos);
    case ContentType::DecimalNumber:
      return digit(c) || (c == '-' && at == 0 && text_.find('-') == std::string::npos) ||
             (c == '.' && text_.find('.') == std::string::npos);
    case ContentType::Alphanumeric:
      // Besides ASCII, takes the accented Latin letters from U+00C0 to U+024F, leaving out the
      // multiplication (U+00D7) and division (U+00F7) signs that sit among them.
      return digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
  }
  return false;
}

void InputField::Insert(std::string_view typed) {
  bool changed = false;
  for (size_t i = 0; i < typed.size();) {
    size_t at = i;
    char32_t c = DecodeUtf8(typed, i);
    if (c == '\r') c = '\n';
    // Checked again for each character, so a long paste fills the field up to the limit and drops
    // the rest. A refused character is only skipped: "1a2" typed into an IntegerNumber field
    // leaves "12".
    if (characterLimit > 0 && CharCount() >= characterLimit) break;
    if (!Accepts(c, caret_)) continue;
    text_.insert(ByteOf(caret_), typed.substr(at, i - at));
    ++caret_;
    changed = true;
  }
  // One event for the whole batch, and none when every character was refused.
  if (changed) {
    UpdateLabel();
    onValueChanged.Invoke(text_);
  }
}

void InputField::ActivateInputField() {
  if (focused_ || !isActiveAndEnabled() || !IsInteractable() || readOnly) return;
  // Set before the selection changes below, so a call that comes back through OnSelect returns at
  // the guard above.
  focused_ = true;
  caret_ = CharCount();
  focusTime_ = world()->time().unscaledTime;
  world()->platform().SetTextInputActive(true);
  EventSystem& es = UiSystem::Of(*world()).events();
  if (es.currentSelectedGameObject() != &gameObject()) es.SetSelectedGameObject(&gameObject());
  UpdateLabel();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the event and the deselection, so a nested call returns at once and onEndEdit
  // isn't raised twice.
  focused_ = false;
  if (world()) world()->platform().SetTextInputActive(false);
  UpdateLabel();
  // A listener may destroy this field or take it out of the world; the reference lets the code
  // after the event check before touching members.
  Ref<InputField> self(this);
  onEndEdit.Invoke(text_);
  if (self && world()) {
    EventSystem& es = UiSystem::Of(*world()).events();
    // Gives up the selection only if this object still holds it; a listener may have moved it
    // elsewhere.
    if (es.currentSelectedGameObject() == &gameObject()) es.SetSelectedGameObject(nullptr);
  }
}

void InputField::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  ActivateInputField();
}

void InputField::OnSelect(BaseEventData& e) {
  Selectable::OnSelect(e);
  ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& e) {
  // Editing ends before the base class handles the deselection.
  DeactivateInputField();
  Selectable::OnDeselect(e);
}

void InputField::OnUpdateSelected(BaseEventData&) {
  if (!focused_) return;
  const Input& in = world()->input();
  if (!in.typedText.empty()) Insert(in.typedText);
  for (EditKey k : in.editKeys) {
    // A listener run by an earlier key may have ended the editing; the remaining keys are then
    // dropped.
    if (!focused_) break;
    switch (k) {
      case EditKey::Backspace:
        if (caret_ > 0) {
          // Both byte offsets are taken before the erase, so a multi-byte character goes as a
          // whole.
          size_t b = ByteOf(caret_ - 1), e = ByteOf(caret_);
          text_.erase(b, e - b);
          --caret_;
          UpdateLabel();
          onValueChanged.Invoke(text_);
        }
        break;
      case EditKey::Delete:
        if (caret_ < CharCount()) {
          size_t b = ByteOf(caret_), e = ByteOf(caret_ + 1);
          text_.erase(b, e - b);
          UpdateLabel();
          onValueChanged.Invoke(text_);
        }
        break;
      case EditKey::Left: SetCaretPosition(caret_ - 1); break;
      case EditKey::Right: SetCaretPosition(caret_ + 1); break;
      case EditKey::Home: SetCaretPosition(0); break;
      case EditKey::End: SetCaretPosition(CharCount()); break;
      case EditKey::Submit:
        if (lineType == LineType::MultiLine) {
          Insert("\n");
        } else {
          Ref<InputField> self(this);
          onSubmit.Invoke(text_);
          // The onSubmit listener may destroy the field. If it has already ended the editing, this
          // call does nothing.
          if (self) DeactivateInputField();
        }
        break;
    }
  }
  UpdateLabel();  // the caret blinks
}

void InputField::UpdateLabel() {
  if (TextGraphic* t = textComponent.get()) {
    if (contentType == ContentType::Password)
      shown_.assign(static_cast<size_t>(CharCount()), '*');
    else
      shown_.assign(text_);
    t->SetText(shown_);
    int caretByte = -1;
    if (focused_) {
      bool on = true;
      if (caretBlinkRate > 0.f && world()) {
        double since = world()->time().unscaledTime - focusTime_;
        // The first half of each cycle shows the caret: at 0.85 blinks a second a cycle lasts
        // about 1.18 s, with the caret on for the first 0.59 s.
        on = std::fmod(since * caretBlinkRate, 1.0) < 0.5;
      }
      // Asterisks take one byte each, so for a password the character index is already the byte
      // index. With the caret after "é" that gives 1, where the plain text needs 2.
      if (on) caretByte = static_cast<int>(contentType == ContentType::Password ? static_cast<size_t>(caret_) : ByteOf(caret_));
    }
    // Stays -1, for no caret, when the field is unfocused or in the dark half of a blink.
    t->caretIndex = caretByte;
  }
  if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty());
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  // VisitFields hands out text_ directly, so it can change without the caret being clamped.
  caret_ = std::min(caret_, CharCount());
  UpdateLabel();
}

void InputField::OnDisable() {
  DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::Validate(Validation& v) const {
  Selectable::Validate(v);
  if (!textComponent) v.Problem("an InputField without a textComponent");
}

}  // namespace engine
