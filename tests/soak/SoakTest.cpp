// Soak: 300 scene loads (restart and next in turn) with random drags, and levels played to their
// end again and again; live counts, memory and open file descriptors must not grow.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "engine/app/EngineLoop.h"
#include "engine/app/InputScript.h"
#include "engine/app/RunHooks.h"
#include "engine/content/Content.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/input/Input.h"
#include "engine/services/SaveStore.h"
#include "engine/services/SocialSdk.h"
#include "engine/tween/Tween.h"
#include "game/audio/AudioManager.h"

namespace rw {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// Under the address sanitizer freed memory waits in quarantine, so the resident size grows by
// design; there the leak checker at exit stands in for this check.
constexpr bool kCheckResidentSize = false;
#else
constexpr bool kCheckResidentSize = true;
#endif

struct Counts {
  size_t objects = 0, components = 0, routines = 0, tweens = 0, tweenSlots = 0, voices = 0;
  long rssKb = 0;
};

long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

Counts Measure(Scene& scene) {
  Counts c;
  c.objects = scene.ObjectCount();
  c.components = scene.LiveComponentCount();
  c.routines = scene.LiveRoutineCount();
  c.tweens = static_cast<size_t>(TweenManager::Main().ActiveCount());
  c.tweenSlots = TweenManager::Main().Capacity();
  if (auto* audio = game::AudioManager::Current()) c.voices = audio->AudioUnits().size();
  c.rssKb = ResidentKb();
  return c;
}

void Print(const char* when, int load, const Counts& c) {
  std::printf(
      "%s (load %d): objects %zu, components %zu, routines %zu, tweens %zu (slots %zu), voices "
      "%zu, rss %ld KiB\n",
      when, load, c.objects, c.components, c.routines, c.tweens, c.tweenSlots, c.voices, c.rssKb);
}

TEST(Soak, ThreeHundredLoadsKeepEveryCountFlat) {
  Time::Reset();
  Random::Seed(20261223);
  Content::SetRoots(
      {std::string(RW_SOURCE_DIR) + "/content", std::string(RW_BINARY_DIR) + "/content"});
  auto& sm = SceneManager::Get();
  sm.Reset();
  sm.LoadBuildList();
  ASSERT_GT(sm.SceneCount(), 0);

  Scene scene;
  EngineLoop loop(scene);
  loop.LoadInitialScene("", 0);

  const int kLoads = 300, kFramesPerLoad = 40;
  std::map<int, Counts> firstAfter50, last;
  Counts start = Measure(scene);
  Print("start", 0, start);
  for (int load = 1; load <= kLoads; ++load) {
    for (int f = 0; f < kFramesPerLoad; ++f) {
      if (f == 2 && RunHooks::pressButton) RunHooks::pressButton("startBtn");
      if (f == 5) Input::FeedPointer(Input::PointerEvent::Down, 540, 1500);
      if (f > 5 && f < kFramesPerLoad - 3)
        Input::FeedPointer(Input::PointerEvent::Move, Random::Range(100.f, 980.f), 1500);
      if (f == kFramesPerLoad - 3) Input::FeedPointer(Input::PointerEvent::Up, 540, 1500);
      loop.RunFrame(1.0 / 60);
    }
    const int index = sm.ActiveSceneIndex();
    // Restart and next, in turn.
    sm.LoadScene(load % 2 ? index : (index + 1) % sm.SceneCount());
    loop.RunFrame(1.0 / 60);  // the load happens at the end of this frame
    // One more frame: tweens whose targets went with the old scene are dropped at their next
    // step, so only now do the counts describe the new scene alone.
    loop.RunFrame(1.0 / 60);
    const int now = sm.ActiveSceneIndex();
    const Counts c = Measure(scene);
    if (load >= 50 && !firstAfter50.count(now)) firstAfter50[now] = c;
    last[now] = c;
    if (load == 50) Print("load 50", load, c);
  }
  Print("end", kLoads, Measure(scene));
  for (auto& [index, first] : firstAfter50) {
    const Counts& end = last[index];
    SCOPED_TRACE("scene " + std::to_string(index));
    EXPECT_LE(end.objects, first.objects);
    EXPECT_LE(end.components, first.components);
    EXPECT_LE(end.routines, first.routines);
    EXPECT_LE(end.tweens, first.tweens);
    EXPECT_LE(end.tweenSlots, first.tweenSlots);
    EXPECT_LE(end.voices, first.voices);
    // The allocator may keep a little more back; a real leak over 250 loads is far larger.
    if (kCheckResidentSize) {
      EXPECT_LE(end.rssKb, first.rssKb + 4096);
    }
  }
}

size_t OpenDescriptors() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// Plays levels to their end as a player would, through the game's own buttons: a loss and a
// retry, then every level won in turn (the app hidden and shown mid-run) and NEXT pressed.
class LevelPlayer {
 public:
  LevelPlayer(EngineLoop& loop, double dt) : loop_(loop), dt_(dt) {
    listener_ = Trace::AddListener([this](std::string_view ev, const nlohmann::json&) {
      if (ev == "level_won" || ev == "level_failed") ended_ = std::string(ev);
    });
  }
  ~LevelPlayer() { Trace::RemoveListener(listener_); }

