// Particle emission and simulation.
#include "engine/Particles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/GameObject.h"
#include "engine/Serialize.h"
#include "engine/World.h"

namespace engine {

namespace {
// Runs a particle system on a fixed array whose first count_ entries are the live particles. Awake
// sizes the array and seeds the generator, and Play arms a cycle. Simulate then ages and moves the
// live particles before it emits new ones through Emit, so a newborn first ages on the next call.
// Each random draw advances the one rng_, so the order of draws is part of what a seed replays.
const EnumName<ParticleShape> kShapes[] = {{ParticleShape::Soft, "Soft"}, {ParticleShape::Star, "Star"}, {ParticleShape::Square, "Square"}, {ParticleShape::Coin, "Coin"}, {ParticleShape::Spark, "Spark"}, {ParticleShape::Ring, "Ring"}};
const EnumName<ParticleBlend> kBlends[] = {{ParticleBlend::Alpha, "Alpha"}, {ParticleBlend::Additive, "Additive"}};
const EnumName<ParticleCullingMode> kCullingModes[] = {{ParticleCullingMode::AlwaysSimulate, "AlwaysSimulate"},
                                                       {ParticleCullingMode::PauseWhileNotDrawn, "PauseWhileNotDrawn"}};
}  // namespace

ENGINE_NAMED_ENUM_DEFINE(ParticleShape, kShapes, "particle shape")
ENGINE_NAMED_ENUM_DEFINE(ParticleBlend, kBlends, "particle blend")
ENGINE_NAMED_ENUM_DEFINE(ParticleCullingMode, kCullingModes, "particle culling mode")

namespace {
constexpr int kCapacityLimit = 100000;
constexpr float kGravity = 9.81f;
float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
}  // namespace

void ParticleSystem::Awake() {
  int cap = std::clamp(maxParticles, 0, kCapacityLimit);
  particles_.assign(static_cast<size_t>(cap), Particle{});
  // The multiplier is odd, so under wraparound different instance IDs give different seeds.
  uint32_t seed = randomSeed ? randomSeed : static_cast<uint32_t>(GetInstanceID()) * 2654435761u;
  // NextFloat only shifts and xors, so a zero state would yield zeros forever.
  rng_ = seed ? seed : 1u;
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  // an object switched off takes its particles with it; it starts afresh when switched on again
  playing_ = false;
  Clear();
}

void ParticleSystem::Play() {
  if (playing_) return;
  playing_ = true;
  time_ = 0.f;
  emitDebt_ = 0.f;
  // The burst waits for the next Simulate; Play itself emits nothing.
  burstDue_ = true;
}

void ParticleSystem::Stop() { playing_ = false; }

// Old entries stay in the array, as Emit overwrites every field of a slot it reuses.
void ParticleSystem::Clear() { count_ = 0; }

float ParticleSystem::NextFloat() {
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits fit a float exactly, so the largest result is 16777215/16777216, just below 1.
  return static_cast<float>(rng_ >> 8) / 16777216.f;
}

// Particles beyond the capacity are dropped, not owed to a later step.
void ParticleSystem::Emit(int n) {
  if (n <= 0) return;
  const Transform& t = transform();
  Vector3 origin = t.position();
  Quaternion rot = t.rotation();
  float halfAngle = glm::radians(std::clamp(Finite(spread, 0.f), 0.f, 180.f));
  float speed = Finite(startSpeed, 0.f);
  float life = std::max(0.f, Finite(startLifetime, 0.f));
  for (int i = 0; i < n && count_ < particles_.size(); ++i) {
    // uniform direction inside the cone around local +Z
    float cosMax = std::cos(halfAngle);
    // Equal steps of z cover equal areas of a sphere, which makes the directions uniform. A spread
    // of 90 gives cosMax 0 and z in (0, 1], a hemisphere.
    float z = 1.f - NextFloat() * (1.f - cosMax);
    float phi = NextFloat() * 2.f * std::numbers::pi_v<float>;
    float r = std::sqrt(std::max(0.f, 1.f - z * z));
    Vector3 dir = rot * Vector3(r * std::cos(phi), r * std::sin(phi), z);
    Particle& p = particles_[count_++];
    p.position = origin;
    p.velocity = dir * speed;
    p.age = 0.f;
    p.lifetime = life;
    // the variations draw only when asked for, so plain systems replay as they always did
    if (speedVariation > 0.f) p.velocity *= 1.f - Clamp01(speedVariation) * NextFloat();
    p.sizeScale = sizeVariation > 0.f ? 1.f - Clamp01(sizeVariation) * NextFloat() : 1.f;
    p.tint = palette.empty() ? Color(1.f)
                             : palette[std::min(palette.size() - 1, static_cast<size_t>(NextFloat() * static_cast<float>(palette.size())))];
    if (spinSpeed != 0.f) {
      p.rotation = NextFloat() * 360.f;
      p.spin = (NextFloat() * 2.f - 1.f) * Finite(spinSpeed, 0.f);
    } else {
      p.rotation = 0.f;
      p.spin = 0.f;
    }
    p.color = p.tint * startColor;
    p.size = startSize * p.sizeScale;
  }
}

void ParticleSystem::Simulate(float dt) {
  // Written as a negation so that NaN returns too.
  if (!(dt > 0.f)) return;
  // age and move what is alive; the dead are replaced by the last particle
  Vector3 g(0.f, -kGravity * Finite(gravityModifier, 0.f), 0.f);
  for (size_t i = 0; i < count_;) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The index stays put, because the particle moved in here has yet to be aged.
      p = particles_[--count_];
      continue;
    }
    p.velocity += g * dt;
    p.position += p.velocity * dt;
    p.rotation += p.spin * dt;
    float k = p.lifetime > 0.f ? p.age / p.lifetime : 1.f;
    p.color = p.tint * (startColor + (endColor - startColor) * k);
    p.size = (startSize + (endSize - startSize) * k) * p.sizeScale;
    ++i;
  }
  if (!playing_) return;
  // The floor keeps a zero duration from looping forever below.
  float cycle = std::max(1e-3f, Finite(duration, 1.f));
  float remaining = dt;
  while (playing_ && remaining > 0.f) {
    if (burstDue_) {
      Emit(std::max(0, burstCount));
      burstDue_ = false;
    }
    // Splits dt at cycle ends: with a duration of 1, time_ 0.9 and dt 0.25, it steps 0.1, restarts
    // if looping, then steps 0.15.
    float step = std::min(remaining, cycle - time_);
    emitDebt_ += std::max(0.f, Finite(rateOverTime, 0.f)) * step;
    // a hair of slack so that sums of fixed steps that should be whole are not one short
    int n = static_cast<int>(std::min(emitDebt_ + 1e-4f, static_cast<float>(kCapacityLimit)));
    // The fraction carries over: 10 per second at 0.02 s adds 0.2 a step, so one particle every
    // fifth step.
    emitDebt_ -= static_cast<float>(n);
    Emit(n);
    time_ += step;
    remaining -= step;
    if (time_ >= cycle - 1e-6f) {
      if (looping) {
        time_ = 0.f;
        burstDue_ = true;
      } else {
        playing_ = false;
      }
    }
  }
}

void ParticleSystem::FixedUpdate() {
  // Only this path honours the culling mode; a direct Simulate call still advances.
  if (cullingMode == ParticleCullingMode::PauseWhileNotDrawn && !world()->renderer) return;
  Simulate(world()->time().fixedDeltaTime);
}

ENGINE_COMPONENT(ParticleSystem);

}  // namespace engine
