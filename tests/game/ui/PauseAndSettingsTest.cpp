// The pause and the settings page in a real level, with the sound read back from a loopback
// device: minimising stops the toy, the gates' tweens and the music where they are until the
// player resumes; the keys pause only a run; the sound switch silences the mixer and stays off at
// the next launch from the same save folder; the settings page works from the keyboard.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/EngineLoop.h"
#include "engine/app/RunHooks.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioFields.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Content.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/SaveStore.h"
#include "engine/services/SocialSdk.h"
#include "engine/tween/Tween.h"
#include "game/data/PlayerProgress.h"
#include "game/gameplay/LevelController.h"
#include "game/gameplay/ToyCharacter.h"
#include "game/ui/UIGame.h"
#include "game/ui/UIPause.h"

namespace rw::game {
namespace {

namespace fs = std::filesystem;
constexpr int kRate = 48000;
constexpr int kFrame = kRate / 60;

// The third level: its fourth gate slides and its sixth pulses once the run starts.
constexpr int kLevel = 2;

class PauseAndSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("rungway-pause-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    SaveStore::SetDirectory(dir);
    Content::SetRoots({fs::path(RW_SOURCE_DIR) / "content", fs::path(RW_BINARY_DIR) / "content"});
    Launch();
  }
  void TearDown() override {
    Close();
    SaveStore::SetDirectory({});
    fs::remove_all(dir);
  }

  // What the game binary does at launch: fresh content, the player's record, the first scene.
  void Launch() {
    Content::ClearCache();
    ClearAudioContentCache();
    SaveStore::Reload();
    SocialSdk::Shutdown();
    Input::Reset();
    Time::Reset();
    TweenManager::Main().KillAll();
    auto& sm = SceneManager::Get();
    sm.Reset();
    sm.LoadBuildList();
    scene = std::make_unique<Scene>();
    loop = std::make_unique<EngineLoop>(*scene);
    ASSERT_EQ(AudioDevice::Open(AudioDevice::Mode::Loopback, kRate), AudioDevice::Mode::Loopback);
    PlayerProgress::Launch(false);
    loop->LoadInitialScene("", kLevel);
  }
  void Close() {
    loop.reset();
    scene.reset();
  }
  void Relaunch() {
    Close();
    Launch();
  }

  // Runs frames and returns the loudest sample they played.
  float Frames(int n) {
    float peak = 0.0f;
    for (int i = 0; i < n; ++i) {
      loop->RunFrame(1.0 / 60);
      for (float v : AudioDevice::Render(kFrame)) peak = std::max(peak, std::abs(v));
    }
    return peak;
  }
  void Press(const char* name) { ASSERT_TRUE(UIGame::PressButton(name)) << name; }
  void Key(Input::Key key) {
    Input::FeedKey(key);
    Frames(2);
  }
  // Enter, Space or the gamepad's A.
  void Submit() {
    Input::PressSubmit();
    Frames(2);
  }

  struct Moment {
    float toyZ = 0, slidingX = 0, pulsingScale = 0;
    int musicSample = 0;
  };
  Moment Now() {
    Moment m;
    m.toyZ = LevelController::instance->player->GetTransform().Position().z;
    m.slidingX = scene->Find("Gates/Gate 4")->GetTransform().LocalPosition().x;
    m.pulsingScale = scene->Find("Gates/Gate 6")->GetTransform().LocalScale().x;
    m.musicSample = scene->Find("Music")->GetComponent<AudioSource>()->TimeSamples();
    return m;
  }
  static void ExpectSame(const Moment& a, const Moment& b) {
    EXPECT_EQ(a.toyZ, b.toyZ);
    EXPECT_EQ(a.slidingX, b.slidingX);
    EXPECT_EQ(a.pulsingScale, b.pulsingScale);
    EXPECT_EQ(a.musicSample, b.musicSample);
  }
  bool PageIn(const char* name) {
    UIPage* page =
        scene->Find(("Game Screen/" + std::string(name)).c_str())->GetComponent<UIPage>();
    return page && page->State();
  }

