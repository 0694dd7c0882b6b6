// Buttons, switches and touch rings driven through the interface event system.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/Content.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/render/Camera.h"
#include "engine/services/EventBus.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISystem.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioUnit.h"
#include "game/tween/TweenAlpha.h"
#include "game/tween/TweenScale.h"
#include "game/ui/UIButton.h"
#include "game/ui/UIButtonSwitch.h"
#include "game/ui/UIClickCircle.h"
#include "game/ui/UIClickCircleArea.h"

namespace rw::game {
namespace {

namespace fs = std::filesystem;
using Log = std::vector<std::string>;

// Sends pointer and navigation events through a UISystem and checks what buttons, switches and
// touch rings raise, and in what order. The fixture builds a scene with one canvas, a temporary
// content folder and a software audio system; a test then adds a component, hooks listeners that
// usually append to a Log, sends presses and compares the result. Scene, Time, EventBus, Camera
// and Content hold global state, so SetUp and TearDown set or reset it between them, and one test
// calls the pair itself to start over for each case.
class ButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A private resources table names the audio manager; the game's content follows.
    fs::create_directories(dir_);
    // The stream is a temporary that ends with this statement, so the file is closed and complete
    // before the roots below are set.
    std::ofstream(dir_ / "resources.json")
        << R"({"SYS Audio Manager": "audio/audio_manager.json",
              "SYS Haptic Manager": "templates/sys/HapticManager.json"})";
    Content::SetRoots(
        {dir_, fs::path(RW_SOURCE_DIR) / "content", fs::path(RW_BINARY_DIR) / "content"});
    Time::Reset();
    EventBus::Clear();
    Scene::SetCurrent(&scene);
    Camera::SetPixelSize(540, 960);
    audio_ = std::make_unique<AudioSystem>(AudioDevice::Mode::Software);
    canvas = scene.CreateObject("Canvas", nullptr, true);
    canvas->AddComponent<Canvas>();
  }
  // The scene is cleared while it is still the current one and the audio system still exists, so
  // components go before what they may use. The clicks test also runs this in mid-test and then
  // calls SetUp again on the same scene and ui, so both must stay repeatable.
  void TearDown() override {
    scene.Clear();
    Scene::SetCurrent(nullptr);
    audio_.reset();
    EventBus::Clear();
    Content::SetRoots({});
    Content::ClearCache();
    fs::remove_all(dir_);
  }

  // Puts the object under the canvas unless a parent is given, and adds a UIImage before T. The
  // default 300 x 120 at offset zero covers the screen centre, where Tap presses, and leaves a
  // release at {900, 100} outside.
  template <class T>
  T* Add(const std::string& name, glm::vec2 size = {300, 120}, glm::vec2 pos = {0, 0},
         SceneObject* parent = nullptr) {
    SceneObject* o = scene.CreateObject(name, &(parent ? parent : canvas)->GetTransform(), true);
    o->GetRectTransform()->sizeDelta = size;
    o->GetRectTransform()->anchoredPosition = pos;
    o->AddComponent<UIImage>();
    return o->AddComponent<T>();
  }
  // Makes 4800 mono samples at 48000 per second, a tone of 0.1 s, so it is still playing when the
  // press handlers look for it.
  static std::shared_ptr<AudioData> Tone() {
    std::vector<float> s(4800);
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.3f * std::sin(0.08f * float(i));
    auto d = std::make_shared<AudioData>();
    d->clips = {AudioClip::FromSamples("click", std::move(s), 1, 48000)};
    d->spatialBlend = 0.0f;
    return d;
  }
  // Matches by pointer, so another Tone() with equal samples would not count. With no manager the
  // answer is false, and empty unit slots are skipped.
  static bool Playing(const std::shared_ptr<AudioData>& data) {
    AudioManager* m = AudioManager::Current();
    if (!m) return false;
    for (auto& u : m->AudioUnits()) {
      if (u && u->GetAudioData() == data && u->IsPlaying()) return true;
    }
    return false;
  }
  // A tap at the centre of the screen, a little later than the last one.
  void Tap(float after = 0.1f) {
    Time::BeginFrame(after);
    ui.Events().PointerDown({540, 960});
    ui.Events().PointerUp({540, 960});
  }

  Scene scene;
  UISystem ui;
  SceneObject* canvas = nullptr;

 private:
  std::unique_ptr<AudioSystem> audio_;
  fs::path dir_ = fs::temp_directory_path() / ("rw_ui_buttons_" + std::to_string(::getpid()));
};

