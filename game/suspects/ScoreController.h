// The score of the current level. Nothing in code raises it: authored bindings call IncScore.
#pragma once
#include <cstdint>

#include "engine/Event.h"
#include "game/core/CoreBehaviour.h"

namespace engine {
class Transform;
}

class ScoreController : public CoreBehaviour {
 public:
  enum class ScoreType : int32_t { DEFAULT_SCORE = 0 };

  engine::Event<int32_t, engine::Transform*, ScoreType> onScore;
  int64_t Score = 0;

  void Setup() { Score = 0; }
  void Reset() { Score = 0; }
  // Adds to the score (wrapping, never overflowing), then announces the low 32 bits of inc.
  void IncScore(int64_t inc, engine::Transform* obj, ScoreType type);
  // The form that authored bindings can call: no source, the default type.
  void IncScoreBy(int64_t inc) { IncScore(inc, nullptr, ScoreType::DEFAULT_SCORE); }

  template <class V> void VisitFields(V& v) {
    CoreBehaviour::VisitFields(v);
    v("onScore", onScore);
  }
  template <class C> static void VisitCalls(C& c) {
    c("IncScore", &ScoreController::IncScoreBy);
    c("Reset", &ScoreController::Reset);
  }
};
