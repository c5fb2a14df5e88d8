// Frames per second over a refresh period of unscaled time, shown as a whole number.
#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

class TextWrapper;

namespace Nerak::Toolkit {

class FpsCounter : public engine::Component {
 public:
  float refreshRate = 1.f;  // seconds
  engine::Ref<TextWrapper> targetText;
  bool startVisible = false;
  int32_t frameCount = 0;
  float accum = 0.f;
  std::string lastFpsValueStr;

  void Start() override;
  void Update() override;
  void ToggleVisibility();

  template <class V> void VisitFields(V& v) {
    v("refreshRate", refreshRate);
    v("targetText", targetText);
    v("startVisible", startVisible);
  }
  template <class C> static void VisitCalls(C& c) { c("ToggleVisibility", &FpsCounter::ToggleVisibility); }
};

}  // namespace Nerak::Toolkit
