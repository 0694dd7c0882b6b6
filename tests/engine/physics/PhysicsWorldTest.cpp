// Trigger pairs, queries, explosions, gravity and joints against a real Bullet world.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/PhysicsWorld.h"

namespace rw {
namespace {

// Moves real colliders and bodies through a PhysicsWorld in steps of 1/60 s and checks what comes
// out: trigger events, sphere queries, poses and velocities. Recorder is handed to Step and
// collects the trigger events of that step, with an optional callback for tests that change the
// world from inside a handler. Runner is the kinematic side, placed by hand before each step,
// while MakeDebris builds dynamic boxes that the simulation moves. Each test owns its own world,
// so no state passes between tests, but within a test a new pose or switch shows its effect only
// once Step has run.
struct Recorder : TriggerListener {
  struct Event {
    TriggerPhase phase;
    PhysicsCollider* a;
    PhysicsCollider* b;
  };
  std::vector<Event> events;
  std::function<void(TriggerPhase, PhysicsCollider&, PhysicsCollider&)> onEvent;
  void OnTriggerPair(TriggerPhase phase, PhysicsCollider& a, PhysicsCollider& b) override {
    // Recorded before the callback runs, so an event counts even when its handler changes the
    // world. The stored pointers are not kept valid by this list: after a collider is destroyed
    // they may only be left alone, not followed.
    events.push_back({phase, &a, &b});
    if (onEvent) onEvent(phase, a, b);
  }
  int Count(TriggerPhase phase) const {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const auto& e : events) n += e.phase == phase;
    return n;
  }
};

PhysicsShape Box(glm::vec3 size) {
  PhysicsShape s;
  s.kind = PhysicsShape::Kind::Box;
  s.size = size;
  return s;
}

PhysicsShape Sphere(float r) {
  PhysicsShape s;
  s.kind = PhysicsShape::Kind::Sphere;
  s.radius = r;
  return s;
}

PhysicsShape Capsule(float r, float h, int dir) {
  PhysicsShape s;
  s.kind = PhysicsShape::Kind::Capsule;
  s.radius = r;
  s.height = h;
  s.direction = dir;
  return s;
}

// Only the position is filled in; the rotation stays at the default of PhysicsPose.
PhysicsPose At(glm::vec3 p) {
  PhysicsPose pose;
  pose.position = p;
  return pose;
}

// A kinematic runner: a body with one collider, moved by its pose every frame.
struct Runner {
  PhysicsBody* body;
  PhysicsCollider* collider;
  // Body and collider get the same world position before they are joined, so the collider sits
  // centred on its body.
  Runner(PhysicsWorld& w, const PhysicsShape& shape, bool trigger, glm::vec3 at) {
    body = w.CreateBody(At(at), 1.f, true, nullptr);
    collider = w.CreateCollider(shape, trigger, 0, nullptr);
    w.SetColliderPose(*collider, At(at));
    w.AttachCollider(*collider, body);
  }
  // Both poses have to be set: the tests place a kinematic body and its collider separately, and
  // moving one alone would pull them apart. glm::quat takes w first, so (1, 0, 0, 0) means no
  // rotation.
  void MoveTo(PhysicsWorld& w, glm::vec3 p) {
    w.SetBodyPose(*body, p, glm::quat(1, 0, 0, 0));
    w.SetColliderPose(*collider, At(p));
  }
};

void RunAlongZ(PhysicsWorld& w, Runner& r, Recorder& rec, float from, float to, float step) {
  // The step must be positive and shorter than the stretch in which the shapes overlap, or the
  // runner would jump over the gate. A box 1 deep and a gate 0.2 thick overlap while the centres
  // are less than 0.6 apart; going from -5 by 0.3 that gives four positions, about -0.5, -0.2, 0.1
  // and 0.4. The last position is about 4.9, well clear again.
  for (float z = from; z <= to; z += step) {
    r.MoveTo(w, {0, 0, z});
    w.Step(1.f / 60.f, &rec);
  }
}

// One side of each pair has to be a trigger, since the test expects events; either the runner or
// the gate may be it.
struct PassCase {
  std::string name;
  PhysicsShape runnerShape;
  bool runnerIsTrigger;
  PhysicsShape gateShape;
  bool gateIsTrigger;
};

class TriggerPass : public ::testing::TestWithParam<PassCase> {};

TEST_P(TriggerPass, OneEnterAndOneExitPerPass) {
  const PassCase& c = GetParam();
  PhysicsWorld w;
  PhysicsCollider* gate = w.CreateCollider(c.gateShape, c.gateIsTrigger, 0, nullptr);
  w.SetColliderPose(*gate, At({0, 0, 0}));
  Runner runner(w, c.runnerShape, c.runnerIsTrigger, {0, 0, -5});
  Recorder rec;
  RunAlongZ(w, runner, rec, -5.f, 5.f, 0.3f);
  // Exactly two, although the shapes overlap for several steps in a row: staying inside reports
  // nothing.
  ASSERT_EQ(rec.events.size(), 2u);
  EXPECT_EQ(rec.events[0].phase, TriggerPhase::Enter);
  EXPECT_EQ(rec.events[1].phase, TriggerPhase::Exit);
  for (const auto& e : rec.events) {
    // Which collider arrives as a and which as b is not part of the contract, so both orders pass.
    EXPECT_TRUE((e.a == gate && e.b == runner.collider) || (e.b == gate && e.a == runner.collider));
  }
  EXPECT_EQ(w.ActiveTriggerPairs(), 0u);
  // Back again: a second pass is a second pair of events.
  for (float z = 5.f; z >= -5.f; z -= 0.3f) {
    // Written out here because RunAlongZ can only count upwards.
    runner.MoveTo(w, {0, 0, z});
    w.Step(1.f / 60.f, &rec);
  }
  // The recorder was not cleared, so these totals are one from each pass.
  EXPECT_EQ(rec.Count(TriggerPhase::Enter), 2);
  EXPECT_EQ(rec.Count(TriggerPhase::Exit), 2);
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
// The fourth case swaps the roles: the runner is the trigger and the wall is solid.
INSTANTIATE_TEST_SUITE_P(
    Shapes, TriggerPass,
    ::testing::Values(
        PassCase{"BoxThroughBoxGate", Box({1, 1, 1}), false, Box({4, 2, 0.2f}), true},
        PassCase{"SphereThroughBoxGate", Sphere(0.5f), false, Box({4, 2, 0.2f}), true},
        PassCase{"CapsuleThroughSphereGate", Capsule(0.3f, 1.5f, 1), false, Sphere(1.f), true},
        PassCase{"TriggerBodyThroughSolidWall", Box({1, 1, 1}), true, Box({4, 2, 0.2f}), false},
        PassCase{"ZCapsuleThroughBoxGate", Capsule(0.3f, 2.f, 2), false, Box({4, 2, 0.2f}), true}),
    [](const auto& info) { return info.param.name; });

TEST(PhysicsTriggers, DisabledOrBodilessPairsReportNothing) {
  PhysicsWorld w;
  Recorder rec;
  // A disabled trigger on the runner's path.
  PhysicsCollider* off = w.CreateCollider(Box({4, 2, 0.2f}), true, 0, nullptr);
  w.SetColliderPose(*off, At({0, 0, 0}));
  // This gate stands where the gates of TriggerPass stand, so being disabled is the only reason
  // for its silence.
  w.SetColliderEnabled(*off, false);
  // A trigger and a solid collider that overlap but neither has a body.
  PhysicsCollider* water = w.CreateCollider(Box({2, 2, 2}), true, 0, nullptr);
  PhysicsCollider* rock = w.CreateCollider(Sphere(0.5f), false, 0, nullptr);
  // Ten units to the side, out of the runner's reach, so any event from this pair could come only
  // from the two of them.
  w.SetColliderPose(*water, At({10, 0, 0}));
  w.SetColliderPose(*rock, At({10, 0, 0}));
  Runner runner(w, Box({1, 1, 1}), false, {0, 0, -5});
  RunAlongZ(w, runner, rec, -5.f, 5.f, 0.3f);
  EXPECT_TRUE(rec.events.empty());
}

TEST(PhysicsTriggers, CollidersOfOneBodyDoNotTriggerEachOther) {
  PhysicsWorld w;
  Recorder rec;
  Runner runner(w, Box({1, 1, 1}), false, {0, 0, 0});
  // A sphere of radius 1 encloses the unit box, whose corners are about 0.87 from the centre, so
  // the two overlap in every step.
  PhysicsCollider* sensor = w.CreateCollider(Sphere(1.f), true, 0, nullptr);
  w.SetColliderPose(*sensor, At({0, 0, 0}));
  w.AttachCollider(*sensor, runner.body);
  for (int i = 0; i < 5; ++i) w.Step(1.f / 60.f, &rec);
  EXPECT_TRUE(rec.events.empty());
}

TEST(PhysicsTriggers, DisablingInsideEnterHandlerIsSafeAndExitsOnce) {
  PhysicsWorld w;
  // Two gates overlapping the same spot: disabling the runner in the first enter must stop the
  // second enter of the same step.
  PhysicsCollider* g1 = w.CreateCollider(Box({4, 2, 0.5f}), true, 0, nullptr);
  PhysicsCollider* g2 = w.CreateCollider(Box({4, 2, 0.5f}), true, 0, nullptr);
  w.SetColliderPose(*g1, At({0, 0, 0}));
  w.SetColliderPose(*g2, At({0, 0, 0.1f}));
  Runner runner(w, Box({1, 1, 1}), false, {0, 0, -5});
  Recorder rec;
  rec.onEvent = [&](TriggerPhase phase, PhysicsCollider& a, PhysicsCollider& b) {
    if (phase != TriggerPhase::Enter) return;
    // The order within a pair is not fixed, so the handler works out which side is the runner.
    PhysicsCollider& mine = &a == runner.collider ? a : b;
    w.SetColliderEnabled(mine, false);
  };
  // One jump instead of a run, so that both gates are reached in the same step. The runner spans z
  // from -0.5 to 0.5, the gates -0.25 to 0.25 and -0.15 to 0.35.
  runner.MoveTo(w, {0, 0, 0});
  w.Step(1.f / 60.f, &rec);
  ASSERT_EQ(rec.events.size(), 1u);
  EXPECT_EQ(rec.events[0].phase, TriggerPhase::Enter);
  // The disabled collider leaves in the next step, and nothing more follows while it stays off.
  for (int i = 0; i < 5; ++i) w.Step(1.f / 60.f, &rec);
  // One Exit for the one Enter: the second gate never reported an Enter, so it owes no Exit
  // either.
  ASSERT_EQ(rec.events.size(), 2u);
  EXPECT_EQ(rec.events[1].phase, TriggerPhase::Exit);
  // Switched on again while still inside: a fresh enter with one of the gates.
  rec.onEvent = nullptr;
  w.SetColliderEnabled(*runner.collider, true);
  w.Step(1.f / 60.f, &rec);
  // With no handler to cut the step short both gates report: the one Enter from before plus two
  // new ones makes 3.
  EXPECT_EQ(rec.Count(TriggerPhase::Enter), 3);
}

TEST(PhysicsTriggers, DestroyedWhileInsideDropsThePairWithoutExit) {
  PhysicsWorld w;
  PhysicsCollider* gate = w.CreateCollider(Box({4, 2, 1}), true, 0, nullptr);
  w.SetColliderPose(*gate, At({0, 0, 0}));
  // Created already inside the gate; the first step reports an Enter without any movement.
  Runner runner(w, Box({1, 1, 1}), false, {0, 0, 0});
  Recorder rec;
  w.Step(1.f / 60.f, &rec);
  ASSERT_EQ(rec.Count(TriggerPhase::Enter), 1);
  EXPECT_EQ(w.ActiveTriggerPairs(), 1u);
  // From here on gate must not be used. The recorder still holds its address, but the checks below
  // read only phases and counts.
  w.DestroyCollider(gate);
  w.Step(1.f / 60.f, &rec);
  EXPECT_EQ(rec.Count(TriggerPhase::Exit), 0);
  EXPECT_EQ(w.ActiveTriggerPairs(), 0u);
  EXPECT_EQ(w.ColliderCount(), 1u);
}

TEST(PhysicsQueries, OverlapSphereFiltersByLayerAndDistance) {
  PhysicsWorld w;
  PhysicsCollider* near0 = w.CreateCollider(Box({1, 1, 1}), false, 0, nullptr);
  PhysicsCollider* near8 = w.CreateCollider(Sphere(0.5f), true, 8, nullptr);
  PhysicsCollider* far8 = w.CreateCollider(Sphere(0.5f), false, 8, nullptr);
  PhysicsCollider* off8 = w.CreateCollider(Sphere(0.5f), false, 8, nullptr);
  w.SetColliderPose(*near0, At({1, 0, 0}));
  w.SetColliderPose(*near8, At({-1, 0, 0}));
  w.SetColliderPose(*far8, At({10, 0, 0}));
  w.SetColliderPose(*off8, At({0, 1, 0}));
  // Near enough and on layer 8, so only being disabled keeps it out of the results below.
  w.SetColliderEnabled(*off8, false);

  std::vector<PhysicsCollider*> out;
  // The mask has one bit per layer, and all bits set lets every layer through. far8 is 10 away and
  // out of reach.
  EXPECT_EQ(w.OverlapSphere({0, 0, 0}, 2.f, 0xffffffffu, true, out), 2u);
  EXPECT_NE(std::find(out.begin(), out.end(), near0), out.end());
  EXPECT_NE(std::find(out.begin(), out.end(), near8), out.end());

  // Emptied before each query so that a check sees only that query's results.
  out.clear();
  w.OverlapSphere({0, 0, 0}, 2.f, 1u << 8, true, out);
  EXPECT_EQ(out, std::vector<PhysicsCollider*>{near8});

  out.clear();
  // With triggers left out nothing remains: near8 is the only enabled layer 8 collider within
  // reach, and it is a trigger.
  w.OverlapSphere({0, 0, 0}, 2.f, 1u << 8, false, out);
  EXPECT_TRUE(out.empty());

  out.clear();
  w.OverlapSphere({0, 0, 0}, 20.f, 1u << 8, true, out);
  EXPECT_EQ(out.size(), 2u);  // near8 and far8; the disabled one is never found
}

struct Debris {
  PhysicsBody* body;
  PhysicsCollider* collider;
};

// A dynamic cube of side 0.5 with its collider centred on the body. After this the simulation
// moves it, so callers read its place from BodyPose.
Debris MakeDebris(PhysicsWorld& w, glm::vec3 at) {
  Debris d;
  d.body = w.CreateBody(At(at), 1.f, false, nullptr);
  d.collider = w.CreateCollider(Box({0.5f, 0.5f, 0.5f}), false, 0, nullptr);
  w.SetColliderPose(*d.collider, At(at));
  w.AttachCollider(*d.collider, d.body);
  return d;
}

TEST(PhysicsBodies, ExplosionPushesAwayFallsOffAndLifts) {
  PhysicsWorld w;
  // Without gravity any motion must come from the explosion.
  w.SetGravity({0, 0, 0});
  Debris nearer = MakeDebris(w, {-1, 0, 0});
  Debris farther = MakeDebris(w, {3, 0, 0});
  Debris outside = MakeDebris(w, {0, 0, 8});
  const glm::vec3 centre(0, 0, 0);
  // The bodies stand 1, 3 and 8 from the centre, and the radius is 5, so the last one lies outside
  // it.
  for (Debris* d : {&nearer, &farther, &outside})
    w.AddExplosionForce(*d->body, 600.f, centre, 5.f, 0.f);
  w.Step(1.f / 60.f);
  for (int i = 0; i < 10; ++i) w.Step(1.f / 60.f);

  const glm::vec3 vn = w.BodyVelocity(*nearer.body);
  const glm::vec3 vf = w.BodyVelocity(*farther.body);
  EXPECT_LT(vn.x, 0.f);
  EXPECT_GT(vf.x, 0.f);
  EXPECT_GT(glm::length(vn), glm::length(vf) * 1.5f);
  EXPECT_LT(w.BodyPose(*nearer.body).position.x, -1.f);
  EXPECT_GT(w.BodyPose(*farther.body).position.x, 3.f);
  // Compared exactly: with no force and no gravity the body must not move at all, not even
  // slightly.
  EXPECT_EQ(w.BodyPose(*outside.body).position, glm::vec3(0, 0, 8));
  EXPECT_EQ(w.BodyVelocity(*outside.body), glm::vec3(0));

  // The upward modifier lowers the apparent centre: a body level with it is thrown up too.
  Debris lifted = MakeDebris(w, {20, 0, 0});
  // The blast is level with the body and 2 to its left. Seen from a lowered centre the body lies
  // up as well as to the right, hence both signs below.
  w.AddExplosionForce(*lifted.body, 600.f, {18, 0, 0}, 5.f, 1.f);
  w.Step(1.f / 60.f);
  const glm::vec3 vl = w.BodyVelocity(*lifted.body);
  EXPECT_GT(vl.x, 0.f);
  EXPECT_GT(vl.y, 0.f);
}

TEST(PhysicsBodies, GravityDropsDynamicBodiesOntoStaticGround) {
  PhysicsWorld w;
  PhysicsCollider* ground = w.CreateCollider(Box({20, 1, 20}), false, 0, nullptr);
  // The slab is 1 thick, so its top is at y = 0 and a cube of side 0.5 comes to rest with its
  // centre at 0.25.
  w.SetColliderPose(*ground, At({0, -0.5f, 0}));
  Debris box = MakeDebris(w, {0, 3, 0});
  PhysicsBody* kinematic = w.CreateBody(At({5, 3, 0}), 1.f, true, nullptr);
  for (int i = 0; i < 180; ++i) w.Step(1.f / 60.f);
  const float y = w.BodyPose(*box.body).position.y;
  EXPECT_NEAR(y, 0.25f, 0.05f);  // resting on the ground, half its height above it
  EXPECT_EQ(w.BodyPose(*kinematic).position, glm::vec3(5, 3, 0));

  // Its collider follows the body, so queries find it where it landed.
  std::vector<PhysicsCollider*> out;
  w.OverlapSphere({0, 0.25f, 0}, 0.1f, 0xffffffffu, true, out);
  EXPECT_NE(std::find(out.begin(), out.end(), box.collider), out.end());

  // Switching to kinematic stops it where it is.
  w.SetBodyKinematic(*box.body, true);
  // Takes the support away: a body that was still dynamic would now fall, so staying put proves
  // the switch.
  w.SetColliderEnabled(*ground, false);
  for (int i = 0; i < 30; ++i) w.Step(1.f / 60.f);
  EXPECT_NEAR(w.BodyPose(*box.body).position.y, y, 1e-4f);
}

TEST(PhysicsBodies, DynamicBodiesStackAndKinematicOnesPushThem) {
  PhysicsWorld w;
  PhysicsCollider* ground = w.CreateCollider(Box({20, 1, 20}), false, 0, nullptr);
  w.SetColliderPose(*ground, At({0, -0.5f, 0}));
  Debris lower = MakeDebris(w, {0, 0.25f, 0});
  Debris upper = MakeDebris(w, {0, 1.5f, 0});
  for (int i = 0; i < 120; ++i) w.Step(1.f / 60.f);
  // The lower cube fills y from 0 to 0.5, so one resting on it has its centre at 0.75.
  EXPECT_NEAR(w.BodyPose(*upper.body).position.y, 0.75f, 0.05f);
  // A kinematic pusher sweeping along x shoves the stack ahead of it.
  PhysicsBody* pusher = w.CreateBody(At({-3, 0.5f, 0}), 1.f, true, nullptr);
  PhysicsCollider* blade = w.CreateCollider(Box({0.5f, 1, 4}), false, 0, nullptr);
  w.SetColliderPose(*blade, At({-3, 0.5f, 0}));
  w.AttachCollider(*blade, pusher);
  for (int i = 0; i <= 60; ++i) {
    // Both ends are included: i = 0 gives x = -3 and i = 60 gives x = 1. The blade is 0.5 thick,
    // so its front face ends at 1.25, and a cube still in front of it has its centre near 1.5.
    const glm::vec3 p(-3.f + 4.f * static_cast<float>(i) / 60.f, 0.5f, 0.f);
    w.SetBodyPose(*pusher, p, glm::quat(1, 0, 0, 0));
    w.SetColliderPose(*blade, At(p));
    w.Step(1.f / 60.f);
  }
  EXPECT_GT(w.BodyPose(*lower.body).position.x, 1.f);
}

TEST(PhysicsBodies, DynamicBodyTriggersAStaticTrigger) {
  PhysicsWorld w;
  PhysicsCollider* water = w.CreateCollider(Box({4, 1, 4}), true, 0, nullptr);
  w.SetColliderPose(*water, At({0, 0, 0}));
  Debris falling = MakeDebris(w, {0, 3, 0});
  Recorder rec;
  for (int i = 0; i < 120; ++i) w.Step(1.f / 60.f, &rec);
  ASSERT_EQ(rec.events.size(), 2u);  // falls in, falls out through the bottom
  EXPECT_EQ(rec.events[0].phase, TriggerPhase::Enter);
  EXPECT_EQ(rec.events[1].phase, TriggerPhase::Exit);
  // A trigger does not hold the box up, and there is no ground here. Its top has left the water
  // once the centre is below -0.75.
  EXPECT_LT(w.BodyPose(*falling.body).position.y, -1.f);
}

TEST(PhysicsBodies, HingeKeepsTheAnchorTogether) {
  PhysicsWorld w;
  PhysicsBody* root = w.CreateBody(At({0, 5, 0}), 1.f, true, nullptr);
  Debris arm = MakeDebris(w, {1, 5, 0});
  // The anchor is the root's own position and the axis is z, so the arm starts level, 1 to the
  // side, and can swing only in the plane z = 0.
  w.CreateHingeJoint(*root, *arm.body, {0, 5, 0}, {0, 0, 1}, -170.f, 170.f);
  float lowest = 5.f, worstStretch = 0.f;
  for (int i = 0; i < 120; ++i) {
    w.Step(1.f / 60.f);
    const glm::vec3 p = w.BodyPose(*arm.body).position;
    lowest = std::min(lowest, p.y);
    // How far the distance to the anchor strays from its starting length of 1, in either
    // direction.
    worstStretch = std::max(worstStretch, std::abs(glm::length(p - glm::vec3(0, 5, 0)) - 1.f));
    EXPECT_NEAR(p.z, 0.f, 0.01f);
  }
  EXPECT_LT(worstStretch, 0.05f);
  // The lowest point of the circle is y = 4. A body that simply fell would pass this check too, so
  // it counts only together with the stretch limit above.
  EXPECT_LT(lowest, 4.1f);  // it swung down through the bottom instead of falling away
}

}  // namespace
}  // namespace rw
