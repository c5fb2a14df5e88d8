// What the bot makes of what it sees: which suspects fit the sketch, and where things are along
// and across a track that turns.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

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

// The search passes over runs of segments that cannot be nearest; it must give exactly what a
// look at every segment of the window gives, ties (a track that comes back past itself) included.
TEST(Bot, TrackFrameSearchMatchesALookAtEverySegment) {
  std::vector<Vector3> path;
  for (int i = 0; i <= 600; ++i) {  // a winding track of short segments that crosses itself
    float a = static_cast<float>(i) * 0.05f;
    path.emplace_back(6.f * std::sin(a), 0.1f * static_cast<float>(i % 7), 0.4f * static_cast<float>(i) - 10.f * std::sin(0.5f * a));
  }
  path.insert(path.end(), {path.back() + Vector3(0, 0, 40), path.back() + Vector3(0, 0, 40)});  // a long one, and a repeat
  bot::TrackFrame track;
  track.Reset(path);
  std::vector<Vector3> pts;  // the distinct points, as Reset keeps them
  for (auto& p : path)
    if (pts.empty() || engine::SqrMagnitude(p - pts.back()) > 1e-8f) pts.push_back(p);
  auto reference = [&](Vector3 p, size_t& hint, float window) {
    bot::TrackFrame::Where best;
    std::vector<float> cum{0.f};
    for (size_t i = 1; i < pts.size(); ++i) cum.push_back(cum.back() + glm::length(pts[i] - pts[i - 1]));
    size_t n = pts.size() - 1;
    hint = std::min(hint, n - 1);
    size_t first = hint;
    while (first > 0 && cum[hint] - cum[first] < 3.f) --first;
    float bestD = INFINITY;
    size_t bestI = first;
    for (size_t i = first; i < n; ++i) {
      if (i > hint + 1 && cum[i] - cum[hint + 1] > window) break;
      Vector3 ab = pts[i + 1] - pts[i], ap = p - pts[i];
      ab.y = ap.y = 0;
      float len2 = glm::dot(ab, ab);
      float t = len2 > 0 ? engine::Clamp01(glm::dot(ap, ab) / len2) : 0.f;
      Vector3 q = ap - ab * t;
      if (float d = glm::dot(q, q); d < bestD) {
        bestD = d;
        bestI = i;
        float len = std::sqrt(len2);
        best.along = cum[i] + t * len;
        Vector3 dir = len > 0 ? ab / len : Vector3(0, 0, 1);
        best.across = glm::dot(q, Vector3(dir.z, 0, -dir.x));
      }
    }
    hint = bestI;
    return best;
  };
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> x(-12.f, 12.f), z(-20.f, 280.f);
  std::uniform_int_distribution<size_t> h(0, pts.size() + 3);
  const float windows[] = {0.f, 2.f, 8.f, 24.f, 1e9f};
  for (int k = 0; k < 4000; ++k) {
    // some points right on the track, where a segment and the next are equally near
    Vector3 p = k % 4 == 0 ? pts[h(rng) % pts.size()] : Vector3(x(rng), 0.f, z(rng));
    size_t hint = h(rng), expectedHint = hint;
    float window = windows[k % 5];
    auto got = track.Locate(p, hint, window);
    auto want = reference(p, expectedHint, window);
    ASSERT_EQ(got.along, want.along) << k;
    ASSERT_EQ(got.across, want.across) << k;
    ASSERT_EQ(hint, expectedHint) << k;
  }
  // A search of the same point again from another hint or window looks only at the segments it
  // did not hold before; it must still give what a full look gives, however the window moved:
  // forwards a little (the player's segment changed) or a lot, backwards, longer or shorter.
  struct Again {
    long step;     // hint moved by
    float window;  // the second window
  };
  const Again agains[] = {{0, 24.f}, {1, 8.f}, {3, 24.f}, {-1, 8.f}, {-6, 24.f}, {40, 8.f}, {0, 0.f}, {2, 1e9f}};
  for (int k = 0; k < 4000; ++k) {
    Vector3 p = k % 4 == 0 ? pts[h(rng) % pts.size()] : Vector3(x(rng), 0.f, z(rng));
    size_t hint = h(rng);
    bot::TrackFrame::Found found;
    size_t firstHint = hint;
    track.Locate(p, firstHint, windows[k % 5], found);
    for (const Again& a : agains) {
      size_t again = static_cast<size_t>(std::max(0L, static_cast<long>(hint) + a.step)), expectedHint = again;
      auto got = track.Relocate(p, again, a.window, found);
      auto want = reference(p, expectedHint, a.window);
      ASSERT_EQ(got.along, want.along) << k << " step " << a.step;
      ASSERT_EQ(got.across, want.across) << k << " step " << a.step;
      ASSERT_EQ(again, expectedHint) << k << " step " << a.step;
    }
  }
  // a frame set to another track keeps nothing of the last one's searches
  std::vector<Vector3> other;
  for (size_t i = 0; i < pts.size(); i += 3) other.push_back(Vector3(pts[i].z, 0.f, 2.f * pts[i].x));
  bot::TrackFrame fresh, reused;
  fresh.Reset(other);
  for (int k = 0; k < 100; ++k) {
    Vector3 p(x(rng), 0.f, z(rng));
    size_t hint = h(rng) % 60, a = hint, b = hint, before = hint;
    float window = windows[k % 5];
    reused.Reset(path);
    reused.Locate(p, before, window);  // the last track's search from the same hint and window
    reused.Reset(other);
    auto got = reused.Locate(p, a, window);
    auto want = fresh.Locate(p, b, window);
    ASSERT_EQ(got.along, want.along) << k;
    ASSERT_EQ(a, b) << k;
  }
}

}  // namespace
