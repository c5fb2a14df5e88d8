// Writing one text into several widgets.
#include "toolkit/ui/TextWrapper.h"

#include "engine/GameObject.h"
#include "engine/Serialize.h"
#include "engine/ui/Text.h"

// Both Awake and SetText go through AutoFind, so a text set before Awake still reaches the
// widgets, and the done flag keeps later calls from searching again.
ENGINE_COMPONENT(TextWrapper);

void TextWrapper::Awake() { AutoFind(); }

void TextWrapper::AutoFind() {
  if (!autoFind || autoFindDone) return;
  uiTexts.clear();
  tmTexts.clear();
  for (engine::Text* t : gameObject().GetComponentsInChildren<engine::Text>()) uiTexts.emplace_back(t);
  for (engine::RichText* t : gameObject().GetComponentsInChildren<engine::RichText>()) tmTexts.emplace_back(t);
  autoFindDone = true;
}

void TextWrapper::SetText(std::string_view value) {
  _text.assign(value.data(), value.size());
  AutoFind();
  // A handle whose widget has been destroyed gives null and is skipped.
  for (auto& t : tmTexts)
    if (engine::RichText* w = t.get()) w->SetText(_text);
  for (auto& t : uiTexts)
    if (engine::Text* w = t.get()) w->SetText(_text);
}
