// Vector, curve, projectile, layer-mask and list helpers.
#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/utils/Bezier.h"
#include "game/utils/ColliderUtils.h"
#include "game/utils/LayerMaskUtils.h"
#include "game/utils/ListUtils.h"
#include "game/utils/NavMeshUtils.h"
#include "game/utils/ProjectileUtils.h"
#include "game/utils/VectorUtils.h"

namespace rw::game {
namespace {

// Checks the stateless math helpers mostly through tables of inputs and expected results, each
// failure naming its case. Tests that draw random numbers seed the shared generator first, so
// their draws repeat from run to run. Gravity, the current nav mesh and the current scene are
// process-wide as well, so the tests that set them also set them again before they end. The
// projectile tests check a launch by flying it to the target or by comparing it with a rotation
// built another way.
constexpr float kPi = 3.14159265f;

void ExpectNear(glm::vec2 actual, glm::vec2 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
}

// A tolerance of 0 passes only when the components are exactly equal.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

TEST(VectorUtils, AnglesOfVectors) {
  struct Case {
    glm::vec2 v;
    float rad;
  };
  // A zero vector has angle 0 whatever the signs of its zeros. Plain atan2 would give -pi for (-0,
  // -0) and pi for x = -0, y = 0, so the last two rows pin that case down.
  const Case cases[] = {{{1, 0}, 0},         {{0, 2}, kPi / 2},   {{-3, 0}, kPi},
                        {{1, 1}, kPi / 4},   {{0, -1}, -kPi / 2}, {{0, 0}, 0},
                        {{-0.0f, -0.0f}, 0}, {{-0.0f, 0}, 0}};
  for (const Case& c : cases) {
    EXPECT_NEAR(VectorUtils::GetRad(c.v), c.rad, 1e-6f) << c.v.x << "," << c.v.y;
    EXPECT_NEAR(VectorUtils::GetDeg(c.v), c.rad * 57.29578f, 1e-4f) << c.v.x << "," << c.v.y;
  }
}

TEST(VectorUtils, MagnitudeAndDirectionSetters) {
  struct Case {
    const char* what;
    glm::vec2 v;
    void (*op)(glm::vec2&);
    glm::vec2 expected;
  };
  // (3, 4) has length 5, which makes the results easy to follow: ClampMag to 2 scales by 2/5 to
  // (1.2, 1.6), and a limit of -2 scales by -2/5, turning the vector round. SetMag on a zero
  // vector points it along +x. SetRad and SetDeg keep the length, so zero stays zero, while
  // SetRadMag ignores the old vector altogether.
  const Case cases[] = {
      {"SetMag zero", {0, 0}, [](glm::vec2& v) { VectorUtils::SetMag(v, 3); }, {3, 0}},
      {"SetMag -zero", {-0.0f, -0.0f}, [](glm::vec2& v) { VectorUtils::SetMag(v, 2); }, {2, 0}},
      {"SetMag", {3, 4}, [](glm::vec2& v) { VectorUtils::SetMag(v, 10); }, {6, 8}},
      {"ClampMag longer", {3, 4}, [](glm::vec2& v) { VectorUtils::ClampMag(v, 10); }, {3, 4}},
      {"ClampMag equal", {3, 4}, [](glm::vec2& v) { VectorUtils::ClampMag(v, 5); }, {3, 4}},
      {"ClampMag shorter", {3, 4}, [](glm::vec2& v) { VectorUtils::ClampMag(v, 2); }, {1.2f, 1.6f}},
      {"ClampMag zero", {3, 4}, [](glm::vec2& v) { VectorUtils::ClampMag(v, 0); }, {0, 0}},
      {"ClampMag negative",
       {3, 4},
       [](glm::vec2& v) { VectorUtils::ClampMag(v, -2); },
       {-1.2f, -1.6f}},
      {"SetRad", {3, 4}, [](glm::vec2& v) { VectorUtils::SetRad(v, kPi / 2); }, {0, 5}},
      {"SetDeg", {3, 4}, [](glm::vec2& v) { VectorUtils::SetDeg(v, 180); }, {-5, 0}},
      {"SetDeg zero vector", {0, 0}, [](glm::vec2& v) { VectorUtils::SetDeg(v, 90); }, {0, 0}},
      {"SetRadMag", {9, 9}, [](glm::vec2& v) { VectorUtils::SetRadMag(v, kPi, 2); }, {-2, 0}},
  };
  for (const Case& c : cases) {
    // The helpers change their argument in place, so each case works on a copy of the constant
    // row.
    glm::vec2 v = c.v;
    c.op(v);
    ExpectNear(v, c.expected, c.what);
  }
}

TEST(VectorUtils, RangesAsPercent) {
  const glm::vec2 range(2, 6);
  // PercentOf is (value - x) / (y - x), here (4 - 2) / 4 = 0.5.
  EXPECT_FLOAT_EQ(VectorUtils::PercentOf(range, 4), 0.5f);
  EXPECT_FLOAT_EQ(VectorUtils::PercentOf(range, 8), 1.5f);  // not clamped
  EXPECT_FLOAT_EQ(VectorUtils::PercentOf(range, 0), -0.5f);
  // PercentBy goes the other way: 2 + 0.25 * 4 = 3. It is not clamped either, so 2.0 gives 10.
  EXPECT_FLOAT_EQ(VectorUtils::PercentBy(range, 0.25f), 3.0f);
  EXPECT_FLOAT_EQ(VectorUtils::PercentBy(range, 2.0f), 10.0f);
  // An empty range divides by zero: 1 / 0 is infinite and 0 / 0 is NaN, so callers must rule out
  // equal ends themselves.
  EXPECT_TRUE(std::isinf(VectorUtils::PercentOf({3, 3}, 4)));
  EXPECT_TRUE(std::isnan(VectorUtils::PercentOf({3, 3}, 3)));
}

TEST(VectorUtils, RandomDrawsCoverTheWholeInclusiveRange) {
  rw::Random::Seed(11);
  const int kMax = std::numeric_limits<int>::max();
  struct Case {
    glm::ivec2 range;
    std::set<int> expected;
  };
  // Both ends can be drawn and may come in either order. The last row guards the top of the int
  // range, where adding one to the upper end to make it inclusive would overflow.
  const Case cases[] = {{{3, 5}, {3, 4, 5}},
                        {{5, 3}, {3, 4, 5}},
                        {{7, 7}, {7}},
                        {{-1, 0}, {-1, 0}},
                        {{kMax - 1, kMax}, {kMax - 1, kMax}}};
  for (const Case& c : cases) {
    std::set<int> seen;
    // With at most three values to find, 200 draws miss one only with a vanishing chance, and the
    // fixed seed keeps the outcome the same on every run.
    for (int i = 0; i < 200; ++i) seen.insert(VectorUtils::Random(c.range));
    EXPECT_EQ(seen, c.expected) << c.range.x << ".." << c.range.y;
  }
  for (glm::vec2 range : {glm::vec2(1, 2), glm::vec2(2, 1), glm::vec2(-0.5f, 0.5f)}) {
    float lo = std::min(range.x, range.y), hi = std::max(range.x, range.y);
    // The extremes start at the opposite ends, so the first draw replaces them.
    float seenMin = hi, seenMax = lo;
    for (int i = 0; i < 2000; ++i) {
      float r = VectorUtils::Random(range);
      ASSERT_GE(r, lo);
      ASSERT_LE(r, hi);
      seenMin = std::min(seenMin, r);
      seenMax = std::max(seenMax, r);
    }
    // Each range is 1 wide, so about 20 of 2000 even draws should fall within 0.01 of either end.
    EXPECT_LT(seenMin, lo + 0.01f);
    EXPECT_GT(seenMax, hi - 0.01f);
  }
  EXPECT_EQ(VectorUtils::Random(glm::vec2(4, 4)), 4.0f);
}

TEST(Bezier, QuadPassesItsEndsAndRunsOnBeyondThem) {
  const glm::vec3 p0(0, 0, 0), p1(1, 2, 0), p2(2, 0, 4);
  // The curve must meet its end points exactly, hence the zero tolerance here and at t = 1.
  ExpectNear(Bezier::Quad(p0, p1, p2, 0), p0, 0, "t=0");
  ExpectNear(Bezier::Quad(p0, p1, p2, 1), p2, 0, "t=1");
  ExpectNear(Bezier::Quad(p0, p1, p2, 0.5f), 0.25f * p0 + 0.5f * p1 + 0.25f * p2, 1e-6f, "t=.5");
  // t = 2: a = -1, weights 1, -4, 4.
  ExpectNear(Bezier::Quad(p0, p1, p2, 2), p0 - 4.0f * p1 + 4.0f * p2, 1e-5f, "t=2");
}

// Flies the launch velocity to the target's horizontal distance and reads the height there.
float HeightAtTarget(glm::vec3 start, glm::vec3 end, glm::vec3 velocity, float g) {
  // Only x and z count as distance. The velocity needs a horizontal part, since the flight time is
  // distance over horizontal speed. For 10 units at 45 degrees on flat ground the speed is about
  // 9.9, its horizontal part 7.0 and the time 1.43, which brings the height back to 0.
  float d = glm::length(glm::vec2(end.x - start.x, end.z - start.z));
  float t = d / glm::length(glm::vec2(velocity.x, velocity.z));
  // g is negative, so its term is added.
  return start.y + velocity.y * t + 0.5f * g * t * t;
}

TEST(ProjectileUtils, LaunchVelocityLandsOnTheTarget) {
  const float g = -9.81f;
  struct Case {
    glm::vec3 start, end;
    float angle;
  };
  // The rows cover targets in several directions, above and below the start, and one shot aimed
  // downward at -20 degrees.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 10}, 45},      {{0, 0, 0}, {10, 0, 0}, 30},   {{0, 0, 0}, {-10, 0, 0}, 60},
      {{1, 2, 3}, {-4, 0, -9}, 45},     {{0, 5, 0}, {3, -2, 4}, 10},   {{0, 0, 0}, {0, 3, 10}, 50},
      {{0, 0, 0}, {-20, 0, 0.01f}, 35}, {{0, 0, 0}, {5, -10, 5}, -20},
  };
  for (const Case& c : cases) {
    std::string what =
        std::to_string(c.end.x) + "," + std::to_string(c.end.z) + " at " + std::to_string(c.angle);
    glm::vec3 v = ProjectileUtils::GetVelocity(c.start, c.end, c.angle, g);
    // A zero velocity stands for an unreachable target and would also make the normalize below
    // divide by zero, so the test stops here.
    ASSERT_GT(glm::length(v), 0.0f) << what;
    // Heading toward the target, at the asked elevation.
    glm::vec2 flat = glm::normalize(glm::vec2(c.end.x - c.start.x, c.end.z - c.start.z));
    glm::vec2 heading = glm::normalize(glm::vec2(v.x, v.z));
    // The dot product of two unit vectors is 1 only when they point the same way.
    EXPECT_NEAR(glm::dot(flat, heading), 1.0f, 1e-5f) << what;
    EXPECT_NEAR(std::atan2(v.y, glm::length(glm::vec2(v.x, v.z))) * 57.29578f, c.angle, 1e-3f)
        << what;
    EXPECT_NEAR(HeightAtTarget(c.start, c.end, v, g), c.end.y, 1e-3f) << what;
  }
  // Range formula on flat ground: v^2 = d g / sin(2 theta).
  EXPECT_NEAR(ProjectileUtils::CalculateSpeedFromAngle({0, 0, 0}, {0, 0, 10}, 45, g),
              std::sqrt(98.1f), 1e-4f);
}

TEST(ProjectileUtils, WithoutGravityGivenUsesTheWorlds) {
  const glm::vec3 start(0), end(3, -1, 8);
  Physics::SetGravity({0, -20, 0});
  // Leaving gravity out must give exactly the result of passing the world's y component, so these
  // compare for equality without a tolerance.
  EXPECT_EQ(ProjectileUtils::CalculateSpeedFromAngle(start, end, 30),
            ProjectileUtils::CalculateSpeedFromAngle(start, end, 30, -20));
  EXPECT_EQ(ProjectileUtils::GetVelocity(start, end, 30),
            ProjectileUtils::GetVelocity(start, end, 30, -20));
  // A second gravity shows that the world's value is read at each call and not remembered from the
  // first one.
  Physics::SetGravity({0, -9.81f, 0});
  EXPECT_NE(ProjectileUtils::CalculateSpeedFromAngle(start, end, 30),
            ProjectileUtils::CalculateSpeedFromAngle(start, end, 30, -20));
}

TEST(ProjectileUtils, UnreachableTargetsGiveNoSpeed) {
  const float g = -9.81f;
  struct Case {
    const char* what;
    glm::vec3 end;
    float angle;
  };
  // Gravity only pulls the shot below its line of fire, so a target must lie under that line. At
  // 30 degrees the line is 10 * tan(30) = 5.8 high after 10 units, short of the 10 needed. On the
  // line, or with no horizontal distance, no finite speed fits, and 0 is the answer for all of
  // these.
  const Case cases[] = {
      {"above the line of fire", {0, 10, 10}, 30},
      {"on the line of fire", {0, 10, 10}, 45},
      {"same point", {0, 0, 0}, 45},
      {"straight above", {0, 5, 0}, 45},
      {"flat shot at level ground", {0, 0, 10}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProjectileUtils::CalculateSpeedFromAngle({0, 0, 0}, c.end, c.angle, g), 0.0f)
        << c.what;
  }
}

TEST(ProjectileUtils, SpeedToVectorMatchesTheRotationForm) {
  const float speed = 7.0f;
  const float angle = 40.0f;
  const float theta = glm::radians(angle);
  const glm::vec3 start(1, 0, 1);
  // The height of the target must not affect the result, so some directions carry a y that the
  // reference below drops. The last one points almost exactly opposite to +x.
  for (glm::vec3 dir : {glm::vec3(0, 0, 1), glm::vec3(0, 0, -1), glm::vec3(1, 0, 0),
                        glm::vec3(3, 5, 4), glm::vec3(-1, -2, 0.001f)}) {
    // In double: near the opposite direction a float from-to rotation loses its digits.
    glm::dvec3 h = glm::normalize(glm::dvec3(dir.x, 0, dir.z));
    // The product applies right to left: first +x is tilted up by theta about z, then the tilted
    // vector is turned about the vertical toward the target.
    glm::dquat q =
        glm::rotation(glm::dvec3(1, 0, 0), h) * glm::angleAxis(double(theta), glm::dvec3(0, 0, 1));
    ExpectNear(ProjectileUtils::ConvertSpeedToVector3(start, start + dir, speed, angle),
               glm::vec3(q * glm::dvec3(speed, 0, 0)), 1e-4f,
               "direction " + std::to_string(dir.x) + "," + std::to_string(dir.z));
  }
  // Straight behind: the elevation still points up.
  ExpectNear(
      ProjectileUtils::ConvertSpeedToVector3(start, start + glm::vec3(-5, 1, 0), speed, angle),
      speed * glm::vec3(-std::cos(theta), std::sin(theta), 0), 1e-5f, "behind");
  // No horizontal direction: straight up, no NaN.
  for (glm::vec3 end : {start, start + glm::vec3(0, 3, 0), start + glm::vec3(0, -3, 0)}) {
    // Even for a target straight below, the whole speed goes upward and the angle plays no part.
    ExpectNear(ProjectileUtils::ConvertSpeedToVector3(start, end, speed, angle),
               glm::vec3(0, speed, 0), 0, "vertical");
  }
}

TEST(LayerMaskUtils, BitOfTheLayerModulo32) {
  struct Case {
    std::uint32_t mask;
    int layer;
    bool included;
  };
  // Layer 32 wraps to bit 0, 37 to bit 5 and -1 to bit 31. The wrap matters because shifting a
  // 32-bit value by 32 or more, or by a negative count, is undefined in C++.
  const Case cases[] = {
      {1u << 3, 3, true},   {1u << 3, 4, false},      {0, 0, false},           {1u << 0, 0, true},
      {1u << 31, 31, true}, {0x7FFFFFFFu, 31, false}, {0xFFFFFFFFu, 31, true}, {1u << 0, 32, true},
      {1u << 5, 37, true},  {1u << 31, -1, true},     {1u << 30, 30, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LayerMaskUtils::Includes(c.mask, c.layer), c.included)
        << std::hex << c.mask << " layer " << std::dec << c.layer;
  }
}

TEST(ListUtils, PicksEveryElementAndNothingFromAnEmptyList) {
  rw::Random::Seed(5);
  const std::vector<int> list{10, 20, 30};
  std::set<int> seen;
  for (int i = 0; i < 200; ++i) seen.insert(ListUtils::Random(list));
  EXPECT_EQ(seen, (std::set<int>{10, 20, 30}));
  // Comparing with a std::string compares the characters; two const char pointers would compare
  // addresses.
  EXPECT_EQ(ListUtils::Random(std::array<const char*, 1>{"only"}), std::string("only"));

  // Missing or empty lists give the empty value and leave the random sequence alone.
  rw::Random::Seed(9);
  const std::vector<int*> empty;
  const std::vector<int>* missing = nullptr;
  // The empty value is that of the element type: nullptr for a list of pointers, 0 for a list of
  // ints.
  EXPECT_EQ(ListUtils::Random(empty), nullptr);
  EXPECT_EQ(ListUtils::Random(missing), 0);
  // If either call above had drawn a number, this would be a later value of the sequence and would
  // differ from the first one after reseeding.
  float next = rw::Random::Value();
  rw::Random::Seed(9);
  EXPECT_EQ(rw::Random::Value(), next);
}

TEST(NavMeshUtils, SnapsARandomCandidateOrGivesUpAfterThirtyTries) {
  rw::Random::Seed(3);
  const glm::vec3 center(10, 0, -4);
  const float range = 2.5f;
  int calls = 0;
  auto never = [&](glm::vec3 p, float maxDistance, glm::vec3&) {
    ++calls;
    EXPECT_LE(glm::length(p - center), range + 1e-5f);
    EXPECT_EQ(maxDistance, 1.0f);
    return false;
  };
  // The starting value is not zero, so the check below proves that a failed search clears the
  // result.
  glm::vec3 result(7, 7, 7);
  EXPECT_FALSE(NavMeshUtils::RandomPoint(center, range, result, never));
  EXPECT_EQ(calls, 30);
  EXPECT_EQ(result, glm::vec3(0));

  // A floor at y = 0: candidates that come within the snap distance land on it.
  auto floor = [](glm::vec3 p, float maxDistance, glm::vec3& hit) {
    // With a snap distance of 1 only candidates within 0.2 of the floor's height are accepted, so
    // one call may need several of its tries.
    if (std::abs(p.y) > maxDistance * 0.2f) return false;
    hit = {p.x, 0, p.z};
    return true;
  };
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(NavMeshUtils::RandomPoint(center, range, result, floor));
    EXPECT_EQ(result.y, 0.0f);
    // The sampler keeps the candidate's x and z, so the snapped point stays within range
    // horizontally.
    EXPECT_LE(glm::length(glm::vec2(result.x - center.x, result.z - center.z)), range + 1e-5f);
  }
  result = glm::vec3(1);
  // A null sampler counts as a failure and also clears the result.
  EXPECT_FALSE(NavMeshUtils::RandomPoint(center, range, result, nullptr));
  EXPECT_EQ(result, glm::vec3(0));
}

