// A whole number on screen that counts towards a new target instead of jumping to it: after
// `delay` seconds it runs from the value shown to the target in `incDuration` seconds, on
// unscaled time (it keeps counting while the game is paused), and pulses "Increment" or
// "Decrement" on its animator when the target goes up or down. Levels, scores, coins and
// multipliers use it.
//
//   {"type": "UIIncrementableCounter", "delay": 0.4, "incDuration": 0.8, "text": {"ref": "Coins/Label"},
//    "strFormat": "{0:N0}", "animator": {"ref": "Coins"}}
#pragma once
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Animator;
}
class TextWrapper;

namespace Nerak::Toolkit::UI {

class UIIncrementableCounter : public engine::Component {
 public:
  float delay = 0.f;         // seconds after a target change before counting starts
  float incDuration = 0.1f;  // seconds from the old value to the new
  engine::Ref<engine::Animator> animator;  // optional: "Increment" / "Decrement" triggers
  engine::Ref<TextWrapper> text;           // optional: where the number is written
  bool localized = false;                  // strFormat is a localization key
  // Composite format of the number as {0} (a prefix, a suffix, "{0:N0}" for grouping); empty: digits.
  std::string strFormat;
  int64_t targetValue = 0;
  float lastTargetChangeTime = 0.f;  // unscaled seconds
  int64_t lastTargetChangeValue = 0;

  int64_t currentValue() const { return currentValue_; }
  // Shows `value` at once, rewriting the text.
  void SetCurrentValue(int64_t value);
  // Shows `value` and makes it the target: no count, no trigger.
  void Init(int64_t value);
  // Counts to `value` from what is shown (nothing when it already is the target).
  void SetTargetValue(int64_t value);
  // The text the counter writes for a value.
  std::string FormatValue(int64_t value) const;

  void Update() override;

  template <class V> void VisitFields(V& v) {
    v("delay", delay);
    v("incDuration", incDuration);
    v("animator", animator);
    v("text", text);
    v("localized", localized);
    v("strFormat", strFormat);
    v("targetValue", targetValue);
    v("currentValue", currentValue_);
    v("lastTargetChangeTime", lastTargetChangeTime);
    v("lastTargetChangeValue", lastTargetChangeValue);
  }
  template <class C> static void VisitCalls(C& c) {
    c("Init", &UIIncrementableCounter::Init);
    c("SetCurrentValue", &UIIncrementableCounter::SetCurrentValue);
    c("SetTargetValue", &UIIncrementableCounter::SetTargetValue);
  }

 private:
  void Format(int64_t value, std::string& out) const;
  // The common formats - text around one "{0}" or "{0:N0}" - written without the general
  // formatter, so a count rewrites its text without allocating.
  struct SimpleFormat {
    std::string source;  // the format it was read from
    bool simple = false;
    bool grouped = false;
    size_t open = 0, close = 0;  // the placeholder's braces in `source`
  };
  bool FormatSimple(const std::string& format, int64_t value, std::string& out) const;
  int64_t currentValue_ = 0;
  mutable SimpleFormat simple_;
  std::string shown_;           // reused for every rewrite
  mutable std::string badFormat_;  // the last format reported as unusable
};

}  // namespace Nerak::Toolkit::UI
