// Start-up services: pausing while the social SDK hides the game, reporting activation per
// scene, and the haptic manager's switch.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Trace.h"
#include "engine/services/SocialSdk.h"
#include "game/gameplay/GameManager.h"
#include "game/services/HapticManager.h"
#include "tests/game/gameplay/GameplayFixture.h"

namespace rw::game::test {
namespace {

// Checks the start-up services from outside, through the time scale and through counts of trace
// events. The fixture adds a listener that tallies events by name, and the tests compare those
// tallies after each action. The social SDK keeps static state, so it is shut down before and
// after each test; otherwise an earlier initialisation would spoil the counts.
class ServicesTest : public GameplayFixture {
 protected:
  void SetUp() override {
    GameplayFixture::SetUp();
    SocialSdk::Shutdown();
    // Added after the shutdown, so that events from the base set-up or the shutdown itself do not
    // enter the tallies.
    listener = Trace::AddListener(
        [this](std::string_view ev, const nlohmann::json&) { ++counts[std::string(ev)]; });
  }
  void TearDown() override {
    Trace::RemoveListener(listener);
    SocialSdk::Shutdown();
    GameplayFixture::TearDown();
  }
  int listener = 0;
  std::map<std::string, int> counts;
};

TEST_F(ServicesTest, TimeStopsWhileHiddenAndShowingRestoresOne) {
  scene.CreateObject("GameManager")->AddComponent<GameManager>();
  EXPECT_EQ(Time::TargetFrameRate(), 60);
  SocialSdk::NotifyShown(false);
  EXPECT_EQ(Time::TimeScale(), 0.0f);
  // Half a second passes for the loop, yet the scaled delta stays 0.
  loop->RunFrame(0.5);
  EXPECT_EQ(Time::DeltaTime(), 0.0f);
  Time::SetTimeScale(0.25f);  // whatever was set before, showing gives 1
  SocialSdk::NotifyShown(true);
  EXPECT_EQ(Time::TimeScale(), 1.0f);
}

TEST_F(ServicesTest, ALaterScenesManagerReportsActivationWithoutInitialisingAgain) {
  scene.CreateObject("GameManager")->AddComponent<GameManager>();
  EXPECT_EQ(counts["social_init"], 1);
  EXPECT_EQ(counts["social_activate"], 1);
  // Plays the part of a scene change: the manager does not survive it, so its static instance
  // becomes empty.
  scene.DestroyNonSurvivors();
  EXPECT_FALSE(GameManager::instance);
  auto* second = scene.CreateObject("GameManager")->AddComponent<GameManager>();
  EXPECT_EQ(GameManager::instance.Get(), second);
  EXPECT_EQ(counts["social_init"], 1);
  EXPECT_EQ(counts["social_activate"], 2);
  // The callbacks of the first scene's manager still pause the game.
  SocialSdk::NotifyShown(false);
  EXPECT_EQ(Time::TimeScale(), 0.0f);
}

TEST_F(ServicesTest, HapticManagerIsOneSurvivingCopyAndSilentWhenDisabled) {
  HapticManager& haptics = HapticManager::Instance();
  EXPECT_TRUE(haptics.Owner().SurvivesLoad());
  scene.DestroyNonSurvivors();
  // The same address after the purge shows that the first copy was kept and no new one made.
  EXPECT_EQ(&HapticManager::Instance(), &haptics);
  haptics.Trigger(HapticKind::LightImpact);
  EXPECT_EQ(counts["haptic"], 1);
  haptics.SetEnabled(false);
  haptics.Trigger(HapticKind::HeavyImpact);
  // Still 1: a disabled trigger leaves no trace event at all.
  EXPECT_EQ(counts["haptic"], 1);
  // Leaves the switch on, as the test found it.
  haptics.SetEnabled(true);
  scene.Clear();
}

}  // namespace
}  // namespace rw::game::test
