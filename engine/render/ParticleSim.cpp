// Particle emission and integration.
#include "engine/render/ParticleSim.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>

namespace rw {

// Advances a pool of particles whose first count_ slots are alive, then emits new ones along a
// play clock. Simulate works in that order: it ages, moves and recolours the living, then walks
// the clock through the step, where bursts and continuous emission both end in Spawn. A stopped
// system keeps moving its live particles, since only the emission half depends on playing_. The
// curve and gradient lookups turn a particle's age into its size and colour.
float Curve::Evaluate(float t) const {
  if (keys.empty()) return 1.0f;
  if (t <= keys.front().time) return keys.front().value;
  // Keys must be in ascending time. With keys (0, 0), (0.5, 1), (1, 0) and t = 0.75, the third key
  // is the first at or after t, k is 0.5 and the result 0.5.
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      const Key& a = keys[i - 1];
      const Key& b = keys[i];
      float span = b.time - a.time;
      float k = span > 1e-6f ? (t - a.time) / span : 1.0f;
      return a.value + (b.value - a.value) * k;
    }
  }
  return keys.back().value;
}

glm::vec4 Gradient::Evaluate(float t) const {
  if (keys.empty()) return glm::vec4(1.0f);
  if (t <= keys.front().time) return keys.front().color;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      const Key& a = keys[i - 1];
      const Key& b = keys[i];
      float span = b.time - a.time;
      float k = span > 1e-6f ? (t - a.time) / span : 1.0f;
      return a.color + (b.color - a.color) * k;
    }
  }
  return keys.back().color;
}

void ParticleSim::Configure(const ParticleSettings& settings) {
  settings_ = settings;
  settings_.maxParticles = std::max(0, settings_.maxParticles);
  // Resizing may move the pool, so a pointer from Particles() does not outlast this call.
  particles_.resize(size_t(settings_.maxParticles));
  count_ = std::min(count_, settings_.maxParticles);
}

void ParticleSim::Play() {
  if (playing_) return;
  playing_ = true;
  time_ = 0.0f;
  emitAccumulator_ = 0.0f;
  // Bursts at time 0 fire on the first Simulate step, which covers [0, dt].
  burstsPrimed_ = true;
}

void ParticleSim::Stop(bool clear) {
  playing_ = false;
  if (clear) count_ = 0;
}

float ParticleSim::Random01() {
  // xorshift32: cheap, allocation-free and reproducible per system.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits fit a float exactly, so the result stays below 1 and cannot round up to it.
  return float(rng_ >> 8) / float(1u << 24);
}

void ParticleSim::Spawn(const glm::mat4& emitterToWorld) {
  if (count_ >= settings_.maxParticles) return;
  Particle& p = particles_[size_t(count_++)];
  glm::vec3 dir(0, 0, 1);
  glm::vec3 pos(0.0f);
  float twoPi = glm::two_pi<float>();
  switch (settings_.shape) {
    case ParticleSettings::Shape::Point:
      break;
    case ParticleSettings::Shape::Sphere: {
      float z = Random01() * 2.0f - 1.0f;
      float a = Random01() * twoPi;
      float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
      dir = {r * std::cos(a), r * std::sin(a), z};
      // The cube root spreads points evenly through the volume: a draw of 0.125 lands at half the
      // radius, which encloses an eighth of the sphere.
      pos = dir * settings_.shapeRadius * std::cbrt(Random01());
      break;
    }
    case ParticleSettings::Shape::Cone: {
      // Emits along +Z from a disc of shapeRadius, spreading by up to shapeAngle.
      float a = Random01() * twoPi;
      float r = std::sqrt(Random01());
      glm::vec2 disc(std::cos(a) * r, std::sin(a) * r);
      pos = glm::vec3(disc * settings_.shapeRadius, 0.0f);
      float spread = std::tan(glm::radians(std::clamp(settings_.shapeAngle, 0.0f, 89.0f)));
      // The same disc point sets place and direction, so the centre goes straight and the rim
      // leans out fully; at 45 degrees and r = 0.5 the lean is atan(0.5), about 27 degrees.
      dir = glm::normalize(glm::vec3(disc * spread, 1.0f));
      break;
    }
  }
  float speed = Range(settings_.startSpeed);
  glm::vec3 velocity = dir * speed;
  if (settings_.worldSpace) {
    pos = glm::vec3(emitterToWorld * glm::vec4(pos, 1.0f));
    velocity = glm::vec3(emitterToWorld * glm::vec4(velocity, 0.0f));
  }
  p.position = pos;
  p.velocity = velocity;
  p.age = 0.0f;
  // Simulate divides by the lifetime, so it must stay above zero.
  p.lifetime = std::max(1e-3f, Range(settings_.startLifetime));
  p.startSize = Range(settings_.startSize);
  p.startColor = settings_.startColor;
  p.size = p.startSize * settings_.sizeOverLifetime.Evaluate(0.0f);
  p.color = p.startColor * settings_.colorOverLifetime.Evaluate(0.0f);
}

