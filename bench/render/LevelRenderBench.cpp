// Drawing the shipped levels: levels 1 and 6 seen from the running camera at 540x960, at each
// quality level, against an empty frame (clear and swap) in the same run; triangles and draw
// calls per frame (of every level); what each pass costs; heap allocations per drawn frame.
// Level 2 is also drawn with its toy of most parts on every rung, for the outline's cost.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/common/AllocCounter.h"
#include "engine/app/EngineLoop.h"
#include "engine/content/Content.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/Services.h"
#include "game/gameplay/LevelController.h"
#include "game/ui/UIGame.h"

namespace rw {
namespace {

constexpr float kDt = 1.0f / 60.0f;
// Seconds of running before the picture is measured: the toy is on the track among gates.
constexpr int kRunFrames = 180;
constexpr int kWarmFrames = 4;
constexpr int kTimedFrames = 12;

const QualityLevel kQualities[] = {QualityLevel::Low, QualityLevel::Medium, QualityLevel::High,
                                   QualityLevel::Ultra};

std::string Lower(const char* s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

struct Figure {
  std::string key;
  double value;
  const char* format;
};
std::vector<Figure> g_figures;

void Put(const std::string& key, double value, const char* format = "%.1f") {
  g_figures.push_back({key, value, format});
}

// One level, loaded and run to the measuring point.
struct LevelWorld {
  Scene scene;
  std::unique_ptr<EngineLoop> loop;
  RenderSystem* render = nullptr;
  bool benchVolume = false;
  bool ok = false;

  explicit LevelWorld(const std::string& path) {
    Time::Reset();
    loop = std::make_unique<EngineLoop>(scene);
    render = loop->FindSystem<RenderSystem>();
    std::string error;
    if (!render || !render->OpenHeadless(540, 960, error)) {
      std::fprintf(stderr, "bench_render_levels: no GL context: %s\n", error.c_str());
      return;
    }
    // Getting to the measuring point does not need pictures.
    render->SetDrawOnlyCaptured(true);
    auto& sm = SceneManager::Get();
    loop->LoadInitialScene(path, sm.IndexOf(path));
    loop->RunFrame(kDt);
    if (!game::UIGame::PressButton("startBtn") && game::LevelController::instance)
      game::LevelController::instance->StartGame();
    for (int i = 0; i < kRunFrames; ++i) loop->RunFrame(kDt);
    render->SetDrawOnlyCaptured(false);
    // Bloom and vignette are priced even on a level whose own volume leaves them off.
    if (!PostProcessVolume::Blended().Active()) {
      auto profile = std::make_shared<PostProfile>();
      profile->bloom = true;
      profile->bloomIntensity = 0.5f;
      profile->bloomThreshold = 0.85f;
      profile->vignette = true;
      profile->vignetteIntensity = 0.25f;
      SceneObject* o = scene.CreateObject("Bench Post Volume");
      o->AddComponent<PostProcessVolume>()->SetProfile(profile);
      benchVolume = true;
    }
    ok = game::LevelController::instance &&
         game::LevelController::instance->State() == std::string("running");
    if (!ok) std::fprintf(stderr, "bench_render_levels: %s is not running\n", path.c_str());
  }

  // The same picture drawn again and waited for: the frame's whole drawing cost.
  void Frame() {
    render->Draw();
    glFinish();
  }
  void EmptyFrame() {
    Window* w = render->GetWindow();
    render->Renderer().Clear(w->DrawableWidth(), w->DrawableHeight());
    w->Present();
    glFinish();
  }
};

// CPU time of the whole process, the rasteriser's threads included: on a shared machine it
// moves far less with the load than the wall clock does.
double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

template <class F>
double CpuMsPer(int n, F f) {
  const double t0 = CpuMs();
  for (int i = 0; i < n; ++i) f();
  return (CpuMs() - t0) / n;
}

// CPU time of the calling thread alone: on a software rasteriser the thread that issues the
// draws also shades every vertex, so this is the part of the frame no other core can take.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

template <class F>
double Ms(F f) {
  auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// The fastest of a few frames: other work on this shared machine only ever adds time.
template <class F>
double BestMs(F f) {
  for (int i = 0; i < kWarmFrames; ++i) f();
  double best = 1e30;
  for (int k = 0; k < kTimedFrames; ++k) best = std::min(best, Ms(f));
  return best;
}

// The fastest frame with and without some passes, taken in turns so both see the same load.
template <class F>
void BestPair(F frame, FrameRenderer& fr, unsigned passes, double& with, double& without) {
  with = without = 1e30;
  for (int k = 0; k < kTimedFrames; ++k) {
    fr.SetSkippedPasses(0);
    frame();
    with = std::min(with, Ms(frame));
    fr.SetSkippedPasses(passes);
    frame();
    without = std::min(without, Ms(frame));
  }
  fr.SetSkippedPasses(0);
}

void MeasureLevel(const std::string& path, const std::string& prefix) {
  LevelWorld w(path);
  if (!w.ok) {
    Put(std::string(prefix) + "running", 0, "%.0f");
    return;
  }
  FrameRenderer& fr = w.render->Renderer();
  Put(std::string(prefix) + "own_post_volume", w.benchVolume ? 0 : 1, "%.0f");
  for (QualityLevel q : kQualities) {
    SetQualityLevel(q);
    // A frame of the loop that moves nothing: the level's own volume takes the quality's profile.
    w.loop->RunFrame(0.0f);
    w.Frame();  // applies the level
    const double frame = BestMs([&] { w.Frame(); });
    const double empty = BestMs([&] { w.EmptyFrame(); });
    const double thread0 = ThreadCpuMs();
    const double frameCpu = CpuMsPer(kTimedFrames, [&] { w.Frame(); });
    const double drawThreadCpu = (ThreadCpuMs() - thread0) / kTimedFrames;
    const double emptyCpu = CpuMsPer(kTimedFrames, [&] { w.EmptyFrame(); });
    // What the coarser shapes save: the same frame with every shape at its finest, in turns.
    double finest = 1e30, coarse = 1e30;
    for (int k = 0; k < kTimedFrames; ++k) {
      fr.SetLodPixels(0.0f);
      w.Frame();
      finest = std::min(finest, Ms([&] { w.Frame(); }));
      fr.SetLodPixels(FrameRenderer::kLodPixels);
      w.Frame();
      coarse = std::min(coarse, Ms([&] { w.Frame(); }));
    }
    w.Frame();
    const FrameStats stats = w.render->Stats();
    const std::string name = prefix + Lower(QualityName(q));
    Put(name + "_frame_ms", frame);
    Put(name + "_empty_ms", empty, "%.2f");
    Put(name + "_vs_empty", frame / empty);
    Put(name + "_cpu_ms", frameCpu);
    Put(name + "_empty_cpu_ms", emptyCpu, "%.2f");
    Put(name + "_cpu_vs_empty", frameCpu / emptyCpu);
    Put(name + "_draw_thread_cpu_ms", drawThreadCpu);
    Put(name + "_all_finest_ms", finest);
    Put(name + "_with_lod_ms", coarse);
    // The interface's quads are drawn in the same frame: their draws count too.
    const int uiDraws = w.render->Renderer().Batch().DrawCalls();
    Put(name + "_triangles", stats.triangles, "%.0f");
    Put(name + "_draw_calls", stats.drawCalls + uiDraws, "%.0f");
    Put(name + "_ui_draw_calls", uiDraws, "%.0f");
    Put(name + "_instances", stats.instances, "%.0f");

    // What each pass costs: the same frame with one pass left out.
    struct Cut {
      const char* name;
      unsigned passes;
    };
    const Cut cuts[] = {{"shadows", RenderPass::kShadows},    {"msaa", RenderPass::kMsaa},
                        {"bloom", RenderPass::kBloom},        {"vignette", RenderPass::kVignette},
                        {"outline", RenderPass::kOutlines},   {"particles", RenderPass::kParticles},
                        {"post", RenderPass::kPostProcessing}};
    for (const Cut& cut : cuts) {
      if (!fr.PassRuns(cut.passes)) continue;
      double with = 0, without = 0;
      BestPair([&] { w.Frame(); }, fr, cut.passes, with, without);
      Put(name + "_" + cut.name + "_ms", std::max(0.0, with - without));
    }
  }
  // Steady drawing allocates nothing.
  SetQualityLevel(QualityLevel::Medium);
  for (int i = 0; i < kWarmFrames; ++i) w.Frame();
  const long long before = bench::Allocations();
  for (int i = 0; i < kTimedFrames; ++i) w.Frame();
  Put(std::string(prefix) + "draw_allocations_per_frame",
      double(bench::Allocations() - before) / kTimedFrames, "%.3f");
}

void MeasureLevel(int number) {
  char path[64], prefix[32];
  std::snprintf(path, sizeof(path), "scenes/level_%02d.json", number);
  std::snprintf(prefix, sizeof(prefix), "level_%02d_", number);
  MeasureLevel(path, prefix);
}

// Level 2 with the 55-part cube toy on every rung: what the outline of a toy of many parts costs.
std::string CubeToyLevel() {
  const auto root =
      std::filesystem::temp_directory_path() / "rungway-bench-render-levels" / "content";
  std::filesystem::create_directories(root / "scenes");
  nlohmann::json scene = *Content::LoadJson("scenes/level_02.json");
  for (auto& o : scene["objects"])
    if (o.value("name", "") == "LevelController")
      for (auto& rung : o["components"][0]["toys"]) rung["toy"] = "templates/toys/magic_cube.json";
  std::ofstream(root / "scenes" / "level_02_cube_toy.json") << scene.dump();
  Content::AddRoot(root);
  return "scenes/level_02_cube_toy.json";
}

// The other levels: triangles and draw calls only, one frame per quality level.
void CountLevel(int number) {
  char path[64], prefix[32];
  std::snprintf(path, sizeof(path), "scenes/level_%02d.json", number);
  std::snprintf(prefix, sizeof(prefix), "level_%02d_", number);
  LevelWorld w(path);
  if (!w.ok) {
    Put(std::string(prefix) + "running", 0, "%.0f");
    return;
  }
  for (QualityLevel q : kQualities) {
    SetQualityLevel(q);
    w.Frame();
    w.Frame();
    const std::string name = prefix + Lower(QualityName(q));
    Put(name + "_triangles", w.render->Stats().triangles, "%.0f");
    Put(name + "_draw_calls",
        w.render->Stats().drawCalls + w.render->Renderer().Batch().DrawCalls(), "%.0f");
  }
}

void Configure() {
  const std::string content = std::string(RW_SOURCE_DIR) + "/content";
  Content::SetRoots({content, std::string(RW_BINARY_DIR) + "/content"});
  ServicesOptions so;
  so.contentDirectory = content;
  so.saveDirectory = std::filesystem::temp_directory_path() / "rungway-bench-render-levels";
  Services::Configure(so);
  auto& sm = SceneManager::Get();
  sm.Reset();
  sm.LoadBuildList();
  Input::LoadSettingsFile(Content::Resolve("input.json").string());
}

void BM_Level01MediumFrame(benchmark::State& state) {
  LevelWorld w("scenes/level_01.json");
  if (!w.ok) {
    state.SkipWithError("level 1 does not run");
    return;
  }
  SetQualityLevel(QualityLevel::Medium);
  w.Frame();
  for (auto _ : state) w.Frame();
  state.counters["triangles"] = w.render->Stats().triangles;
  state.counters["draw_calls"] = w.render->Stats().drawCalls;
}
BENCHMARK(BM_Level01MediumFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace rw

int main(int argc, char** argv) {
  rw::Configure();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  rw::MeasureLevel(1);
  rw::MeasureLevel(6);
  for (int level = 2; level <= 5; ++level) rw::CountLevel(level);
  rw::MeasureLevel(rw::CubeToyLevel(), "level_02_cube_toy_");
  for (const rw::Figure& f : rw::g_figures) {
    std::printf("%s: ", f.key.c_str());
    std::printf(f.format, f.value);
    std::printf("\n");
  }
  rw::Services::Shutdown();
  return 0;
}