TEST(NavMeshUtils, FindsPointsOnTheSceneMeshAndNoneFarFromIt) {
  rw::Random::Seed(8);
  NavMesh mesh;
  const NavBox floor{{0, 0, 0}, {10, 1, 10}, 0};  // walkable top at y = 0.5
  std::string error;
  ASSERT_TRUE(mesh.BuildFromBoxes(std::span(&floor, 1), NavBuildSettings{}, &error)) << error;
  // SetCurrent is given the address of a local mesh, so it has to be unset before the test
  // returns.
  NavMesh::SetCurrent(&mesh);
  glm::vec3 result(0);
  for (int i = 0; i < 10; ++i) {
    // With no sampler passed, the search runs on the current mesh. The box is 10 wide around the
    // origin, so x and z must stay within 5 of it.
    ASSERT_TRUE(NavMeshUtils::RandomPoint({1, 0.5f, -1}, 3, result));
    EXPECT_NEAR(result.y, 0.5f, 0.25f);
    EXPECT_LE(std::abs(result.x), 5.0f);
    EXPECT_LE(std::abs(result.z), 5.0f);
  }
  result = glm::vec3(3);
  // The mesh ends at 5, far out of reach of candidates 2 units around (100, 0, 100).
  EXPECT_FALSE(NavMeshUtils::RandomPoint({100, 0, 100}, 2, result));
  EXPECT_EQ(result, glm::vec3(0));
  NavMesh::SetCurrent(nullptr);
  // The same call that succeeded above fails once there is no current mesh.
  EXPECT_FALSE(NavMeshUtils::RandomPoint({1, 0.5f, -1}, 3, result));
}