TEST_F(ButtonTest, PressPlaysTheHapticThenTheSoundThenRaisesPointerDown) {
  auto* button = Add<UIButton>("Button");
  button->hapticType = 4;
  button->audioClick.asset = Tone();
  Log log;
  // Notes, at the moment of the haptic event, whether the tone is already playing; this shows the
  // order of the two without a listener on the sound itself.
  const int trace = Trace::AddListener([&](std::string_view event, const nlohmann::json& f) {
    if (event == "haptic") {
      log.push_back("haptic " + f["kind"].dump() +
                    (Playing(button->audioClick.asset) ? " (sound on)" : ""));
    }
  });
  button->PointerDown.AddListener([&] {
    log.push_back(Playing(button->audioClick.asset) ? "PointerDown (sound on)" : "PointerDown");
  });
  ui.Events().PointerDown({540, 960});
  // Removed before the assertions, because the listener refers to locals and a failed ASSERT_EQ
  // leaves the test at once.
  Trace::RemoveListener(trace);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].rfind("haptic ", 0), 0u);
  EXPECT_EQ(log[0].find("sound on"), std::string::npos) << "the haptic comes before the sound";
  EXPECT_EQ(log[1], "PointerDown (sound on)");
}

TEST_F(ButtonTest, APlainPressOnlyRaisesPointerDown) {
  auto* button = Add<UIButton>("Button");
  Log log;
  button->PointerDown.AddListener([&] { log.push_back("PointerDown"); });
  button->PointerClick.AddListener([&] { log.push_back("PointerClick"); });
  button->PointerUp.AddListener([&] { log.push_back("PointerUp"); });
  ui.Events().PointerDown({540, 960});
  EXPECT_EQ(log, Log{"PointerDown"});
  EXPECT_EQ(AudioManager::Current(), nullptr) << "no sound was asked for";
}

TEST_F(ButtonTest, EnterExitUpAndNavigationMoveAreRepublishedAsTheyCome) {
  auto* button = Add<UIButton>("Button");
  button->hapticType = 4;
  Log log;
  const std::pair<SceneEvent*, const char*> events[] = {
      {&button->PointerEnter, "PointerEnter"}, {&button->PointerExit, "PointerExit"},
      {&button->PointerDown, "PointerDown"},   {&button->PointerUp, "PointerUp"},
      {&button->PointerClick, "PointerClick"}, {&button->PointerMove, "PointerMove"}};
  for (auto& [ev, name] : events) ev->AddListener([&log, name = name] { log.push_back(name); });
  // Moving onto the button logs PointerEnter and no PointerMove; the PointerMove in the expected
  // log comes from SendMove below.
  ui.Events().PointerMove({540, 960});
  ui.Events().PointerDown({540, 960});
  ui.Events().PointerUp({900, 100});  // released elsewhere: no click
  ui.Events().SendMove(MoveDirection::Left);
  EXPECT_EQ(log, (Log{"PointerEnter", "PointerDown", "PointerExit", "PointerUp", "PointerMove"}));
}

