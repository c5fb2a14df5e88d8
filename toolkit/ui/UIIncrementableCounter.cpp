// Counting on screen.
#include "toolkit/ui/UIIncrementableCounter.h"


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

// Turns a 64-bit number into text and moves the number shown towards a target on unscaled time.
// SetTargetValue records the target, the start value and the moment, and Update interpolates
// between them until the shown value equals the target. Both Update and Init write through
// SetCurrentValue, which formats into one reused string and hands it to the text. Formatting tries
// a cached simple pattern first, then the general composite formatter, and last shows the format
// itself.
ENGINE_COMPONENT(UIIncrementableCounter);

namespace {

// Decimal digits with a minus sign, optionally in groups of three split by commas.
size_t Digits(int64_t value, bool grouped, char* end) {
  // Written backwards from `end`, so the caller finds the text in the last n bytes. The longest
  // result is 19 digits, 6 commas and a sign, 26 characters, which fits the callers' 32.
  char* p = end;
  // in unsigned arithmetic, so the most negative value has its digits too
  uint64_t v = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  int n = 0;
  do {
    // The comma goes in before every further group of three, counted from the right: 1234567 gives
    // "1,234,567" and 123 gets none.
    if (grouped && n > 0 && n % 3 == 0) *--p = ',';
    *--p = static_cast<char>('0' + v % 10);
    v /= 10;
    ++n;
  } while (v);
  if (value < 0) *--p = '-';
  return static_cast<size_t>(end - p);
}

}  // namespace

bool UIIncrementableCounter::FormatSimple(const std::string& format, int64_t value, std::string& out) const {
  // The format is parsed again only when it differs from the cached one, so the steps of a count
  // reuse the brace positions.
  if (simple_.source != format) {
    simple_ = SimpleFormat{format};
    const size_t open = format.find('{');
    const size_t close = open == std::string::npos ? open : format.find('}', open);
    // Another brace after the first pair, as in "{0}/{1}" or the escaped "{{0}}", leaves the
    // format to the general formatter.
    if (close != std::string::npos && format.find_first_of("{}", close + 1) == std::string::npos) {
      const std::string_view spec = std::string_view(format).substr(open + 1, close - open - 1);
      simple_.grouped = spec == "0:N0" || spec == "0:n0";
      simple_.simple = spec == "0" || simple_.grouped;
      simple_.open = open;
      simple_.close = close;
    }
  }
  if (!simple_.simple) return false;
  char buf[32];
  const size_t n = Digits(value, simple_.grouped, buf + sizeof buf);
  out.assign(format, 0, simple_.open);
  out.append(buf + sizeof buf - n, n);
  out.append(format, simple_.close + 1, std::string::npos);
  return true;
}

void UIIncrementableCounter::Format(int64_t value, std::string& out) const {
  if (strFormat.empty()) {
    char buf[32];
    const size_t n = Digits(value, false, buf + sizeof buf);
    out.assign(buf + sizeof buf - n, n);
    return;
  }
  std::string looked;
  const std::string* format = &strFormat;
  if (localized) {
    Localization::LocalizationManager* manager = Localization::LocalizationManager::Instance();
    looked = Localization::LocalizationUtils::Localize(manager ? manager->CurrentLocale().get() : nullptr, strFormat);
    format = &looked;
  }
  if (FormatSimple(*format, value, out)) return;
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
      // The opposite trigger is cleared first, so a quick reversal does not leave both pending.
      a->ResetTrigger("Decrement");
      a->SetTrigger("Increment");
    } else {
      a->ResetTrigger("Increment");
      a->SetTrigger("Decrement");
    }
  }
  targetValue = value;
  lastTargetChangeTime = static_cast<float>(world()->time().unscaledTime);
  // Starting from the value on display lets a change in mid-count carry on without a jump, though
  // the delay runs again.
  lastTargetChangeValue = currentValue_;
}

void UIIncrementableCounter::Update() {
  if (targetValue == currentValue_) return;
  const float elapsed = static_cast<float>(world()->time().unscaledTime) - lastTargetChangeTime;
  // Testing the end first also keeps an incDuration of 0 away from the division below, and lands
  // on the exact target, which single precision may miss for large numbers.
  if (elapsed >= delay + incDuration) {
    SetCurrentValue(targetValue);
  } else if (elapsed >= delay) {
    // With delay 0.4 and incDuration 0.8, t is 0.5 at 0.8 seconds; from 100 to 201 that gives
    // 150.5, shown as 150.
    const float t = (elapsed - delay) / incDuration;
    // single precision, truncated toward zero, as the count has always been shown
    const float shown = engine::Lerp(static_cast<float>(lastTargetChangeValue), static_cast<float>(targetValue), t);
    SetCurrentValue(engine::TruncToLong(static_cast<double>(shown)));
  }
}

}  // namespace Nerak::Toolkit::UI