TEST(UtilityComponents, CanBeCarriedByContent) {
  for (const char* name : {"Bezier", "NavMeshUtils", "ProjectileUtils"}) {
    EXPECT_NE(ComponentRegistry::Create(name), nullptr) << name;
  }
  // The cast checks that the name yields this very type and not just some component.
  EXPECT_NE(dynamic_cast<Bezier*>(ComponentRegistry::Create("Bezier").get()), nullptr);
}

TEST(ColliderUtils, RandomPointFillsTheBoxFaceToFace) {
  rw::Random::Seed(4);
  const glm::vec3 lo(-1, 2, 5), hi(3, 2.5f, 9);
  glm::vec3 seenMin = hi, seenMax = lo;
  for (int i = 0; i < 3000; ++i) {
    glm::vec3 p = ColliderUtils::RandomPoint(lo, hi);
    ASSERT_TRUE(glm::all(glm::greaterThanEqual(p, lo)) && glm::all(glm::lessThanEqual(p, hi)))
        << p.x << "," << p.y << "," << p.z;
    // min and max work per component, so the draws that come near the faces may be different ones
    // for each axis.
    seenMin = glm::min(seenMin, p);
    seenMax = glm::max(seenMax, p);
  }
  // On the axes that are 4 wide, a strip of 0.02 gets about 15 of 3000 even draws, enough to show
  // that the points reach the faces.
  ExpectNear(seenMin, lo, 0.02f, "near the min faces");
  ExpectNear(seenMax, hi, 0.02f, "near the max faces");
  // A box without volume must return its corner exactly.
  EXPECT_EQ(ColliderUtils::RandomPoint(lo, lo), lo);
}

