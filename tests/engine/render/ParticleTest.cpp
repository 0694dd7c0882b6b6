// The particle simulation: emission, bursts, lifetimes, Play/Stop and emission switches.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/ParticleSim.h"

namespace rw {
namespace {

// Drives the particle simulation in small fixed steps and checks live counts, particle state and
// playing state against values worked out by hand. Rate builds settings whose minimum and maximum
// lifetime are equal, so counts can be predicted, and the tests adjust those settings before
// constructing a sim. Advance then moves the sim forward; Play or Emit comes first, since with a
// zero rate and no bursts only Emit adds particles.
ParticleSettings Rate(float rate, float lifetime = 1.0f) {
  ParticleSettings s;
  s.rateOverTime = rate;
  s.startLifetime = {lifetime, lifetime};
  s.duration = 10.0f;
  return s;
}

void Advance(ParticleSim& sim, float seconds, float dt = 0.01f) {
  for (float t = 0; t < seconds - 1e-4f; t += dt) sim.Simulate(dt);
}

TEST(ParticleSimTest, EmissionRateBurstsAndLifetime) {
  struct Case {
    const char* what;
    ParticleSettings settings;
    float seconds;
    // Steady emission levels off at rate times the shorter of run time and lifetime: 100 per
    // second living 0.5 s gives 50, even after 2 s.
    int expected;
  } cases[] = {
      {"rate over time", Rate(50, 5), 1.0f, 50},
      {"lifetime caps the live count", Rate(100, 0.5f), 2.0f, 50},
      {"a burst at zero",
       [] {
         auto s = Rate(0);
         s.bursts = {{0.0f, 30}};
         return s;
       }(),
       0.1f, 30},
      {"a later burst",
       [] {
         auto s = Rate(0, 5);
         s.bursts = {{0.5f, 7}};
         return s;
       }(),
       1.0f, 7},
      {"max particles",
       [] {
         auto s = Rate(1000, 5);
         s.maxParticles = 20;
         return s;
       }(),
       1.0f, 20},
  };
  for (const Case& c : cases) {
    ParticleSim sim(c.settings);
    sim.Play();
    Advance(sim, c.seconds);
    EXPECT_NEAR(sim.ParticleCount(), c.expected, 1) << c.what;
  }
}

TEST(ParticleSimTest, StopLetsParticlesFinishAndPlayRestarts) {
  ParticleSim sim(Rate(100, 0.5f));
  sim.Play();
  Advance(sim, 0.3f);
  int alive = sim.ParticleCount();
  ASSERT_GT(alive, 20);
  sim.Stop();
  EXPECT_FALSE(sim.IsPlaying());
  Advance(sim, 0.1f);
  EXPECT_GT(sim.ParticleCount(), 0) << "particles already alive finish their lives";
  EXPECT_LE(sim.ParticleCount(), alive);
  // With the 0.1 s above, 0.6 s have passed since Stop, longer than the 0.5 s lifetime, so even
  // the youngest particle is gone.
  Advance(sim, 0.5f);
  EXPECT_EQ(sim.ParticleCount(), 0);
  EXPECT_FALSE(sim.IsAlive());
  sim.Play();
  EXPECT_TRUE(sim.IsPlaying());
  EXPECT_FLOAT_EQ(sim.Time(), 0.0f) << "a stopped system restarts from the beginning";
  Advance(sim, 0.2f);
  EXPECT_GT(sim.ParticleCount(), 10);
  float t = sim.Time();
  sim.Play();
  EXPECT_FLOAT_EQ(sim.Time(), t) << "Play on a playing system changes nothing";
}

TEST(ParticleSimTest, EmissionSwitchAndMultiplier) {
  ParticleSim sim(Rate(100, 5));
  sim.Play();
  sim.SetEmissionEnabled(false);
  Advance(sim, 0.5f);
  EXPECT_EQ(sim.ParticleCount(), 0);
  EXPECT_TRUE(sim.IsPlaying()) << "emission off does not stop the system";
  sim.SetEmissionEnabled(true);
  sim.SetRateMultiplier(0.5f);
  Advance(sim, 1.0f);
  // 100 per second halved over one second gives 50; a backlog from the disabled half second would
  // push the count higher.
  EXPECT_NEAR(sim.ParticleCount(), 50, 1);
}

TEST(ParticleSimTest, GravitySizeAndColourOverLife) {
  ParticleSettings s = Rate(0, 1.0f);
  s.startSpeed = {0, 0};
  s.gravityModifier = 1.0f;
  s.shape = ParticleSettings::Shape::Point;
  s.sizeOverLifetime.keys = {{0, 1}, {1, 0}};
  s.colorOverLifetime.keys = {{0, glm::vec4(1)}, {1, glm::vec4(1, 1, 1, 0)}};
  ParticleSim sim(s);
  sim.Emit(1);
  Advance(sim, 0.5f);
  ASSERT_EQ(sim.ParticleCount(), 1);
  const Particle& p = sim.Particles()[0];
  // Half a second of free fall is about 1.23 units; the tolerance leaves room for the error of
  // stepping at 0.01 s.
  EXPECT_NEAR(p.position.y, -0.5f * 9.81f * 0.25f, 0.05f);
  EXPECT_NEAR(p.size, 0.5f, 0.02f);
  EXPECT_NEAR(p.color.a, 0.5f, 0.02f);
}

TEST(ParticleSimTest, WorldSpaceParticlesStayWhenTheEmitterMoves) {
  ParticleSettings s = Rate(0, 5);
  s.startSpeed = {0, 0};
  s.shape = ParticleSettings::Shape::Point;
  s.worldSpace = true;
  ParticleSim sim(s);
  glm::mat4 at = glm::translate(glm::mat4(1.0f), glm::vec3(3, 0, 0));
  sim.Emit(1, at);
  sim.Simulate(0.1f, glm::translate(glm::mat4(1.0f), glm::vec3(-5, 0, 0)));
  EXPECT_NEAR(sim.Particles()[0].position.x, 3.0f, 1e-5f);
}

TEST(ParticleSimTest, NonLoopingSystemEndsAfterItsDuration) {
  ParticleSettings s = Rate(10, 0.2f);
  s.duration = 0.5f;
  s.looping = false;
  ParticleSim sim(s);
  sim.Play();
  Advance(sim, 0.6f);
  EXPECT_FALSE(sim.IsPlaying());
  // Particles born right up to 0.5 s are dead by 0.7 s, and this reaches 0.9 s.
  Advance(sim, 0.3f);
  EXPECT_FALSE(sim.IsAlive());
}

}  // namespace
}  // namespace rw
