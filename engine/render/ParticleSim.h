// CPU particle simulation: emission, bursts, lifetime, speed, size and colour over life, gravity.
// Pure state, no GL: it runs the same with or without a window.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <glm/vec4.hpp>

namespace rw {

struct MinMax {
  float min = 1.0f;
  float max = 1.0f;
};

// Piecewise-linear curve over normalised life 0..1. No keys means constant 1.
struct Curve {
  struct Key {
    float time;
    float value;
  };
  std::vector<Key> keys;
  float Evaluate(float t) const;
};

// Piecewise-linear colour over normalised life. No keys means white, opaque.
struct Gradient {
  struct Key {
    float time;
    glm::vec4 color;
  };
  std::vector<Key> keys;
  glm::vec4 Evaluate(float t) const;
};

struct ParticleBurst {
  float time = 0.0f;
  int count = 10;
};

struct ParticleSettings {
  enum class Shape { Point, Sphere, Cone };
  enum class Blend { Alpha, Additive };

  float duration = 5.0f;
  bool looping = true;
  bool playOnAwake = true;
  MinMax startLifetime{5.0f, 5.0f};
  MinMax startSpeed{5.0f, 5.0f};
  MinMax startSize{1.0f, 1.0f};
  glm::vec4 startColor{1.0f};
  // Multiplies the standard gravity of 9.81 downward.
  float gravityModifier = 0.0f;
  float rateOverTime = 10.0f;
  std::vector<ParticleBurst> bursts;
  Shape shape = Shape::Cone;
  float shapeAngle = 25.0f;  // degrees, cone only
  float shapeRadius = 1.0f;
  Curve sizeOverLifetime;
  Gradient colorOverLifetime;
  int maxParticles = 1000;
  // World-space particles stay where they were born when the emitter moves.
  bool worldSpace = false;
  Blend blend = Blend::Alpha;
};

struct Particle {
  glm::vec3 position{0.0f};
  glm::vec3 velocity{0.0f};
  float age = 0.0f;
  float lifetime = 1.0f;
  float startSize = 1.0f;
  glm::vec4 startColor{1.0f};
  // Current look, updated by Simulate.
  float size = 1.0f;
  glm::vec4 color{1.0f};
};

class ParticleSim {
 public:
  ParticleSim() { Configure(ParticleSettings{}); }
  explicit ParticleSim(const ParticleSettings& settings) { Configure(settings); }

  // Replaces the settings; keeps live particles up to the new maximum.
  void Configure(const ParticleSettings& settings);
  const ParticleSettings& Settings() const { return settings_; }

  // Starts emitting; a stopped system starts again from time 0. A playing one is left alone.
  void Play();
  // Stops emitting; live particles finish their lives. With clear they vanish at once.
  void Stop(bool clear = false);
  void Clear() { count_ = 0; }
  // Spawns count particles at once, whether playing or not.
  void Emit(int count, const glm::mat4& emitterToWorld = glm::mat4(1.0f));

  void SetEmissionEnabled(bool on) { emissionEnabled_ = on; }
  bool EmissionEnabled() const { return emissionEnabled_; }
  void SetRateMultiplier(float m) { rateMultiplier_ = m; }
  float RateMultiplier() const { return rateMultiplier_; }
  void SetSeed(uint32_t seed) { rng_ = seed ? seed : 1u; }

  // Advances by dt seconds; emitterToWorld places new particles (and all of them when the
  // system simulates in local space, which the renderer applies at draw time).
  void Simulate(float dt, const glm::mat4& emitterToWorld = glm::mat4(1.0f));

  bool IsPlaying() const { return playing_; }
  bool IsEmitting() const { return playing_ && emissionEnabled_; }
  // Playing or still has particles.
  bool IsAlive() const { return playing_ || count_ > 0; }
  int ParticleCount() const { return count_; }
  float Time() const { return time_; }
  const Particle* Particles() const { return particles_.data(); }

 private:
  float Random01();
  float Range(const MinMax& r) { return r.min + (r.max - r.min) * Random01(); }
  void Spawn(const glm::mat4& emitterToWorld);
  void EmitBurstsBetween(float from, float to, const glm::mat4& emitterToWorld);

  ParticleSettings settings_;
  std::vector<Particle> particles_;
  int count_ = 0;
  float time_ = 0.0f;
  float emitAccumulator_ = 0.0f;
  float rateMultiplier_ = 1.0f;
  bool playing_ = false;
  bool emissionEnabled_ = true;
  bool burstsPrimed_ = false;
  uint32_t rng_ = 0x9E3779B9u;
};

}  // namespace rw
