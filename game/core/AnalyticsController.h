// Reports level starts and ends to the publisher bridge, from the core game's events.
#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

class AppController;

class AnalyticsController : public engine::Component {
 public:
  engine::Ref<AppController> app;

  // One-based level number of the core game's current level, in decimal.
  std::string GetLevelTrackingIndex() const;

  void Start() override;

  template <class V> void VisitFields(V& v) { v("app", app); }

 private:
  void OnGameStarted();
  void OnGameWon();
  void OnGameOver();
  void Finished(bool won);
};
