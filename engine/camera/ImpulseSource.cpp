// Camera impulses: a small fixed pool of running shakes summed into one offset.
#include "engine/camera/ImpulseSource.h"

#include <array>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/content/Methods.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"

namespace rw {

// GenerateImpulse writes a record into one static pool shared by every source, and Offset sums the
// decaying sines of the records still running. Nothing removes a finished record: it expires when
// game time passes its start plus duration, so `now` must come from the same clock as Time::Now. A
// record copies the source's settings, so later changes to the source do not alter a running
// shake.
RW_REGISTER_COMPONENT(ImpulseSource);

namespace {

struct Impulse {
  // A negative start marks a slot that holds no shake.
  double start = -1.0;
  float duration = 0.0f;
  float amplitude = 0.0f;
  float frequency = 0.0f;
  glm::vec3 direction{0.0f};
  glm::vec3 side{0.0f};
};

// More simultaneous shakes than this are not told apart; the oldest is replaced.
std::array<Impulse, 16>& Pool() {
  static std::array<Impulse, 16> pool;
  return pool;
}

bool Running(const Impulse& i, double now) {
  return i.start >= 0.0 && now >= i.start && now - i.start < double(i.duration);
}

}  // namespace

void ImpulseSource::Reflect(Fields& f) {
  f("amplitude", amplitude);
  f("duration", duration);
  f("frequency", frequency);
  f("direction", direction);
}

void ImpulseSource::ReflectMethods(Methods& m) {
  m("GenerateImpulse", [this] { GenerateImpulse(); });
}

void ImpulseSource::GenerateImpulse(float force) {
  if (duration <= 0.0f || amplitude * force == 0.0f) return;
  double now = Time::Now();
  auto& pool = Pool();
  Impulse* slot = &pool[0];
  for (auto& i : pool) {
    if (!Running(i, now)) {
      slot = &i;
      break;
    }
    // Reached only while every slot so far is running, so a full pool ends on the smallest start.
    if (i.start < slot->start) slot = &i;
  }
  glm::vec3 dir = glm::length(direction) > 1e-6f ? glm::normalize(direction) : glm::vec3(0, -1, 0);
  // The helper axis must not be nearly parallel to dir, or the cross product shrinks toward zero
  // and cannot be normalized. For dir (0, -1, 0) the x axis is used, giving side (0, 0, 1).
  glm::vec3 side =
      glm::cross(dir, std::abs(dir.y) > 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0));
  *slot = {now, duration, amplitude * force, frequency, dir, glm::normalize(side)};
}

glm::vec3 ImpulseSource::Offset(double now) {
  glm::vec3 sum(0.0f);
  const float twoPi = glm::two_pi<float>();
  for (const auto& i : Pool()) {
    if (!Running(i, now)) continue;
    float age = float(now - i.start);
    // Running keeps age below duration, so fade stays above 0; halfway through it is 0.5 and the
    // envelope 0.25.
    float fade = 1.0f - age / i.duration;
    float envelope = fade * fade;
    sum += i.direction * (i.amplitude * envelope * std::sin(twoPi * i.frequency * age));
    sum += i.side *
           (0.5f * i.amplitude * envelope * std::sin(twoPi * i.frequency * 0.73f * age + 1.3f));
  }
  return sum;
}

int ImpulseSource::ActiveCount(double now) {
  int n = 0;
  for (const auto& i : Pool()) n += Running(i, now) ? 1 : 0;
  return n;
}

void ImpulseSource::ClearAll() {
  Pool().fill(Impulse{});
}

}  // namespace rw