  fs::path dir;
  std::unique_ptr<Scene> scene;
  std::unique_ptr<EngineLoop> loop;
};

TEST_F(PauseAndSettings, MinimisingHoldsTheToyTheTweensAndTheSoundUntilThePlayerResumes) {
  Frames(10);
  Press("startBtn");
  EXPECT_GT(Frames(90), 0.01f) << "the music plays during the run";
  // What an input script's {"app": "hide"} does, as minimising the window does.
  SocialSdk::NotifyShown(false);
  Frames(1);
  const Moment held = Now();
  EXPECT_EQ(Frames(120), 0.0f) << "nothing is heard while away";
  ExpectSame(held, Now());
  EXPECT_TRUE(UIPause::IsPaused());

  SocialSdk::NotifyShown(true);
  EXPECT_EQ(Frames(60), 0.0f) << "back, the pause page waits for the player";
  ExpectSame(held, Now());
  EXPECT_TRUE(PageIn("PagePause"));
  EXPECT_EQ(Time::TimeScale(), 0.0f);

  Press("PagePause/Panel/ResumeBtn");
  EXPECT_GT(Frames(60), 0.01f);
  const Moment after = Now();
  EXPECT_GT(after.toyZ, held.toyZ + 5.0f);
  EXPECT_NE(after.slidingX, held.slidingX);
  EXPECT_NE(after.pulsingScale, held.pulsingScale);
  // The music went on from where it stopped, a second later.
  EXPECT_NEAR(after.musicSample - held.musicSample, kRate, kRate * 0.1);
  EXPECT_FALSE(PageIn("PagePause"));
  EXPECT_EQ(Time::TimeScale(), 1.0f);
}

TEST_F(PauseAndSettings, EscapePAndFocusLossPauseOnlyARun) {
  const struct {
    const char* name;
    void (*pause)();
  } ways[] = {
      {"escape", [] { Input::FeedKey(Input::Key::Back); }},
      {"p", [] { Input::FeedKey(Input::Key::Pause); }},
      {"focus lost", [] { RunHooks::focusLost(); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    Relaunch();
    Frames(10);
    way.pause();
    Frames(2);
    EXPECT_FALSE(UIPause::IsPaused()) << "before the run starts there is nothing to pause";
    Press("startBtn");
    Frames(30);
    way.pause();
    Frames(2);
    EXPECT_TRUE(UIPause::IsPaused());
    EXPECT_TRUE(PageIn("PagePause"));
    Key(Input::Key::Back);
    EXPECT_FALSE(UIPause::IsPaused()) << "Escape again resumes";
    EXPECT_EQ(Time::TimeScale(), 1.0f);
  }
}

TEST_F(PauseAndSettings, TheSoundSwitchSilencesTheMixerAndStaysOffAtTheNextLaunch) {
  EXPECT_GT(Frames(30), 0.01f);
  Press("AreaAdapter/TopBar/SettingsBtn");
  Frames(10);
  EXPECT_TRUE(PageIn("PageOptions"));
  Press("PageOptions/Panel/SoundSwitch");
  Frames(2);  // the switch's own click starts before the sound goes off
  EXPECT_EQ(Frames(30), 0.0f);
  EXPECT_TRUE(LoadAudioMixer(kMainMixerPath)->Muted());
  EXPECT_FALSE(PlayerProgress::Record()->enableSound);

  Relaunch();
  EXPECT_EQ(Frames(30), 0.0f) << "the choice was kept";
  Press("AreaAdapter/TopBar/SettingsBtn");
  Frames(10);
  Press("PageOptions/Panel/SoundSwitch");
  EXPECT_GT(Frames(30), 0.01f);
  Relaunch();
  EXPECT_GT(Frames(30), 0.01f);
}

TEST_F(PauseAndSettings, TheSettingsPageWorksFromTheKeyboardOverThePausePage) {
  Frames(10);
  Press("startBtn");
  Frames(30);
  Key(Input::Key::Back);
  ASSERT_TRUE(PageIn("PagePause"));
  // Resume, restart, settings: down twice and Enter.
  Key(Input::Key::Down);
  Key(Input::Key::Down);
  Submit();
  Frames(5);
  ASSERT_TRUE(PageIn("PageOptions"));

  // Sound, vibration, the four qualities, reset, done.
  Key(Input::Key::Down);
  Submit();
  EXPECT_FALSE(PlayerProgress::Record()->enableHaptic);
  Key(Input::Key::Down);
  Key(Input::Key::Down);
  Key(Input::Key::Down);
  Submit();
  EXPECT_TRUE(PlayerProgress::Record()->qualityChosen);
  EXPECT_EQ(PlayerProgress::Record()->qualityLevel, QualityData::QualityLevelType::High);
  EXPECT_EQ(GetQualityLevel(), QualityLevel::High);
  EXPECT_TRUE(QualityChosenByPlayer()) << "automatic quality leaves the player's choice alone";

  // Escape leaves the settings for the pause page; the run is still held.
  Key(Input::Key::Back);
  Frames(5);
  EXPECT_FALSE(PageIn("PageOptions"));
  EXPECT_TRUE(PageIn("PagePause"));
  EXPECT_TRUE(UIPause::IsPaused());

  // Both choices are in the save file.
  SaveStore::Reload();
  const auto saved = SaveStore::GetJson("Player Data");
  ASSERT_TRUE(saved);
  EXPECT_EQ((*saved)["enableHaptic"], false);
  EXPECT_EQ((*saved)["qualityLevel"], "High");
}

TEST_F(PauseAndSettings, ResetProgressAsksFirstThenClearsTheRecordAndGoesBackToLevelOne) {
  PlayerData* record = PlayerProgress::Record();
  record->money = 1234;
  record->level = 7;
  record->lastScene = kLevel;
  record->Save();
  Frames(10);
  Press("AreaAdapter/TopBar/SettingsBtn");
  Frames(10);
  Press("PageOptions/Panel/ResetBtn");
  Frames(5);
  ASSERT_TRUE(PageIn("PageOptions/ResetConfirm"));
  Press("PageOptions/ResetConfirm/Box/NoBtn");
  Frames(5);
  EXPECT_FALSE(PageIn("PageOptions/ResetConfirm"));
  EXPECT_EQ(record->money, 1234);

  Press("PageOptions/Panel/ResetBtn");
  Frames(5);
  Press("PageOptions/ResetConfirm/Box/YesBtn");
  Frames(5);
  EXPECT_EQ(record->money, 0);
  EXPECT_EQ(record->level, 0);
  EXPECT_EQ(SceneManager::Get().ActiveSceneIndex(), 0);
  SaveStore::Reload();
  EXPECT_EQ((*SaveStore::GetJson("Player Data"))["money"], 0);
}

}  // namespace
}  // namespace rw::game