TEST(ColliderUtils, RandomPointOfABoxColliderStaysInItsWorldBounds) {
  rw::Random::Seed(6);
  // Declared before the scene, so it is destroyed after it and still exists while the scene takes
  // its collider down.
  PhysicsSystem physics;
  Scene scene;
  Scene::SetCurrent(&scene);
  SceneObject* crate = scene.CreateObject("Crate", nullptr);
  crate->GetTransform().SetPosition({2, 1, 3});
  crate->GetTransform().SetLocalScale({1, 1, 2});
  auto* box = crate->AddComponent<BoxCollider>();
  // The z scale of 2 stretches the depth of 3 to 6, and half of it on each side of z = 3 gives 0
  // to 6. The x and y sizes are unscaled around 2 and 1.
  box->size = {4, 2, 3};  // world bounds (0, 0, 0) to (4, 2, 6)
  for (int i = 0; i < 500; ++i) {
    glm::vec3 p = ColliderUtils::RandomPoint(*box);
    ASSERT_TRUE(glm::all(glm::greaterThanEqual(p, glm::vec3(-1e-4f))) &&
                glm::all(glm::lessThanEqual(p, glm::vec3(4, 2, 6) + 1e-4f)))
        << p.x << "," << p.y << "," << p.z;
  }
  // Two draws in a row must differ, which a fixed point such as the center would fail.
  EXPECT_GT(glm::length(ColliderUtils::RandomPoint(*box) - ColliderUtils::RandomPoint(*box)), 0);
  scene.Clear();
  // The scene is a local, so the current pointer must not outlive it.
  Scene::SetCurrent(nullptr);
}

}  // namespace
}  // namespace rw::game
