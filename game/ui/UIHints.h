// The hint display of the in-game screen: the gauge towards the next hint, the found-of-total
// label ("2/5"), and popups flying from the pickups to the display: a plain one for a clue, the
// revealed trait's picture for a clue that revealed a hint, a red one for a bad pickup.
#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

class CoreController;
class GoodPickup;
class BadPickup;
class UIPoppingFromWorld;
namespace engine {
class Animator;
class GameObject;
class Image;
class TextGraphic;
}  // namespace engine
namespace Nerak::Toolkit::UI {
class UIMoveToTarget;
class UIIncrementableGauge;
}  // namespace Nerak::Toolkit::UI

// On the real-clue popup: the picture that receives the revealed trait's icon.
class UIHintPopping : public engine::Component {
 public:
  engine::Ref<engine::Image> thumbImage;

  template <class V> void VisitFields(V& v) { v("thumbImage", thumbImage); }
};

class UIHints : public engine::Component {
 public:
  engine::Ref<Nerak::Toolkit::UI::UIMoveToTarget> poppingHintTemplate;
  engine::Ref<Nerak::Toolkit::UI::UIMoveToTarget> poppingRealClueTemplate;
  engine::Ref<Nerak::Toolkit::UI::UIMoveToTarget> poppingBadTemplate;
  engine::Ref<Nerak::Toolkit::UI::UIIncrementableGauge> nextHintGauge;
  engine::Ref<engine::GameObject> fullGaugeObject;  // shown while hints remain to be found
  engine::Ref<UIPoppingFromWorld> pop;
  engine::Ref<engine::TextGraphic> hintCount;        // "found/total"
  engine::Ref<engine::Animator> anim;                // "Play", "Focus", "Guess"
  engine::Ref<CoreController> core;

  // Once, from the in-game screen's set-up.
  void Setup(CoreController* controller);
  void ResetValues();
  void DidUpgradeHint();
  void DidReachEndZone();
  void OnDidGetClue(GoodPickup* pickup, bool justUpgraded);
  void OnDidGetBad(BadPickup* bad);

  void Update() override;

  template <class V> void VisitFields(V& v) {
    v("poppingHintTemplate", poppingHintTemplate);
    v("poppingRealClueTemplate", poppingRealClueTemplate);
    v("poppingBadTemplate", poppingBadTemplate);
    v("nextHintGauge", nextHintGauge);
    v("fullGaugeObject", fullGaugeObject);
    v("pop", pop);
    v("hintCount", hintCount);
    v("anim", anim);
  }

 private:
  void Fire(const char* trigger);
  int32_t shownFound_ = -1, shownTotal_ = -1;  // what the label says, to write it only on change
};
