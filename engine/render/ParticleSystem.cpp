// The particle system component.
#include "engine/render/ParticleSystem.h"

#include <climits>

#include "engine/content/Methods.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/render/ActiveList.h"
#include "engine/render/RenderFields.h"

namespace rw {

// Connects authored emission settings to the simulation the component holds. Loading fills the
// public fields and ApplySettings copies them across; a copied field changed from code has no
// effect on the simulation until that is called again, while the choice of clock is read directly
// by Step. Awake seeds the random numbers, OnEnable may start emission, and Step then advances
// everything with the object's current world matrix.
RW_REGISTER_COMPONENT(ParticleSystem);

void ParticleSystem::Reflect(Fields& f) {
  f("duration", duration);
  f("looping", looping);
  f("playOnAwake", playOnAwake);
  f("startLifetime", startLifetime);
  f("startSpeed", startSpeed);
  f("startSize", startSize);
  f("startColor", startColor);
  f("gravityModifier", gravityModifier);
  f("rateOverTime", rateOverTime);
  f("bursts", bursts);
  f("shape", shape);
  f("shapeAngle", shapeAngle);
  f("shapeRadius", shapeRadius);
  f("sizeOverLifetime", sizeOverLifetime);
  f("colorOverLifetime", colorOverLifetime);
  f("maxParticles", maxParticles);
  // Every slot is allocated up front: a huge count would cost gigabytes for nothing.
  f.Require("maxParticles", maxParticles >= 0 && maxParticles <= kMaxParticleCount,
            "0 to " + std::to_string(kMaxParticleCount) + " particles");
  f("simulationSpace", simulationSpace);
  f("blend", blend);
  f("texture", texture);
  f("useUnscaledTime", useUnscaledTime);
  // Writing leaves the simulation alone; only freshly read values are pushed into it.
  if (f.Reading()) {
    if (maxParticles < 0) f.Context().Fail(f.Pointer() + "/maxParticles", "must not be negative");
    ApplySettings();
  }
}

void ParticleSystem::ReflectMethods(Methods& m) {
  m("Play", [this] { Play(); });
  m("Stop", [this] { Stop(); });
  m("Clear", [this] { Clear(); });
}

void ParticleSystem::ApplySettings() {
  ParticleSettings s;
  s.duration = duration;
  s.looping = looping;
  s.playOnAwake = playOnAwake;
  s.startLifetime = startLifetime;
  s.startSpeed = startSpeed;
  s.startSize = startSize;
  s.startColor = {startColor.r, startColor.g, startColor.b, startColor.a};
  s.gravityModifier = gravityModifier;
  s.rateOverTime = rateOverTime;
  s.bursts = bursts;
  // Matched by name, so the two enums need not share an order; whatever is neither Point nor
  // Sphere becomes Cone.
  s.shape = shape == Shape::Point    ? ParticleSettings::Shape::Point
            : shape == Shape::Sphere ? ParticleSettings::Shape::Sphere
                                     : ParticleSettings::Shape::Cone;
  s.shapeAngle = shapeAngle;
  s.shapeRadius = shapeRadius;
  s.sizeOverLifetime = sizeOverLifetime;
  s.colorOverLifetime = colorOverLifetime;
  s.maxParticles = maxParticles;
  s.worldSpace = simulationSpace == SimulationSpace::World;
  s.blend =
      blend == Blend::Additive ? ParticleSettings::Blend::Additive : ParticleSettings::Blend::Alpha;
  // Configure keeps the clock, the play state and the live particles that still fit, so settings
  // can change in mid-run.
  sim_.Configure(s);
}

void ParticleSystem::Awake() {
  // Seeded from the engine's source so runs with the same seed look the same.
  sim_.SetSeed(uint32_t(Random::Range(1, INT_MAX)));
}

void ParticleSystem::OnEnable() {
  ActiveList<ParticleSystem>::Add(this);
  // Like a freshly made system, one that wakes up again (its object re-activated) starts
  // over when it plays on awake.
  if (playOnAwake && !sim_.IsPlaying()) {
    // Play resets the clock but not the particles, so leftovers of an earlier run have to be
    // cleared first.
    sim_.Stop(true);
    Play();
  }
}

void ParticleSystem::OnDisable() {
  ActiveList<ParticleSystem>::Remove(this);
}

void ParticleSystem::Play() {
  sim_.Play();
}
void ParticleSystem::Stop() {
  sim_.Stop(false);
}
void ParticleSystem::StopAndClear() {
  sim_.Stop(true);
}

void ParticleSystem::Emit(int count) {
  // Works while stopped or with emission switched off, as it goes straight to spawning; the limit
  // of maxParticles still holds.
  sim_.Emit(count, GetTransform().LocalToWorldMatrix());
}

void ParticleSystem::Step(float scaledDelta, float unscaledDelta) {
  sim_.Simulate(useUnscaledTime ? unscaledDelta : scaledDelta, GetTransform().LocalToWorldMatrix());
}

}  // namespace rw
