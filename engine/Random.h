// Seeded pseudo-random generator (the PCG library's pcg32) with the three primitive draws the game
// builds on and a capture/restore of its whole state.
#pragma once
#include <cstdint>
#include <vector>

namespace engine {

class Random {
 public:
  explicit Random(int32_t seed);
  // A generator seeded from the clock; inside a world that has a ClockSeedSource enabled, seeded
  // from that source instead, so that a run which must replay (simulator, bots) stays the same.
  static Random FromClock();

  int32_t Next();                     // [0, 2^31 - 1)
  int32_t Next(int32_t a, int32_t b);  // [a, b); a when a >= b (still one draw)
  double NextDouble();                // [0, 1)

  std::vector<uint8_t> SaveState() const;
  // A generator continuing exactly where the saved one stood; an unreadable state is an error.
  static Random RestoreState(const std::vector<uint8_t>& bytes);

  bool operator==(const Random& o) const { return state_ == o.state_ && inc_ == o.inc_; }

 private:
  Random() = default;
  uint32_t NextU32();
  uint64_t state_ = 0;
  uint64_t inc_ = 0;
};

// Per-world stand-in for the clock as a seed source (World::Service<ClockSeedSource>()).
struct ClockSeedSource {
  bool enabled = false;
  int32_t seed = 0;
  int32_t drawn = 0;  // seeds handed out so far
  void Enable(int32_t s) { enabled = true; seed = s; drawn = 0; }
  int32_t NextSeed();
};

}  // namespace engine
