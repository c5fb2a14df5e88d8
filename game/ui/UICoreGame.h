// The in-game screen: the level, the score counting up, the section progress bar, the hint
// display and the leave control with its confirmation popup (the game freezes while it is asked).
#pragma once
#include <cstdint>
#include <functional>

#include "engine/Object.h"
#include "game/suspects/ScoreController.h"
#include "game/ui/UIMenu.h"

class UILevelSectionsProgression;
class UIHints;
namespace engine {
class Transform;
}
namespace Nerak::Toolkit::UI {
class UIIncrementableCounter;
}

class UICoreGame : public UIMenu {
 public:
  engine::Ref<Nerak::Toolkit::UI::UIIncrementableCounter> level;
  engine::Ref<Nerak::Toolkit::UI::UIIncrementableCounter> score;
  engine::Ref<UILevelSectionsProgression> sectionsProgression;
  engine::Ref<UIConfirmPopup> quitConfirmPopup;
  engine::Ref<UIHints> hints;

  void OnSetup() override;
  // Also after a revive: the score display restarts from 0 and the bar is rebuilt.
  void Show() override;
  void OnScore(int32_t s, engine::Transform* obj, ScoreController::ScoreType type);
  // The leave control: freezes the game and asks; leaving goes through an interstitial.
  void TryQuit();

  template <class V> void VisitFields(V& v) {
    UIMenu::VisitFields(v);
    v("level", level);
    v("score", score);
    v("sectionsProgression", sectionsProgression);
    v("quitConfirmPopup", quitConfirmPopup);
    v("hints", hints);
  }
  template <class C> static void VisitCalls(C& c) {
    UIMenu::VisitCalls(c);
    c("TryQuit", &UICoreGame::TryQuit);
  }

 private:
  ScoreController* Scores() const;
  std::function<void()> resumeGame_;  // the popup's cancel, shared by every ask
};
