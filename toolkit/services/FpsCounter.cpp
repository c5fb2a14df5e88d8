// Frame counting and display.
#include "toolkit/services/FpsCounter.h"

#include <cmath>

#include "engine/Serialize.h"
#include "engine/World.h"

namespace Nerak::Toolkit {

void FpsCounter::Start() {
  frameCount = 0;
  accum = 0.f;
  if (!startVisible) gameObject().SetActive(false);
}

void FpsCounter::Update() {
  ++frameCount;
  accum += world()->time().unscaledDeltaTime;
  if (accum > refreshRate && accum > 0.f) {
    // whole number, halves away from zero
    double fps = std::round(static_cast<double>(frameCount) / static_cast<double>(accum));
    std::string text = std::to_string(static_cast<long long>(fps));
    frameCount = 0;
    accum = 0.f;
    lastFpsValueStr = text;
    Show(text);
  }
}

void FpsCounter::Show(const std::string& text) {
  engine::GameObject* target = targetText.get();
  if (!target) return;
  for (const auto& c : target->components())
    if (const engine::CallableInfo* call = c->type().FindCall("SetText")) {
      call->invoke(c.get(), engine::CallArg{text});
      return;
    }
}

void FpsCounter::ToggleVisibility() { gameObject().SetActive(!gameObject().activeSelf()); }

ENGINE_COMPONENT(FpsCounter);

}  // namespace Nerak::Toolkit
