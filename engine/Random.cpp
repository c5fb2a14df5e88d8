// PCG32 (XSH-RR), written out so that its state can be saved as plain bytes.
#include "engine/Random.h"

#include "engine/World.h"

#include <chrono>
#include <cstring>
#include <stdexcept>

namespace engine {

static constexpr uint64_t kMult = 6364136223846793005ULL;

Random::Random(int32_t seed) {
  // Stream constant fixed; the seed picks the starting point.
  inc_ = (0xda3e39cb94b95bdbULL << 1u) | 1u;
  state_ = 0;
  NextU32();
  state_ += static_cast<uint64_t>(static_cast<uint32_t>(seed)) * 0x9E3779B97F4A7C15ULL + 0x853c49e6748fea9bULL;
  NextU32();
}

int32_t ClockSeedSource::NextSeed() {
  Random r(static_cast<int32_t>(static_cast<uint32_t>(seed) + static_cast<uint32_t>(drawn)));
  drawn = static_cast<int32_t>(static_cast<uint32_t>(drawn) + 1u);
  return r.Next();
}

Random Random::FromClock() {
  if (World* w = World::Current()) {
    auto& source = w->Service<ClockSeedSource>();
    if (source.enabled) return Random(source.NextSeed());
  }
  auto t = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  return Random(static_cast<int32_t>(static_cast<uint64_t>(t) ^ (static_cast<uint64_t>(t) >> 32)));
}

uint32_t Random::NextU32() {
  uint64_t old = state_;
  state_ = old * kMult + inc_;
  uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  uint32_t rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int32_t Random::Next() {
  // Unbiased draw in [0, 2^31 - 1) by rejection.
  for (;;) {
    uint32_t v = NextU32() >> 1;  // [0, 2^31)
    if (v != 0x7FFFFFFFu) return static_cast<int32_t>(v);
  }
}

int32_t Random::Next(int32_t a, int32_t b) {
  if (a >= b) {
    NextU32();
    return a;
  }
  uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(b) - static_cast<int64_t>(a));
  uint64_t v = (static_cast<uint64_t>(NextU32()) * range) >> 32;
  return static_cast<int32_t>(static_cast<int64_t>(a) + static_cast<int64_t>(v));
}

double Random::NextDouble() { return NextU32() * (1.0 / 4294967296.0); }

std::vector<uint8_t> Random::SaveState() const {
  std::vector<uint8_t> out(16);
  std::memcpy(out.data(), &state_, 8);
  std::memcpy(out.data() + 8, &inc_, 8);
  return out;
}

Random Random::RestoreState(const std::vector<uint8_t>& bytes) {
  if (bytes.size() != 16) throw std::invalid_argument("random state must be 16 bytes");
  Random r;
  std::memcpy(&r.state_, bytes.data(), 8);
  std::memcpy(&r.inc_, bytes.data() + 8, 8);
  if ((r.inc_ & 1u) == 0) throw std::invalid_argument("random state is not a saved generator");
  return r;
}

}  // namespace engine
