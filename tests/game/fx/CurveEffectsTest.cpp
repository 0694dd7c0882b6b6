// Curve-driven transparency, light, rotation and scale; line circles; moves to a target.
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIImage.h"
#include "game/fx/FXAlphaCurve.h"
#include "game/fx/FXIntensityCurve.h"
#include "game/fx/FXLineRendererCircle.h"
#include "game/fx/FXMoveTo.h"
#include "game/fx/FXRotationCurve.h"
#include "game/fx/FXScaleCurve.h"
#include "tests/game/fx/FxStage.h"

namespace rw::game {
namespace {

using test::ExpectVec;
using test::FxStage;

TEST(CurveEffects, ScaleGrowsOverTheDurationThenHolds) {
  struct Case {
    bool mutiplier;
    glm::vec3 end;
  };
  // The object starts at scale (2, 2, 2); the curve rises from 0 to 1 over one second.
  for (const Case& c : {Case{true, {2, 2, 2}}, Case{false, {1, 1, 1}}}) {
    SCOPED_TRACE(c.mutiplier);
    FxStage s;
    SceneObject* o = s.Object("Grow");
    o->GetTransform().SetLocalScale({2, 2, 2});
    s.Make<FXScaleCurve>(o, [&](FXScaleCurve& fx) {
      fx.curve = AnimationCurve::Linear(0, 0, 1, 1);
      fx.mutiplier = c.mutiplier;
    });
    s.Frames(1);  // Start shows the curve at 0, the first update moves on by one frame
    ExpectVec(o->GetTransform().LocalScale(), c.end * 0.125f);
    s.Frames(3);
    ExpectVec(o->GetTransform().LocalScale(), c.end * 0.5f);
    s.Frames(4);
    ExpectVec(o->GetTransform().LocalScale(), c.end);
    s.Frames(10);
    ExpectVec(o->GetTransform().LocalScale(), c.end);
  }
}

TEST(CurveEffects, LoopingAlphaWrapsToTheStartForOneFrameAndDrivesGroupAndImageAlike) {
  FxStage s;
  SceneObject* o = s.Object("Fade");
  o->AddComponent<CanvasGroup>()->alpha = 0.5f;
  o->AddComponent<UIImage>()->color = Color(1, 0.5f, 0.25f, 0.8f);
  auto* fx = s.Make<FXAlphaCurve>(o, [](FXAlphaCurve& a) {
    a.curve = AnimationCurve::Linear(0, 0.25f, 1, 1);
    a.duration = 0.5f;
    a.loop = true;
  });
  // The image's alpha is the one captured.
  EXPECT_FLOAT_EQ(fx->OriginValue(), 0.8f);
  std::vector<float> seen;
  for (int i = 0; i < 11; ++i) {
    s.Frames(1);
    seen.push_back(o->GetComponent<CanvasGroup>()->Alpha());
    EXPECT_FLOAT_EQ(o->GetComponent<UIImage>()->Alpha(), seen.back());
  }
  const float a0 = 0.25f * 0.8f;
  const float step = 0.75f * 0.8f / 4;
  const std::vector<float> expected = {a0 + step, a0 + 2 * step, a0 + 3 * step, 0.8f,  // to the end
                                       a0,                                             // the wrap
                                       a0 + step, a0 + 2 * step, a0 + 3 * step, 0.8f,
                                       a0,        a0 + step};
  ASSERT_EQ(seen.size(), expected.size());
  for (size_t i = 0; i < seen.size(); ++i)
    EXPECT_NEAR(seen[i], expected[i], 1e-5f) << "frame " << i;
  // The colour channels other than alpha are left alone.
  EXPECT_FLOAT_EQ(o->GetComponent<UIImage>()->GetColor().g, 0.5f);
}

TEST(CurveEffects, AlphaWithoutMultiplierAndDestroyWhenComplete) {
  FxStage s;
  SceneObject* o = s.Object("Flash");
  o->AddComponent<CanvasGroup>()->alpha = 0.5f;
  Ref<SceneObject> ref(o);
  s.Make<FXAlphaCurve>(o, [](FXAlphaCurve& a) {
    a.curve = AnimationCurve::Linear(0, 1, 1, 0);
    a.mutiplier = false;
    a.destroyWhenComplete = true;
  });
  s.Frames(4);
  ASSERT_TRUE(ref);
  EXPECT_NEAR(o->GetComponent<CanvasGroup>()->Alpha(), 0.5f,
              1e-5f);  // not scaled by the authored 0.5
  s.Frames(4);
  EXPECT_TRUE(ref);  // at the end, not yet past it
  s.Frames(1);
  EXPECT_FALSE(ref);
}

TEST(CurveEffects, IntensityFollowsTheCurveAndAMissingLightIsSkipped) {
  FxStage s;
  SceneObject* o = s.Object("Lamp");
  o->AddComponent<Light>()->intensity = 2.0f;
  s.Make<FXIntensityCurve>(
      o, [](FXIntensityCurve& fx) { fx.curve = AnimationCurve::Linear(0, 0, 1, 1); });
  s.Make<FXIntensityCurve>(
      [](FXIntensityCurve& fx) { fx.curve = AnimationCurve::Linear(0, 0, 1, 1); });
  s.Frames(4);
  EXPECT_NEAR(o->GetComponent<Light>()->Intensity(), 1.0f, 1e-5f);
}

TEST(CurveEffects, RotationDrivesOnlyTheChosenAxes) {
  FxStage s;
  SceneObject* o = s.Object("Turn");
  o->GetTransform().SetLocalEulerAngles({20, 0, 30});
  s.Make<FXRotationCurve>(o, [](FXRotationCurve& fx) {
    fx.curve = AnimationCurve::Linear(0, 0, 1, 80);
    fx.y = true;
  });
  s.Frames(4);
  ExpectVec(o->GetTransform().LocalEulerAngles(), {20, 40, 30}, 1e-2f);
}

TEST(CurveEffects, CircleLiesInTheLocalXZPlaneAsALoop) {
  FxStage s;
  SceneObject* o = s.Object("Ring");
  auto* lr = o->AddComponent<LineRenderer>();
  auto* circle =
      s.Make<FXLineRendererCircle>(o, [](FXLineRendererCircle& c) { c.vertexCount = 4; });
  EXPECT_TRUE(lr->Loop());
  EXPECT_FALSE(lr->UseWorldSpace());
  EXPECT_FLOAT_EQ(lr->WidthMultiplier(), 0.2f);
  const glm::vec3 expected[] = {{2, 0, 0}, {0, 0, 2}, {-2, 0, 0}, {0, 0, -2}};
  ASSERT_EQ(lr->PositionCount(), 4);
  for (int i = 0; i < 4; ++i) ExpectVec(lr->GetPosition(i), expected[i], 1e-5f);
  // Each setter rebuilds.
  circle->SetVertexCount(3);
  circle->SetRadius(1);
  circle->SetLineWitdh(0.5f);
  ASSERT_EQ(lr->PositionCount(), 3);
  ExpectVec(lr->GetPosition(1), {-0.5f, 0, 0.8660254f}, 1e-5f);
  EXPECT_FLOAT_EQ(lr->WidthMultiplier(), 0.5f);
  EXPECT_EQ(circle->GetLineRenderer(), lr);
  circle->SetVertexCount(0);
  EXPECT_EQ(lr->PositionCount(), 0);
}

struct MoveRun {
  std::vector<glm::vec3> path;
  int reachedFrame = -1;
  int events = 0;
};

MoveRun RunMove(FxStage& s, FXMoveTo* fx, int frames) {
  MoveRun r;
  fx->onReachTarget.AddListener([&r] { ++r.events; });
  for (int i = 0; i < frames; ++i) {
    s.Frames(1);
    r.path.push_back(fx->GetTransform().Position());
    if (r.reachedFrame < 0 && fx->Reached()) r.reachedFrame = i;
  }
  return r;
}

TEST(MoveTo, LinearArrivesExactlyAndReportsOnce) {
  FxStage s;
  auto* fx = s.Make<FXMoveTo>([](FXMoveTo& m) {
    m.linearSpeed = 4;
    m.targetPos = {3, 0, 0};
  });
  const MoveRun r = RunMove(s, fx, 12);
  EXPECT_EQ(r.reachedFrame, 5);  // 0.5 units a frame, 3 units: the sixth frame lands on it
  EXPECT_EQ(r.events, 1);
  EXPECT_EQ(r.path.back(), glm::vec3(3, 0, 0));
  EXPECT_FALSE(fx->Enabled());
  // Enabled again it starts a new move from where it is.
  fx->targetPos = {3, 0, 2};
  fx->SetEnabled(true);
  s.Frames(4);
  EXPECT_EQ(fx->GetTransform().Position(), glm::vec3(3, 0, 2));
  EXPECT_TRUE(fx->Reached());
}

TEST(MoveTo, LerpArrivesWithinThresholdAndChasesAMovingTarget) {
  FxStage s;
  SceneObject* goal = s.Object("Goal", {8, 0, 0});
  auto* fx = s.Make<FXMoveTo>([&](FXMoveTo& m) {
    m.moveType = FXMoveTo::MoveType::Lerp;
    m.lerpSpeed = 4;  // half the way each frame
    m.target.Reset(&goal->GetTransform());
  });
  s.Frames(2);
  ExpectVec(fx->GetTransform().Position(), {6, 0, 0});
  goal->GetTransform().SetPosition({6, 0, 4});
  const MoveRun r = RunMove(s, fx, 20);
  ASSERT_GE(r.reachedFrame, 0);
  EXPECT_EQ(r.events, 1);
  EXPECT_LE(glm::distance(r.path.back(), glm::vec3(6, 0, 4)), 0.1f);
  EXPECT_GT(glm::distance(r.path.back(), glm::vec3(6, 0, 4)), 0.0f);
}

TEST(MoveTo, BezierCurvesUpAndALongLastStepOvershoots) {
  struct Case {
    float speed;
    bool arrives;
  };
  // Over 4 units: speed 0.5 ends a frame exactly on the target (t = 1 after 16 frames); speed 3
  // steps t by 0.375, from 0.75 straight to 1.125, about 0.6 units past, and carries on.
  for (const Case& c : {Case{0.5f, true}, Case{3.0f, false}}) {
    SCOPED_TRACE(c.speed);
    FxStage s;
    auto* fx = s.Make<FXMoveTo>([&](FXMoveTo& m) {
      m.moveType = FXMoveTo::MoveType::Bezier;
      m.bezierSpeed = c.speed;
      m.targetPos = {4, 0, 0};
    });
    const MoveRun r = RunMove(s, fx, 20);
    float maxY = 0;
    for (auto& p : r.path) maxY = std::max(maxY, p.y);
    EXPECT_GT(maxY, 0.4f);  // bowed toward the control point above the midpoint
    EXPECT_EQ(r.events, c.arrives ? 1 : 0);
    if (!c.arrives) {
      EXPECT_GT(r.path.back().x, 10.0f);
    }
  }
}

TEST(MoveTo, ScaleCurveFollowsProgressAndAStartOnTheTargetArrivesAtOnce) {
  FxStage s;
  auto* fx = s.Make<FXMoveTo>([](FXMoveTo& m) {
    m.linearSpeed = 8;
    m.targetPos = {4, 0, 0};
    m.enableScaleCurve = true;
    m.scaleCurve = AnimationCurve::Linear(0, 1, 1, 3);
  });
  s.Frames(2);
  EXPECT_NEAR(fx->Progress(), 0.5f, 1e-5f);
  ExpectVec(fx->GetTransform().LocalScale(), {2, 2, 2});
  auto* still = s.Make<FXMoveTo>([](FXMoveTo& m) {
    m.enableScaleCurve = true;
    m.scaleCurve = AnimationCurve::Linear(0, 1, 1, 3);
  });
  s.Frames(1);
  EXPECT_TRUE(still->Reached());
  ExpectVec(still->GetTransform().LocalScale(), {3, 3, 3});
}

}  // namespace
}  // namespace rw::game
