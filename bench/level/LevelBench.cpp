// A headless run of the clear level: simulated seconds per wall-clock second, and heap
// allocations per frame while the toy runs.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/common/AllocCounter.h"
#include "engine/app/EngineLoop.h"
#include "engine/content/Content.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/services/Services.h"
#include "game/gameplay/LevelController.h"
#include "game/ui/UIGame.h"

namespace rw {
namespace {

// Runs one level through the whole engine loop at a fixed step, then times the load of the largest
// scene in the build list. Each benchmark iteration sets up content, services and the scene list
// again and leaves its figures in g_last, from which main prints. The peak memory is read last, so
// it covers both the level runs and the load.
constexpr double kDt = 1.0 / 60.0;
// The tape is about 16.7 s in; measure well before it, once the start page has gone.
constexpr int kWarmFrames = 120;
// 720 frames are 12 s of play. After the 120 warm frames (2 s) the measurement ends about 14 s in,
// short of the tape.
constexpr int kRunFrames = 720;

struct Figures {
  double simPerWall = 0;
  double allocsPerFrame = 0;
  bool running = false;
};
// Holds the last iteration only, and stays at zero if a filter leaves the benchmark out.
Figures g_last;

Figures RunClearLevel() {
  const std::string content = std::string(RW_SOURCE_DIR) + "/content";
  // The roots come first because the input settings below are found through Content::Resolve.
  Content::SetRoots({content, std::string(RW_BINARY_DIR) + "/content"});
  Time::Reset();
  ServicesOptions so;
  so.contentDirectory = content;
  so.saveDirectory = std::filesystem::temp_directory_path() / "rungway-bench-level";
  Services::Configure(so);
  auto& sm = SceneManager::Get();
  sm.Reset();
  sm.LoadBuildList();
  Input::LoadSettingsFile(Content::Resolve("input.json").string());

  Figures f;
  {
    // The inner block ends the loop, then the scene, before Services::Shutdown, so both are torn
    // down while the services are still up.
    Scene scene;
    EngineLoop loop(scene);
    loop.LoadInitialScene("scenes/level_01.json", sm.IndexOf("scenes/level_01.json"));
    // One frame has to run before the button is pressed, since it is the first frame that runs
    // every Start.
    loop.RunFrame(kDt);
    // If no start button takes the press, the controller is started directly. With no controller
    // either, nothing starts and running ends up false.
    if (!game::UIGame::PressButton("startBtn") && game::LevelController::instance)
      game::LevelController::instance->StartGame();
    for (int i = 0; i < kWarmFrames; ++i) loop.RunFrame(kDt);

    const long long allocsBefore = bench::Allocations();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRunFrames; ++i) loop.RunFrame(kDt);
    const auto wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long long allocs = bench::Allocations() - allocsBefore;

    // Simulated seconds over real ones: 12 s of play done in 0.5 s gives 24.
    f.simPerWall = kRunFrames * kDt / wall;
    f.allocsPerFrame = static_cast<double>(allocs) / kRunFrames;
    // Read after the timed frames: it tells whether the two figures above describe a level that
    // was still in play at the end.
    f.running =
        game::LevelController::instance && game::LevelController::instance->State() == "running";
  }
  Services::Shutdown();
  return f;
}

// Loads the build's largest scene (by file size) from a cold content cache and times the load.
double LargestLevelLoadMs(std::string& which) {
  const std::string content = std::string(RW_SOURCE_DIR) + "/content";
  Content::SetRoots({content, std::string(RW_BINARY_DIR) + "/content"});
  auto& sm = SceneManager::Get();
  sm.Reset();
  sm.LoadBuildList();
  std::uintmax_t largest = 0;
  for (const auto& path : sm.BuildList()) {
    const auto size = std::filesystem::file_size(Content::Resolve(path));
    // The strict comparison keeps the first of several equally large scenes.
    if (size > largest) {
      largest = size;
      which = path;
    }
  }
  // Cleared just before the load so that reading the scene is part of the time. The system's own
  // file cache is not touched.
  Content::ClearCache();
  Time::Reset();
  Scene scene;
  EngineLoop loop(scene);
  // Started after the scene and loop exist, so building them is not counted.
  const auto start = std::chrono::steady_clock::now();
  loop.LoadInitialScene(which, sm.IndexOf(which));
  loop.RunFrame(kDt);  // the first frame runs every Start
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_ClearLevelRun(benchmark::State& state) {
  for (auto _ : state) g_last = RunClearLevel();
  state.counters["sim_s_per_wall_s"] = g_last.simPerWall;
  state.counters["allocs_per_frame"] = g_last.allocsPerFrame;
}
// The count is fixed because one iteration is a whole run of 14 simulated seconds.
BENCHMARK(BM_ClearLevelRun)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace rw

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("level_sim_seconds_per_wall_second: %.1f\n", rw::g_last.simPerWall);
  std::printf("level_allocations_per_frame_running: %.3f\n", rw::g_last.allocsPerFrame);
  std::printf("level_still_running_when_measured: %d\n", rw::g_last.running ? 1 : 0);
  std::string largest;
  const double loadMs = rw::LargestLevelLoadMs(largest);
  std::printf("largest_level: %s\n", largest.c_str());
  std::printf("largest_level_load_ms: %.1f\n", loadMs);
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  // Linux gives ru_maxrss in KiB, as the highest value since the process began.
  std::printf("peak_resident_kib: %ld\n", usage.ru_maxrss);
  return 0;
}
