// Transform hierarchy math and rectangle layout.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"

namespace rw {
namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Transform, WorldValuesThroughParentsAndReparentingKeepsWorld) {
  Scene scene;
  Transform& p = scene.CreateObject("P")->GetTransform();
  Transform& c = scene.CreateObject("C", &p)->GetTransform();
  p.SetLocalPosition({10, 0, 0});
  p.SetLocalEulerAngles({0, 90, 0});
  p.SetLocalScale({2, 2, 2});
  c.SetLocalPosition({0, 0, 1});
  // +90 yaw turns forward (+z) into +x; scale 2 doubles the offset.
  ExpectNear(c.Position(), {12, 0, 0});
  ExpectNear(c.LossyScale(), {2, 2, 2});
  c.SetParent(nullptr, true);
  ExpectNear(c.Position(), {12, 0, 0});
  ExpectNear(c.LocalScale(), {2, 2, 2});
  c.SetParent(&p, false);
  ExpectNear(c.LocalPosition(), {12, 0, 0});
  EXPECT_EQ(p.Find("C"), &c);
  EXPECT_EQ(scene.Find("P/C"), &c.Owner());
}

// World matrices are kept between reads: every change above a transform must reach it, however
// deep, and whichever setter made it. The reference is the chain of local matrices, multiplied
// anew each time.
TEST(Transform, KeptWorldMatricesFollowEveryChangeAboveThem) {
  Scene scene;
  Transform& a = scene.CreateObject("A")->GetTransform();
  Transform& b = scene.CreateObject("B", &a)->GetTransform();
  Transform& c = scene.CreateObject("C", &b)->GetTransform();
  Transform& other = scene.CreateObject("Other")->GetTransform();
  other.SetLocalPosition({0, 100, 0});
  b.SetLocalPosition({0, 0, 1});
  c.SetLocalPosition({0, 0, 1});
  ExpectNear(c.Position(), {0, 0, 2});
  auto reference = [](const Transform& t) {
    glm::mat4 m = t.LocalMatrix();
    for (const Transform* p = t.Parent(); p; p = p->Parent()) m = p->LocalMatrix() * m;
    return glm::vec3(m[3]);
  };
  const struct {
    const char* change;
    std::function<void()> apply;
  } steps[] = {
      {"top's local position", [&] { a.SetLocalPosition({5, 0, 0}); }},
      {"top's local rotation", [&] { a.SetLocalEulerAngles({0, 90, 0}); }},
      {"middle's local scale", [&] { b.SetLocalScale({3, 3, 3}); }},
      {"middle's world position", [&] { b.SetPosition({1, 2, 3}); }},
      {"top's world rotation", [&] { a.SetRotation(QuatFromEuler({30, 0, 0})); }},
      {"top's world scale", [&] { a.SetLossyScale({2, 2, 2}); }},
      {"middle moved under another", [&] { b.SetParent(&other, false); }},
      {"the one moved earlier moved again", [&] { other.SetLocalPosition({0, -4, 0}); }},
      {"the deepest moved under the top", [&] { c.SetParent(&a, false); }},
      {"the top moved after that", [&] { a.Translate({0, 0, 7}, Space::World); }},
  };
  for (const auto& s : steps) {
    // Every level holds a kept matrix before the change.
    (void)c.LocalToWorldMatrix();
    (void)b.LocalToWorldMatrix();
    const glm::vec3 before = c.Position();
    s.apply();
    SCOPED_TRACE(s.change);
    ExpectNear(glm::vec3(c.LocalToWorldMatrix()[3]), reference(c));
    ExpectNear(glm::vec3(b.LocalToWorldMatrix()[3]), reference(b));
    ExpectNear(c.Position(), reference(c));
    EXPECT_GT(glm::length(c.Position() - before), 1e-3f);  // each step does move it
  }
}

TEST(Transform, EulerAnglesRoundTripInDegrees) {
  for (glm::vec3 e : {glm::vec3(10, 20, 30), glm::vec3(0, 270, 0), glm::vec3(45, 0, 350)}) {
    ExpectNear(EulerFromQuat(QuatFromEuler(e)), e);
  }
}

TEST(Transform, TranslateAndRotateInSelfOrWorldSpace) {
  Scene scene;
  Transform& t = scene.CreateObject("T")->GetTransform();
  t.SetEulerAngles({0, 90, 0});
  t.Translate({0, 0, 1}, Space::Self);
  ExpectNear(t.Position(), {1, 0, 0});
  t.Translate({0, 0, 1}, Space::World);
  ExpectNear(t.Position(), {1, 0, 1});
  t.Rotate({0, 90, 0}, Space::World);
  ExpectNear(t.Forward(), {0, 0, -1});
}

TEST(RectTransform, AnchorsPivotAndOffsetsGiveTheRectangle) {
  Scene scene;
  auto* rt = scene.CreateObject("R", nullptr, true)->GetRectTransform();
  ASSERT_NE(rt, nullptr);
  const Rect parent{{0, 0}, {1080, 1920}};
  // Stretched across the top with a 100-unit height, inset 20 on each side.
  rt->anchorMin = {0, 1};
  rt->anchorMax = {1, 1};
  rt->pivot = {0.5f, 1};
  rt->sizeDelta = {-40, 100};
  rt->anchoredPosition = {0, -10};
  Rect r = rt->ComputeRect(parent);
  EXPECT_FLOAT_EQ(r.min.x, 20);
  EXPECT_FLOAT_EQ(r.size.x, 1040);
  EXPECT_FLOAT_EQ(r.min.y, 1920 - 10 - 100);
  EXPECT_FLOAT_EQ(r.size.y, 100);
  // The same element in a wider parent keeps its insets.
  r = rt->ComputeRect(Rect{{0, 0}, {1440, 1920}});
  EXPECT_FLOAT_EQ(r.size.x, 1400);
  const glm::vec2 maxBefore = rt->OffsetMax();
  rt->SetOffsetMin({30, -200});
  EXPECT_FLOAT_EQ(rt->OffsetMin().x, 30);
  EXPECT_FLOAT_EQ(rt->OffsetMax().x, maxBefore.x) << "the max edge stays put";
  EXPECT_FLOAT_EQ(rt->OffsetMax().y, maxBefore.y);
}

}  // namespace
}  // namespace rw
