// Particle systems: simple particles emitted in a cone along the object's forward axis (a burst
// at the start of each cycle plus a steady rate), moved by their speed and gravity and coloured
// and sized over their life, simulated in the fixed step. Particles live in world space in an
// array sized once when the system is created.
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
  float size = 1.f;
  float age = 0.f;
  float lifetime = 1.f;
};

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

  void Play();   // starts a cycle; nothing when already playing
  void Stop();   // stops emitting; the particles alive finish their lives
  void Clear();  // removes every particle
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_; }
  bool IsAlive() const { return playing_ || count_ > 0; }
  float time() const { return time_; }
  size_t particleCount() const { return count_; }
  std::span<const Particle> particles() const { return {particles_.data(), count_}; }

  // Advances the simulation by `dt` seconds (the fixed step calls it).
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
