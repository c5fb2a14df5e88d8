// The generator is the PCG library's pcg32 (XSH-RR on 64 bits of state, a chosen stream); its
// state lives here as two plain numbers, so that it is saved and restored as bytes.
#include "engine/Random.h"

#include "engine/World.h"

#include <chrono>
#include <cstring>
#include <stdexcept>

#include <pcg_random.hpp>

namespace engine {

namespace {

constexpr uint64_t kStream = 0xda3e39cb94b95bdbULL;

// pcg32 with its state reachable: set from the saved numbers, stepped, read back.
struct Engine : pcg32 {
  using pcg32::pcg32;  // (start state, stream): the library's seeding
  static Engine At(uint64_t state, uint64_t addend) {
    Engine e;
    e.state_ = state;
    e.inc_ = addend;
    return e;
  }
  uint64_t state() const { return state_; }
  uint64_t addend() const { return inc_; }
};

}  // namespace

Random::Random(int32_t seed) {
  // the stream is fixed; the seed picks the starting point
  Engine e(static_cast<uint64_t>(static_cast<uint32_t>(seed)) * 0x9E3779B97F4A7C15ULL + 0x853c49e6748fea9bULL, kStream);
  state_ = e.state();
  inc_ = e.addend();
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
  Engine e = Engine::At(state_, inc_);
  uint32_t v = e();
  state_ = e.state();
  return v;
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
