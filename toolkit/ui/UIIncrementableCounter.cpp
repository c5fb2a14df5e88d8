// Counting on screen.
#include "toolkit/ui/UIIncrementableCounter.h"

#include <charconv>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Serialize.h"
#include "engine/World.h"
#include "toolkit/services/LocalizationManager.h"
#include "toolkit/services/LocalizationUtils.h"
#include "toolkit/services/LocalizeFormat.h"
#include "toolkit/ui/TextWrapper.h"

namespace Nerak::Toolkit::UI {

ENGINE_COMPONENT(UIIncrementableCounter);

void UIIncrementableCounter::Format(int64_t value, std::string& out) const {
  if (strFormat.empty()) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.assign(buf, r.ptr);
    return;
  }
  std::string looked;
  const std::string* format = &strFormat;
  if (localized) {
    Localization::LocalizationManager* manager = Localization::LocalizationManager::Instance();
    looked = Localization::LocalizationUtils::Localize(manager ? manager->CurrentLocale().get() : nullptr, strFormat);
    format = &looked;
  }
  const Localization::FormatArg arg(static_cast<long long>(value));
  if (Localization::TryFormatComposite(*format, std::span<const Localization::FormatArg>(&arg, 1), out)) return;
  // shown as written; reported once per format, not on every step of a count
  if (badFormat_ != *format) {
    badFormat_ = *format;
    engine::log::WarningWith(&gameObject(), "Counter format \"" + *format + "\" does not take one number as {0}");
  }
  out = *format;
}

std::string UIIncrementableCounter::FormatValue(int64_t value) const {
  std::string s;
  Format(value, s);
  return s;
}

void UIIncrementableCounter::SetCurrentValue(int64_t value) {
  currentValue_ = value;
  Format(value, shown_);
  if (TextWrapper* t = text.get()) t->SetText(shown_);
}

void UIIncrementableCounter::Init(int64_t value) {
  SetCurrentValue(value);
  targetValue = value;
}

void UIIncrementableCounter::SetTargetValue(int64_t value) {
  if (value == targetValue) return;
  if (engine::Animator* a = animator.get(); a && a->gameObject().activeSelf()) {
    // against the previous target, not the value on display
    if (value > targetValue) {
      a->ResetTrigger("Decrement");
      a->SetTrigger("Increment");
    } else {
      a->ResetTrigger("Increment");
      a->SetTrigger("Decrement");
    }
  }
  targetValue = value;
  lastTargetChangeTime = static_cast<float>(world()->time().unscaledTime);
  lastTargetChangeValue = currentValue_;
}

void UIIncrementableCounter::Update() {
  if (targetValue == currentValue_) return;
  const float elapsed = static_cast<float>(world()->time().unscaledTime) - lastTargetChangeTime;
  if (elapsed >= delay + incDuration) {
    SetCurrentValue(targetValue);
  } else if (elapsed >= delay) {
    const float t = (elapsed - delay) / incDuration;
    // single precision, truncated toward zero, as the count has always been shown
    const float shown = engine::Lerp(static_cast<float>(lastTargetChangeValue), static_cast<float>(targetValue), t);
    SetCurrentValue(engine::TruncToLong(static_cast<double>(shown)));
  }
}

}  // namespace Nerak::Toolkit::UI
