// Frame counting and display.
#include "toolkit/services/FpsCounter.h"

#include <cmath>

#include "engine/Serialize.h"
#include "engine/World.h"
#include "toolkit/ui/TextWrapper.h"

namespace Nerak::Toolkit {

// Counts frames and sums unscaled time until the sum passes refreshRate, then writes the rate to
// the target text and starts both counters again. Start clears the counters first and hides the
// object unless startVisible is set.
void FpsCounter::Start() {
  frameCount = 0;
  accum = 0.f;
  if (!startVisible) gameObject().SetActive(false);
}

void FpsCounter::Update() {
  ++frameCount;
  accum += world()->time().unscaledDeltaTime;
  // The second test keeps the division from a zero sum when refreshRate is zero or negative. With
  // refreshRate 1, 61 frames in 1.02 s give 59.8, shown as 60.
  if (accum > refreshRate && accum > 0.f) {
    // whole number, halves away from zero
    double fps = std::round(static_cast<double>(frameCount) / static_cast<double>(accum));
    std::string text = std::to_string(static_cast<long long>(fps));
    frameCount = 0;
    accum = 0.f;
    lastFpsValueStr = text;
    if (TextWrapper* target = targetText.get()) target->SetText(lastFpsValueStr);
  }
}

void FpsCounter::ToggleVisibility() { gameObject().SetActive(!gameObject().activeSelf()); }

ENGINE_COMPONENT(FpsCounter);

}  // namespace Nerak::Toolkit
