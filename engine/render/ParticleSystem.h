// The particle system component: authored emission settings over a CPU simulation that keeps
// running without a window; drawn as billboards by the render system.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/ParticleSim.h"
#include "engine/render/Texture.h"

namespace rw {

class ParticleSystem : public Component {
 public:
  enum class Shape { Point, Sphere, Cone };
  enum class SimulationSpace { Local, World };
  enum class Blend { Alpha, Additive };

  float duration = 5.0f;
  bool looping = true;
  bool playOnAwake = true;
  MinMax startLifetime{5.0f, 5.0f};
  MinMax startSpeed{5.0f, 5.0f};
  MinMax startSize{1.0f, 1.0f};
  Color startColor;
  float gravityModifier = 0.0f;
  float rateOverTime = 10.0f;
  std::vector<ParticleBurst> bursts;
  Shape shape = Shape::Cone;
  float shapeAngle = 25.0f;
  float shapeRadius = 1.0f;
  Curve sizeOverLifetime;
  Gradient colorOverLifetime;
  int maxParticles = 1000;
  static constexpr int kMaxParticleCount = 100000;
  SimulationSpace simulationSpace = SimulationSpace::Local;
  Blend blend = Blend::Alpha;
  std::shared_ptr<Texture> texture;
  bool useUnscaledTime = false;

  void Reflect(Fields& f) override;
  void ReflectMethods(Methods& m) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Starts emitting; a stopped system restarts from its beginning. Playing: nothing happens.
  void Play();
  // Stops emitting; the particles alive finish their lives.
  void Stop();
  // Stops and removes every particle at once.
  void StopAndClear();
  void Clear() { sim_.Clear(); }
  void Emit(int count);

  bool IsPlaying() const { return sim_.IsPlaying(); }
  bool IsEmitting() const { return sim_.IsEmitting(); }
  bool IsAlive() const { return sim_.IsAlive(); }
  int ParticleCount() const { return sim_.ParticleCount(); }

  // The emission module's switch: off stops new particles without stopping the system.
  bool EmissionEnabled() const { return sim_.EmissionEnabled(); }
  void SetEmissionEnabled(bool on) { sim_.SetEmissionEnabled(on); }
  float RateOverTimeMultiplier() const { return sim_.RateMultiplier(); }
  void SetRateOverTimeMultiplier(float m) { sim_.SetRateMultiplier(m); }

  // Pushes edited public settings into the simulation (authored loading does it by itself).
  void ApplySettings();
  // Advances the simulation; called by the render system once per frame.
  void Step(float scaledDelta, float unscaledDelta);
  const ParticleSim& Simulation() const { return sim_; }

 private:
  ParticleSim sim_;
};

}  // namespace rw

RW_ENUM_NAMES(rw::ParticleSystem::Shape, "Point", "Sphere", "Cone");
RW_ENUM_NAMES(rw::ParticleSystem::SimulationSpace, "Local", "World");
RW_ENUM_NAMES(rw::ParticleSystem::Blend, "Alpha", "Additive");
