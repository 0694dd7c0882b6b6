// The procedural animator: states by bool parameters, cross-fades and part poses.
#include <gtest/gtest.h>

#include "engine/content/Content.h"
#include "engine/content/SceneLoader.h"
#include "engine/render/Animator.h"
#include "tests/game/fx/FxStage.h"

namespace rw {
namespace {

using test::FxStage;

// A figure that sways while idle and hops with raised arms once it has a gift.
const char* kFigure = R"({
  "name": "Figure", "position": [0, 0, 0],
  "components": [{"type": "Animator", "crossFade": 0.25,
    "parameters": [{"name": "HaveGift"}],
    "states": [
      {"name": "Idle", "frequency": 0.5, "tracks": [{"rotation": [0, 0, 8]}]},
      {"name": "Cheer", "whenTrue": ["HaveGift"], "frequency": 2,
       "tracks": [{"position": [0, 0.5, 0], "wave": "Bounce"}, {"path": "Arm", "rotation": [0, 0, 60]}]}
    ]}],
  "children": [{"name": "Arm", "position": [0.3, 1, 0]}]
})";

TEST(Animator, AGiftSwitchesSwayingToHopsWithACrossFade) {
  FxStage s;
  Template tmpl{"figure", nlohmann::json::parse(kFigure)};
  SceneObject* fig = Instantiate(tmpl, nullptr, s.scene);
  auto* anim = fig->GetComponent<Animator>();
  Transform* arm = fig->GetTransform().Find("Arm");
  ASSERT_TRUE(anim && arm);

  EXPECT_EQ(anim->CurrentState(), "Idle");
  float maxY = 0, maxRoll = 0;
  for (int i = 0; i < 16; ++i) {
    s.Frames(1);
    maxY = std::max(maxY, fig->GetTransform().LocalPosition().y);
    const float roll = fig->GetTransform().LocalEulerAngles().z;
    maxRoll = std::max(maxRoll, std::abs(roll > 180 ? roll - 360 : roll));
  }
  EXPECT_EQ(maxY, 0.0f);  // idle keeps the feet down
  EXPECT_GT(maxRoll, 5.0f);
  EXPECT_LE(maxRoll, 8.01f);
  EXPECT_EQ(arm->LocalPosition(), glm::vec3(0.3f, 1, 0));

  anim->SetBool("HaveGift", true);
  EXPECT_TRUE(anim->GetBool("HaveGift"));
  EXPECT_EQ(anim->CurrentState(), "Cheer");
  s.Frames(1);
  EXPECT_FLOAT_EQ(anim->StateWeight("Cheer"), 0.5f);
  EXPECT_FLOAT_EQ(anim->StateWeight("Idle"), 0.5f);
  s.Frames(1);
  EXPECT_FLOAT_EQ(anim->StateWeight("Cheer"), 1.0f);
  float minY = 1, topY = 0;
  for (int i = 0; i < 16; ++i) {
    s.Frames(1);
    minY = std::min(minY, fig->GetTransform().LocalPosition().y);
    topY = std::max(topY, fig->GetTransform().LocalPosition().y);
  }
  EXPECT_GE(minY, 0.0f);  // hops never go below the ground
  EXPECT_NEAR(topY, 0.5f, 0.02f);
  EXPECT_EQ(arm->LocalPosition(), glm::vec3(0.3f, 1, 0));  // the arm turns, it does not move

  // Unknown parameters read false and writing them changes nothing.
  anim->SetBool("Nope", true);
  EXPECT_FALSE(anim->GetBool("Nope"));
  EXPECT_FALSE(anim->HasParameter("Nope"));
}

TEST(Animator, ADisabledAnimatorLeavesThePoseAlone) {
  FxStage s;
  Template tmpl{"figure", nlohmann::json::parse(kFigure)};
  SceneObject* fig = Instantiate(tmpl, nullptr, s.scene);
  auto* anim = fig->GetComponent<Animator>();
  anim->SetBool("HaveGift", true);
  s.Frames(3);
  anim->SetEnabled(false);
  const glm::vec3 held = fig->GetTransform().LocalPosition();
  s.Frames(5);
  EXPECT_EQ(fig->GetTransform().LocalPosition(), held);
}

}  // namespace
}  // namespace rw
