// One authored piece of track. Route markers under `pathParent` trace the runner's way through it;
// the last marker is where the next section attaches. Once placed (and possibly mirrored), the
// section computes its smoothed route in world space.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "game/track/Chaikin.h"

class CoreDef;
namespace engine { class Transform; }

class Section : public engine::Component {
 public:
  int32_t difficulty = 0;                     // difficulty class drawn by the level generator
  engine::Ref<engine::Transform> endLevel;    // last route marker; set by UpdatePath
  engine::Ref<engine::Transform> pathParent;  // root of the route markers
  Chaikin::Def chaikin;
  std::vector<engine::Vector3> pathToEnd;     // smoothed route, world coordinates; set by UpdatePath

  // Called once the section has its final position, rotation and scale; `def` is not used.
  void Setup(const CoreDef& def);
  // The route: pathParent and its active descendants in depth-first order, smoothed.
  void UpdatePath();

  // Debug: restart the game on a level made of this section (plus the initial and final ones).
  void Test();
  static void TestSection(Section* s, int32_t count);

  int32_t testRepeatCount() const { return testRepeatCount_; }

  template <class V> void VisitFields(V& v) {
    v("testRepeatCount", testRepeatCount_);
    v("difficulty", difficulty);
    v("pathParent", pathParent);
    v("chaikin", chaikin);
  }
  template <class C> static void VisitCalls(C& c) { c("Test", &Section::Test); }

 private:
  int32_t testRepeatCount_ = 5;  // tooling only
};

// The restart that Section::TestSection asks for, installed by the application controller of the
// current world (it forces the next level to `sections` and restarts). Unset: no application
// controller in the scene, and the test request does nothing.
struct SectionTestHook {
  std::function<void(const std::vector<Section*>& sections)> restartWithForcedLevel;
};
