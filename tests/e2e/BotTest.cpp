// What the bot makes of what it sees: which suspects fit the sketch, and where things are along
// and across a track that turns.
#include <gtest/gtest.h>

#include "game/bot/Bot.h"

namespace {

using engine::Vector3;

TEST(Bot, SuspectsFitWhenTheyShowEveryTraitOfTheSketch) {
  std::vector<std::vector<std::string>> lineup = {
      {"Dark hair", "Jeans", "Cap", "Boots"}, {"Dark hair", "Shorts"}, {"Fair hair", "Jeans", "Cap"}};
  struct Case {
    std::vector<std::string> sketch;
    std::vector<size_t> fit;
  };
  const Case cases[] = {
      {{}, {0, 1, 2}},                      // nothing revealed: anyone
      {{"Dark hair"}, {0, 1}},
      {{"Jeans", "Cap"}, {0, 2}},
      {{"Dark hair", "Jeans", "Cap"}, {0}},
      {{"Moustache"}, {}},                  // nobody: the bot then guesses among all
  };
  for (const auto& c : cases) EXPECT_EQ(bot::FittingSuspects(c.sketch, lineup), c.fit);
}

TEST(Bot, TrackFrameMeasuresAlongAndToTheRightOfATurningTrack) {
  bot::TrackFrame track;
  // 10 units forward (+Z), then 10 units to the right (+X)
  track.Reset({Vector3(0, 0, 0), Vector3(0, 0, 10), Vector3(10, 0, 10)});
  EXPECT_FLOAT_EQ(track.length(), 20.f);
  struct Case {
    Vector3 p;
    float along, across;
  };
  const Case cases[] = {
      {{1, 0, 4}, 4, 1},     // heading +Z, the right is +X
      {{-2, 0, 6}, 6, -2},
      {{6, 0, 9}, 16, 1},    // heading +X after the turn, the right is -Z
      {{6, 0, 12}, 16, -2},
  };
  for (const auto& c : cases) {
    size_t hint = 0;
    auto w = track.Locate(c.p, hint, 100.f);
    EXPECT_NEAR(w.along, c.along, 1e-4f);
    EXPECT_NEAR(w.across, c.across, 1e-4f);
  }
  // a long segment does not hide the one after it from a search that starts behind
  size_t hint = 0;
  EXPECT_NEAR(track.Locate(Vector3(9, 0, 10), hint, 2.f).along, 19.f, 1e-4f);
}

}  // namespace
