// The line-up's places: surplus places hidden, and the culprit always at a place that shows it.
#include "game/core/CoreControllerFixture.h"

namespace {

using LineupPlaces = CoreGameFixture;

TEST_F(LineupPlaces, CulpritIsAlwaysAtAShownPlace) {
  struct Case {
    float suspectsCount;
    size_t shown;  // of the five places
  };
  for (Case c : {Case{3.f, 3}, Case{5.f, 5}, Case{8.f, 5}}) {
    SCOPED_TRACE(c.suspectsCount);
    Level().suspectsCount = c.suspectsCount;
    std::vector<int> seen(5, 0);
    for (int64_t level = 0; level < 40; ++level) {
      core->Warmup(level);
      EndGame* lineup = Lineup();
      ASSERT_EQ(lineup->suspectChecks.size(), 5u);
      const int culprit = PlaceOfCulprit();
      ASSERT_GE(culprit, 0) << "level " << level << ": no place shows the culprit";
      EXPECT_EQ(culprit, lineup->guiltyIndex);
      ++seen[static_cast<size_t>(culprit)];
      for (size_t i = 0; i < 5; ++i) {
        SuspectCheck* place = lineup->suspectChecks[i].get();
        EXPECT_EQ(place->gameObject().activeSelf(), i < c.shown);
        EXPECT_EQ(static_cast<bool>(place->definition), i < c.shown);
        if (i < c.shown) {  // the place spawns the suspect's own character
          EXPECT_EQ(place->spawnerSuspect->template_.get(), &place->definition->template_->transform());
        }
      }
      EXPECT_FALSE(lineup->cageObject->gameObject().activeSelf());
    }
    for (size_t i = 0; i < c.shown; ++i) EXPECT_GT(seen[i], 0) << "place " << i << " never drawn";
  }
}

}  // namespace