TEST_F(ButtonTest, ClicksRaiseClickThenTheBusEventThenTheDoubleOnTheSecondOnly) {
  struct Case {
    int taps;
    Log expected;
  };
  const Log one = {"PointerClick", "bus"};
  // The double falls on the second tap alone. With three taps the third logs just a click and a
  // bus event, so it does not pair with the second.
  const Case cases[] = {
      {1, one},
      {2, {"PointerClick", "bus", "PointerClick", "bus", "PointerClickDouble"}},
      {3,
       {"PointerClick", "bus", "PointerClick", "bus", "PointerClickDouble", "PointerClick", "bus"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.taps);
    TearDown();
    SetUp();
    auto* button = Add<UIButton>("Button");
    button->eventName = "go";
    Log log;
    button->PointerClick.AddListener([&] { log.push_back("PointerClick"); });
    button->PointerClickDouble.AddListener([&] { log.push_back("PointerClickDouble"); });
    EventBus::Subscription sub("go", [&](const std::string&) { log.push_back("bus"); });
    for (int i = 0; i < c.taps; ++i) Tap();
    EXPECT_EQ(log, c.expected);
  }
}

// The switch starts off, so three taps take it on, off and on. One tap logs four entries: the
// state event, the bus event with the new state, the click, and the bus event again with the same
// state.
TEST_F(ButtonTest, SwitchPressedThreeTimesEndsOnAndPublishesEachNewState) {
  auto* sw = Add<UIButtonSwitch>("Switch");
  sw->eventName = "sound";
  Log log;
  sw->On.AddListener([&] { log.push_back("On"); });
  sw->Off.AddListener([&] { log.push_back("Off"); });
  sw->PointerClick.AddListener([&] { log.push_back("click"); });
  // Reads the value from the bus inside the callback, so the log proves that the new state was
  // stored before the event went out.
  EventBus::Subscription sub("sound", [&](const std::string& name) {
    log.push_back("bus " + EventBus::GetData(name).dump());
  });
  for (int i = 0; i < 3; ++i) Tap(0.5f);
  EXPECT_TRUE(sw->State());
  EXPECT_EQ(log, (Log{"On", "bus true", "click", "bus true",     //
                      "Off", "bus false", "click", "bus false",  //
                      "On", "bus true", "click", "bus true"}));
}

TEST_F(ButtonTest, SwitchStateWritesRaiseEveryTimeAndSeeChangesMadeByListeners) {
  auto* sw = Add<UIButtonSwitch>("Switch");
  Log log;
  sw->On.AddListener([&] { log.push_back("On"); });
  sw->Off.AddListener([&] { log.push_back("Off"); });
  sw->SetState(true);
  sw->SetState(true);
  EXPECT_EQ(log, (Log{"On", "On"})) << "no change guard";
  log.clear();
  // Added after the logging listener, so On is logged before the nested write starts. That write
  // raises Off rather than On, so this listener does not call itself again.
  sw->On.AddListener([&] { sw->SetState(false); });
  sw->SetState(true);
  // The nested write raises Off; the outer write then reads false and raises Off as well.
  EXPECT_EQ(log, (Log{"On", "Off", "Off"}));
  EXPECT_FALSE(sw->State());
}

TEST_F(ButtonTest, ClickAreaMovesTheRingToThePressAndReplaysItEachTime) {
  auto* area = Add<UIClickCircleArea>("Area", {1080, 1920});
  area->Owner().GetComponent<UIImage>()->color = {1, 1, 1, 0};
  auto* circle = Add<UIClickCircle>("Ring", {100, 100}, {0, 0}, &area->Owner());
  // The ring is a child lying over the area, so as a raycast target it could take a press that the
  // area needs.
  circle->Owner().GetComponent<UIImage>()->raycastTarget = false;
  auto* fade = circle->Owner().AddComponent<TweenAlpha>();
  fade->timeIn = 1.0f;
  auto* grow = circle->Owner().AddComponent<TweenScale>();
  grow->timeIn = 1.0f;
  grow->valueOut = {0.2f, 0.2f, 1};
  grow->valueIn = {1, 1, 1};
  circle->tweenAlpha.Reset(fade);
  circle->tweenScale.Reset(grow);
  area->clickCircle.Reset(circle);
  Time::BeginFrame(1.0f / 60);
  scene.RunStart();
  TweenSystem tweens;
  auto* ringImage = circle->Owner().GetComponent<UIImage>();
  auto* ring = circle->Owner().GetRectTransform();

  ui.Events().PointerDown({300, 400});  // 240 left of and 560 above the centre
  ui.Layout();
  EXPECT_NEAR(ring->worldRect.Center().x, 300, 1e-3);
  // Pointer y runs down from the top and worldRect y runs up from the bottom, so a press at 400 is
  // expected at 1520.
  EXPECT_NEAR(ring->worldRect.Center().y, 1920 - 400, 1e-3);
  EXPECT_NEAR(ringImage->Alpha(), 0.0f, 1e-6);
  EXPECT_NEAR(ring->LocalScale().x, 0.2f, 1e-6);

  // Thirty frames of 1/60 s make 0.5 s, half of timeIn. An even ramp would bring the scale to 0.2
  // + 0.8 * 0.5 = 0.6; the looser limits below leave room for easing.
  for (int i = 0; i < 30; ++i) {
    Time::BeginFrame(1.0f / 60);
    tweens.Tweens();
  }
  EXPECT_GT(ringImage->Alpha(), 0.3f);
  EXPECT_GT(ring->LocalScale().x, 0.5f);

  ui.Events().PointerDown({800, 1500});
  ui.Layout();
  EXPECT_NEAR(ring->worldRect.Center().x, 800, 1e-3);
  EXPECT_NEAR(ringImage->Alpha(), 0.0f, 1e-6) << "replayed from the start while still running";
  EXPECT_NEAR(ring->LocalScale().x, 0.2f, 1e-6);
}

}  // namespace
}  // namespace rw::game
