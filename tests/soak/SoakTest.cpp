// Soak: 300 scene loads (restart and next in turn) with random drags; live counts must not grow.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>

#include "engine/app/EngineLoop.h"
#include "engine/app/RunHooks.h"
#include "engine/content/Content.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "game/audio/AudioManager.h"

namespace rw {
namespace {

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
  std::printf("%s (load %d): objects %zu, components %zu, routines %zu, tweens %zu (slots %zu), voices %zu, rss %ld KiB\n",
              when, load, c.objects, c.components, c.routines, c.tweens, c.tweenSlots, c.voices, c.rssKb);
}

TEST(Soak, ThreeHundredLoadsKeepEveryCountFlat) {
  Time::Reset();
  Random::Seed(20261223);
  Content::SetRoots({std::string(RW_SOURCE_DIR) + "/content", std::string(RW_BINARY_DIR) + "/content"});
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
      if (f > 5 && f < kFramesPerLoad - 3) Input::FeedPointer(Input::PointerEvent::Move, Random::Range(100.f, 980.f), 1500);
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
    EXPECT_LE(end.rssKb, first.rssKb + 4096);
  }
}

}  // namespace
}  // namespace rw