void ParticleSim::Emit(int count, const glm::mat4& emitterToWorld) {
  for (int i = 0; i < count; ++i) Spawn(emitterToWorld);
}

void ParticleSim::EmitBurstsBetween(float from, float to, const glm::mat4& emitterToWorld) {
  for (const auto& burst : settings_.bursts) {
    // The window is open at from, so a burst on the border of two steps fires once. That would
    // skip one at time 0, which burstsPrimed_ lets through.
    bool atStart = burstsPrimed_ && burst.time <= 0.0f && from <= 0.0f;
    if (atStart || (burst.time > from && burst.time <= to)) Emit(burst.count, emitterToWorld);
  }
  burstsPrimed_ = false;
}

void ParticleSim::Simulate(float dt, const glm::mat4& emitterToWorld) {
  if (dt < 0.0f) dt = 0.0f;
  // Age and move the live particles; dead ones are replaced by the last one.
  glm::vec3 gravity(0.0f, -9.81f * settings_.gravityModifier, 0.0f);
  if (!settings_.worldSpace) {
    // Local-space particles fall along world down expressed in the emitter's frame.
    glm::mat4 inv = glm::inverse(emitterToWorld);
    gravity = glm::vec3(inv * glm::vec4(gravity, 0.0f));
  }
  for (int i = 0; i < count_;) {
    Particle& p = particles_[size_t(i)];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // i stays put so that the particle moved into this slot is updated too.
      p = particles_[size_t(--count_)];
      continue;
    }
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    float life = p.age / p.lifetime;
    p.size = p.startSize * settings_.sizeOverLifetime.Evaluate(life);
    p.color = p.startColor * settings_.colorOverLifetime.Evaluate(life);
    ++i;
  }
  if (!playing_) return;

  // Emission, possibly across the end of a loop.
  float remaining = dt;
  // At time_ 4.9 of a 5-second loop, a dt of 0.3 runs as 0.1 to the end and 0.2 from the start.
  while (playing_) {
    float step = remaining;
    bool wraps = time_ + step >= settings_.duration;
    if (wraps) step = std::max(0.0f, settings_.duration - time_);
    if (emissionEnabled_) {
      EmitBurstsBetween(time_, time_ + step, emitterToWorld);
      emitAccumulator_ += settings_.rateOverTime * rateMultiplier_ * step;
      int n = int(emitAccumulator_);
      // The fraction carries over: 10 a second at 60 frames adds about 0.17 a frame, so roughly
      // one particle every sixth frame.
      emitAccumulator_ -= float(n);
      Emit(n, emitterToWorld);
    } else {
      burstsPrimed_ = false;
    }
    time_ += step;
    remaining -= step;
    if (!wraps) break;
    if (!settings_.looping) {
      playing_ = false;
      break;
    }
    time_ = 0.0f;
    burstsPrimed_ = true;
    // A looping duration of zero would wrap without using up any time, so it leaves after one
    // pass.
    if (remaining <= 0.0f || settings_.duration <= 0.0f) break;
  }
}

}  // namespace rw