  // Runs `script` from now until `endEvent` (hiding and showing the app after it with
  // `hideShow`), then presses `button` until it is there to press and the next scene is in.
  // False when the level did not end so, or no scene followed.
  bool Play(const std::string& script, const std::string& endEvent, const std::string& button,
            bool hideShow) {
    InputScript s = InputScript::Load(std::string(RW_SOURCE_DIR) + "/tests/e2e/levels/" + script);
    const double t0 = loop_.RunTime();
    ended_.clear();
    Random::Seed(1);  // as the scripts were made: each level from a fresh seed
    int endFrame = -1;
    for (int frame = 0; frame < int(90 / dt_); ++frame) {
      const double t = loop_.RunTime() - t0;
      if (!ended_.empty() && endFrame < 0) endFrame = frame;
      // Hidden during the victory or failure sequence: the scripts' drags are timed on the
      // unscaled clock, so a pause mid-run would steer the toy off its route.
      if (hideShow && endFrame >= 0 && frame == endFrame + 10) SocialSdk::NotifyShown(false);
      if (hideShow && endFrame >= 0 && frame == endFrame + 40) SocialSdk::NotifyShown(true);
      s.Dispatch(t, [](const ScriptEvent& ev) {
        switch (ev.kind) {
          case ScriptEvent::Kind::Press:
            RunHooks::pressButton(ev.name);
            break;
          case ScriptEvent::Kind::PointerDown:
            Input::FeedPointer(Input::PointerEvent::Down, ev.x, ev.y);
            break;
          case ScriptEvent::Kind::PointerMove:
            Input::FeedPointer(Input::PointerEvent::Move, ev.x, ev.y);
            break;
          case ScriptEvent::Kind::PointerUp:
            Input::FeedPointer(Input::PointerEvent::Up, ev.x, ev.y);
            break;
          case ScriptEvent::Kind::AppHide:
            SocialSdk::NotifyShown(false);
            break;
          case ScriptEvent::Kind::AppShow:
            SocialSdk::NotifyShown(true);
            break;
          case ScriptEvent::Kind::AppBlur:
          case ScriptEvent::Kind::Key:
          case ScriptEvent::Kind::Stick:
          case ScriptEvent::Kind::Submit:
            break;  // the level scripts steer with the pointer only
        }
      });
      if (!ended_.empty() && ended_ != endEvent) return false;
      const bool hidden = hideShow && endFrame >= 0 && frame < endFrame + 41;
      const bool pressed = !ended_.empty() && !hidden && RunHooks::pressButton(button);
      loop_.RunFrame(dt_);
      if (pressed) {
        Input::FeedPointer(Input::PointerEvent::Up, 540, 1500);
        loop_.RunFrame(dt_);  // the scene the button asked for is loaded at the end of its frame
        return true;
      }
    }
    return false;
  }

 private:
  EngineLoop& loop_;
  double dt_;
  int listener_ = 0;
  std::string ended_;
};

TEST(Soak, LevelsPlayedToTheirEndKeepCountsAndDescriptorsFlat) {
  const auto saves =
      std::filesystem::temp_directory_path() / ("rungway-soak-" + std::to_string(::getpid()));
  SaveStore::SetDirectory(saves);
  Time::Reset();
  Random::Seed(20261225);
  Content::SetRoots(
      {std::string(RW_SOURCE_DIR) + "/content", std::string(RW_BINARY_DIR) + "/content"});
  auto& sm = SceneManager::Get();
  sm.Reset();
  sm.LoadBuildList();
  ASSERT_EQ(sm.SceneCount(), 6);
  {
    Scene scene;
    EngineLoop loop(scene);
    loop.LoadInitialScene("", 0);
    LevelPlayer player(loop, 1.0 / 60);
    std::vector<std::pair<Counts, size_t>> rounds;
    for (int round = 0; round < 3; ++round) {
      ASSERT_EQ(sm.ActiveSceneIndex(), 0);
      ASSERT_TRUE(player.Play("level_01_fail.jsonl", "level_failed", "failedPageRestartBtn", false))
          << "round " << round;
      ASSERT_EQ(sm.ActiveSceneIndex(), 0) << "the retry reloads the level";
      for (int level = 1; level <= 6; ++level) {
        const std::string script = "level_0" + std::to_string(level) + ".jsonl";
        ASSERT_TRUE(player.Play(script, "level_won", "nextBtn", level % 2 == 1))
            << script << ", round " << round;
        ASSERT_EQ(sm.ActiveSceneIndex(), level % 6) << "NEXT loads the following level";
      }
      loop.RunFrame(1.0 / 60);
      rounds.emplace_back(Measure(scene), OpenDescriptors());
      Print("round", round, rounds.back().first);
      std::printf("round %d: %zu open file descriptors\n", round, rounds.back().second);
    }
    // The first round warms caches and pools; after it nothing may grow.
    const auto& [second, fdSecond] = rounds[1];
    const auto& [third, fdThird] = rounds[2];
    EXPECT_LE(fdThird, fdSecond);
    EXPECT_LE(third.objects, second.objects);
    EXPECT_LE(third.components, second.components);
    EXPECT_LE(third.routines, second.routines);
    EXPECT_LE(third.tweenSlots, second.tweenSlots);
    EXPECT_LE(third.voices, second.voices);
    if (kCheckResidentSize) {
      EXPECT_LE(third.rssKb, second.rssKb + 4096);
    }
  }
  std::filesystem::remove_all(saves);
}

}  // namespace
}  // namespace rw
