// One click sound for every button and toggle that carries a ButtonClickSound.
#pragma once
#include "toolkit/services/SFX.h"
#include "toolkit/services/UniqueInstance.h"

// A game class (global namespace), like ButtonClickSound.
class ButtonSoundsController : public Nerak::Toolkit::UniqueInstance<ButtonSoundsController> {
 public:
  Nerak::Toolkit::SFX clickSound;

  // Plays the click sound under the controller's own transform.
  void OnButtonClick();

  template <class V> void VisitFields(V& v) { v("clickSound", clickSound); }
  template <class C> static void VisitCalls(C& c) { c("OnButtonClick", &ButtonSoundsController::OnButtonClick); }
};
