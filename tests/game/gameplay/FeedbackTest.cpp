// The feedback components a level authors: a sound that plays when called or after its delay, and
// sounds and haptics that wait for an evolution, a degeneration, a failure or a win by themselves.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Trace.h"
#include "game/gameplay/HapticOnEvent.h"
#include "game/gameplay/LevelController.h"
#include "game/gameplay/SoundOnEvent.h"
#include "tests/game/audio/GameAudioFixture.h"

namespace rw::game::testing {
namespace {

class Feedback : public GameAudioTest {
 protected:
  // The game's own resources, so the haptic manager is found too.
  void SetUp() override {
    GameAudioTest::SetUp();
    Content::SetRoots({std::filesystem::path(RW_SOURCE_DIR) / "content",
                       std::filesystem::path(RW_BINARY_DIR) / "content"});
  }

  // One frame with the routines a level's frame loop also runs.
  float Step() {
    Time::BeginFrame(kDt);
    scene.RunStart();
    scene.RunUpdate();
    scene.RunRoutines();
    scene.RunLateUpdate();
    scene.FlushDestroyed();
    float peak = 0.0f;
    for (float v : AudioDevice::Render(kFrame)) peak = std::max(peak, std::abs(v));
    return peak;
  }

  SoundOnEvent* MakeSound(float delay, LevelMoment on) {
    SceneObject* o = scene.CreateObject("Sound");
    auto* s = o->AddComponent<SoundOnEvent>();
    s->sound = {"tone", Sound(1.0f)};
    s->delay = delay;
    s->on = on;
    return s;
  }
};

TEST_F(Feedback, PlayIsHeardAtOnceOrAfterTheDelayAndAMissingSoundIsSilent) {
  SoundOnEvent* now = MakeSound(0.0f, LevelMoment::None);
  Step();
  EXPECT_EQ(Step(), 0.0f);
  now->Play();
  EXPECT_GT(Step(), 0.01f);

  scene.Clear();
  SoundOnEvent* later = MakeSound(0.5f, LevelMoment::None);
  Step();
  later->Play();
  float before = 0.0f, after = 0.0f;
  for (int i = 0; i < 27; ++i) before = std::max(before, Step());  // 0.45 s
  for (int i = 0; i < 10; ++i) after = std::max(after, Step());
  EXPECT_EQ(before, 0.0f);
  EXPECT_GT(after, 0.01f);

  scene.Clear();
  SoundOnEvent* none = MakeSound(0.0f, LevelMoment::None);
  none->sound = {};
  Step();
  none->Play();
  EXPECT_EQ(Step(), 0.0f);
}

TEST_F(Feedback, MomentsAreNoticedOnceWhenTheRungOrTheStateChanges) {
  SceneObject* lo = scene.CreateObject("LevelController");
  auto* lc = lo->AddComponent<LevelController>();
  // Only its rung and state are read here: it never starts a run.
  lc->SetEnabled(false);
  LevelController::instance.Reset(lc);
  lc->level = 1;

  std::vector<int> kinds;
  const int listener = Trace::AddListener([&](std::string_view event, const nlohmann::json& f) {
    if (event == "haptic") kinds.push_back(f["kind"].get<int>());
  });
  struct Watch {
    LevelMoment on;
    int kind;
  };
  const Watch watches[] = {{LevelMoment::Evolution, 5}, {LevelMoment::Degeneration, 2}};
  for (const Watch& w : watches) {
    auto* h = scene.CreateObject("Haptic")->AddComponent<HapticOnEvent>();
    h->kind = w.kind;
    h->on = w.on;
  }
  SoundOnEvent* evolutionSound = MakeSound(0.0f, LevelMoment::Evolution);

  Step();
  Step();
  EXPECT_TRUE(kinds.empty()) << "the rung a level starts on is no change";
  lc->level = 2;
  EXPECT_GT(Step(), 0.01f);
  EXPECT_EQ(kinds, std::vector<int>{5});
  Step();
  EXPECT_EQ(kinds, std::vector<int>{5}) << "one evolution is felt once";
  lc->level = 0;
  Step();
  EXPECT_EQ(kinds, (std::vector<int>{5, 2}));
  EXPECT_NE(evolutionSound, nullptr);
  Trace::RemoveListener(listener);
  LevelController::instance.Reset(nullptr);
}

}  // namespace
}  // namespace rw::game::testing
