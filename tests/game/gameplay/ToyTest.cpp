// Toy models: effect guards, the ball's punch, the bubble's hop and the spinner's bob and spin.
#include <gtest/gtest.h>

#include "engine/core/Math.h"
#include "game/gameplay/Toy.h"
#include "tests/game/gameplay/GameplayFixture.h"

namespace rw::game::test {
namespace {

class ToyTest : public GameplayFixture {
 protected:
  template <class T>
  T* MakeToy() {
    SceneObject* root = scene.CreateObject("Toy");
    scene.CreateObject("FBX Item-Model", &root->GetTransform());
    T* toy = root->AddComponent<T>();
    loop->RunFrame(1.0 / 60.0);  // Start: the model's rotation is recorded
    return toy;
  }
};

TEST_F(ToyTest, BallIgnoresASecondContactWhilePunching) {
  auto* ball = MakeToy<ToyBall>();
  ASSERT_TRUE(ball->toyTrans);
  Transform& model = *ball->toyTrans;
  ball->DynamicEffect();
  EXPECT_TRUE(ball->isInDynamic);
  EXPECT_EQ(TweenManager::Main().ActiveCount(), 1);
  Run(0.1);
  EXPECT_NE(model.LocalScale(), glm::vec3(1.0f));
  ball->DynamicEffect();
  EXPECT_EQ(TweenManager::Main().ActiveCount(), 1);
  // Still the first punch: it ends 0.8 s after it began, not 0.8 s after the second contact.
  Run(0.65);
  EXPECT_TRUE(ball->isInDynamic);
  Run(0.1);
  EXPECT_FALSE(ball->isInDynamic);
  EXPECT_EQ(model.LocalScale(), glm::vec3(1.0f));
}

TEST_F(ToyTest, EffectsNeedCanDynamicExceptTheSpinnersBob) {
  auto* ball = MakeToy<ToyBall>();
  auto* cube = MakeToy<ToyMagicCube>();
  auto* bubble = MakeToy<ToyBubble>();
  for (Toy* toy : std::initializer_list<Toy*>{ball, cube, bubble}) {
    toy->canDynamic = false;
    toy->DynamicEffect();
    EXPECT_FALSE(toy->isInDynamic) << toy->Owner().Name();
  }
  EXPECT_EQ(TweenManager::Main().ActiveCount(), 0);
}

TEST_F(ToyTest, SpinnerWithoutCanDynamicStopsSpinningButStillBobs) {
  auto* spinner = MakeToy<ToySpinner>();
  Transform& model = *spinner->toyTrans;
  Run(0.5);
  // 80 degrees a second about its own z, turning clockwise (the set-up frame turned it too).
  EXPECT_NEAR(model.LocalEulerAngles().z, 360.0f - 80.0f * 31.0f / 60.0f, 0.01f);

  spinner->canDynamic = false;
  const glm::quat still = model.LocalRotation();
  Run(0.5);
  EXPECT_EQ(model.LocalRotation(), still);

  spinner->DynamicEffect();
  EXPECT_TRUE(spinner->isInDynamic);
  Run(0.1);
  EXPECT_GT(glm::length(model.LocalPosition()), 0.01f);
  Run(0.45);
  EXPECT_FALSE(spinner->isInDynamic);
  EXPECT_EQ(model.LocalPosition(), glm::vec3(0.0f));
}

TEST_F(ToyTest, BubbleHopsBackToItsLocalOriginAndSettlesAfterTheSquash) {
  auto* bubble = MakeToy<ToyBubble>();
  EXPECT_EQ(bubble->toyTrans.Get(), &bubble->GetTransform());
  bubble->GetTransform().SetLocalPosition({0, 0.8f, 0});
  bubble->DynamicEffect();
  Run(0.25);
  // Mid-hop: above the straight path from 0.8 down to 0.
  EXPECT_GT(bubble->GetTransform().LocalPosition().y, 0.4f);
  Run(0.5);  // 0.75 s: the squash runs from 0.5 s to 0.8 s
  EXPECT_TRUE(bubble->isInDynamic);
  Run(0.1);
  EXPECT_FALSE(bubble->isInDynamic);
  EXPECT_EQ(bubble->GetTransform().LocalPosition(), glm::vec3(0.0f));
}

TEST_F(ToyTest, MagicCubeWithEmptyRangesStillHoldsItsEffectForTheDuration) {
  auto* cube = MakeToy<ToyMagicCube>();
  cube->rotateRangeX = cube->rotateRangeY = cube->rotateRangeZ = {0, 0};
  cube->DynamicEffect();
  Run(0.7);
  EXPECT_TRUE(cube->isInDynamic);
  Run(0.15);
  EXPECT_FALSE(cube->isInDynamic);
  EXPECT_EQ(cube->toyTrans->LocalRotation(), glm::quat(1, 0, 0, 0));
}

}  // namespace
}  // namespace rw::game::test
