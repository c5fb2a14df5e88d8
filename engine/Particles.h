// Particle systems: simple particles emitted in a cone along the object's forward axis (a burst
// at the start of each cycle plus a steady rate), moved by their speed and gravity and coloured,
// sized and spun over their life, simulated in the fixed step. Particles live in world space in an
// array sized once when the system is created. The renderer draws them as camera-facing shapes.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

struct Particle {
  Vector3 position{0.f};
  Vector3 velocity{0.f};
  Color color{1.f};
  Color tint{1.f};       // its colour of the palette (white without one)
  float size = 1.f;
  float sizeScale = 1.f;  // its own share of the size, for variety
  float rotation = 0.f;   // degrees, in the screen's plane
  float spin = 0.f;       // degrees per second
  float age = 0.f;
  float lifetime = 1.f;
};

// The picture of one particle: "Soft" (a round glow), "Star", "Square" (confetti), "Coin", "Spark"
// (a short streak), "Ring".
enum class ParticleShape : int32_t { Soft = 0, Star = 1, Square = 2, Coin = 3, Spark = 4, Ring = 5 };
// "Alpha" blends over what is behind; "Additive" adds light (glows, sparks).
enum class ParticleBlend : int32_t { Alpha = 0, Additive = 1 };
// "AlwaysSimulate", or "PauseWhileNotDrawn": while nothing draws the world (as in the headless
// game) the system stands still, emitting nothing and ageing nothing, and goes on from there once
// something draws it; for effects that only a renderer reads.
enum class ParticleCullingMode : int32_t { AlwaysSimulate = 0, PauseWhileNotDrawn = 1 };

class ParticleSystem : public Component {
 public:
  float duration = 5.f;         // seconds of one emission cycle
  bool looping = true;
  bool playOnAwake = true;      // plays whenever the object becomes active
  int burstCount = 0;           // particles at the start of each cycle
  float rateOverTime = 10.f;    // particles per second during the cycle
  float startLifetime = 1.f;    // seconds
  float startSpeed = 5.f;       // units per second
  float spread = 25.f;          // half-angle of the emission cone, degrees
  float gravityModifier = 0.f;  // times 9.81 units per second squared, downwards
  float startSize = 1.f;
  float endSize = 1.f;
  Color startColor{1.f, 1.f, 1.f, 1.f};
  Color endColor{1.f, 1.f, 1.f, 1.f};
  int maxParticles = 1000;      // capacity, fixed when the system is created
  uint32_t randomSeed = 0;      // 0: derived from the object, so each system differs but replays alike
  float speedVariation = 0.f;   // 0..1: each particle's speed is up to this share slower
  float sizeVariation = 0.f;    // 0..1: each particle's size is up to this share smaller
  float spinSpeed = 0.f;        // degrees per second, either way round, at random up to this
  std::vector<Color> palette;   // each particle takes one of these (times its colour over life)
  ParticleShape shape = ParticleShape::Soft;
  ParticleBlend blend = ParticleBlend::Alpha;
  ParticleCullingMode cullingMode = ParticleCullingMode::AlwaysSimulate;

  void Play();   // starts a cycle; nothing when already playing
  void Stop();   // stops emitting; the particles alive finish their lives
  void Clear();  // removes every particle
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_; }
  bool IsAlive() const { return playing_ || count_ > 0; }
  float time() const { return time_; }
  size_t particleCount() const { return count_; }
  std::span<const Particle> particles() const { return {particles_.data(), count_}; }

  // Advances the simulation by `dt` seconds (the fixed step calls it, unless the system is paused
  // by its culling mode).
  void Simulate(float dt);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

  template <class V> void VisitFields(V& v) {
    v("duration", duration);
    v("looping", looping);
    v("playOnAwake", playOnAwake);
    v("burstCount", burstCount);
    v("rateOverTime", rateOverTime);
    v("startLifetime", startLifetime);
    v("startSpeed", startSpeed);
    v("spread", spread);
    v("gravityModifier", gravityModifier);
    v("startSize", startSize);
    v("endSize", endSize);
    v("startColor", startColor);
    v("endColor", endColor);
    v("maxParticles", maxParticles);
    v("randomSeed", randomSeed);
    v("speedVariation", speedVariation);
    v("sizeVariation", sizeVariation);
    v("spinSpeed", spinSpeed);
    v("palette", palette);
    v("shape", shape);
    v("blend", blend);
    v("cullingMode", cullingMode);
  }
  template <class C> static void VisitCalls(C& c) {
    c("Play", &ParticleSystem::Play);
    c("Stop", &ParticleSystem::Stop);
    c("Clear", &ParticleSystem::Clear);
  }

 private:
  void Emit(int n);
  float NextFloat();  // [0, 1)
  std::vector<Particle> particles_;
  size_t count_ = 0;
  bool playing_ = false;
  bool burstDue_ = false;
  float time_ = 0.f;
  float emitDebt_ = 0.f;
  uint32_t rng_ = 1;
};

}  // namespace engine

#include "engine/FieldTraitsFwd.h"
namespace engine {
ENGINE_NAMED_ENUM_TRAITS(ParticleShape)
ENGINE_NAMED_ENUM_TRAITS(ParticleBlend)
ENGINE_NAMED_ENUM_TRAITS(ParticleCullingMode)
}  // namespace engine
