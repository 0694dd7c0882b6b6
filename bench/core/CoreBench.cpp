// Engine core costs: updating 10,000 components, allocations in a steady frame, template copies.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "bench/common/AllocCounter.h"
#include "engine/app/EngineLoop.h"
#include "engine/content/Content.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"

namespace rw {
namespace {

// Drives scenes of small components through EngineLoop to price the frame update and the copying
// of a template. The library's benchmarks run first; PrintFigures then builds its own scene and
// takes the printed numbers by hand from a steady clock and the allocation counter. Time is static
// state, so each measurement resets it before building its scene and loop.
class Spinner : public Component {
 public:
  float speed = 90;
  void Reflect(Fields& f) override { f("speed", speed); }
  // With the default speed of 90 and a step of 1/60 s this turns the object by 1.5 about Y each
  // frame.
  void Update() override { GetTransform().Rotate({0, speed * Time::DeltaTime(), 0}); }
};
RW_REGISTER_COMPONENT(Spinner);

// Keeps a coroutine alive for the whole run, so steady frames also carry the cost of timed waits
// and next-frame resumes.
class Waiter : public Component {
 public:
  int laps = 0;
  void Start() override { StartRoutine(Loop()); }
  Routine Loop() {
    for (;;) {
      co_await Wait(0.25);
      ++laps;
      co_await NextFrame();
    }
  }
};

void BuildSpinners(Scene& scene, int n) {
  for (int i = 0; i < n; ++i) {
    SceneObject* o = scene.CreateObject("S");
    o->AddComponent<Spinner>();
    // One object in a hundred also waits, so 10,000 objects carry 100 running routines.
    if (i % 100 == 0) o->AddComponent<Waiter>();
  }
}

void BM_Update10kComponents(benchmark::State& state) {
  Time::Reset();
  Scene scene;
  EngineLoop loop(scene, false);
  BuildSpinners(scene, 10000);
  // An untimed first frame takes the cost of every Start out of the measured loop.
  loop.RunFrame(1.0 / 60);
  for (auto _ : state) loop.RunFrame(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Update10kComponents)->Unit(benchmark::kMicrosecond);

json FiftyObjectTemplate() {
  json root = {{"name", "Root"}, {"components", json::array({{{"type", "Spinner"}}})}};
  json children = json::array();
  // With the root these 49 make fifty objects. Child i stands at x = i with speed i, while the
  // root names no speed.
  for (int i = 0; i < 49; ++i) {
    children.push_back({{"name", "C" + std::to_string(i)}, {"position", {i, 0, 0}},
                        {"components", json::array({{{"type", "Spinner"}, {"speed", i}}})}});
  }
  root["children"] = children;
  return root;
}

void BM_Instantiate50ObjectTemplate(benchmark::State& state) {
  Time::Reset();
  Scene scene;
  EngineLoop loop(scene, false);
  Template t{"bench.json", FiftyObjectTemplate()};
  for (auto _ : state) {
    SceneObject* o = Instantiate(t, nullptr, scene);
    benchmark::DoNotOptimize(o);
    // Destroying and flushing inside the timed loop keeps copies from piling up, so the figure
    // covers teardown as well as creation.
    scene.Destroy(o);
    scene.FlushDestroyed();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Instantiate50ObjectTemplate)->Unit(benchmark::kMicrosecond);

// The figures scripts read, measured once outside the benchmark loops.
void PrintFigures() {
  Time::Reset();
  Scene scene;
  EngineLoop loop(scene, false);
  BuildSpinners(scene, 10000);
  for (int i = 0; i < 120; ++i) loop.RunFrame(1.0 / 60);  // warm up: starts, routine frames
  const int frames = 600;
  // Read before the clock starts and again after it stops, so the reads stay out of the frame
  // time.
  const long long before = bench::Allocations();
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) loop.RunFrame(1.0 / 60);
  const auto t1 = std::chrono::steady_clock::now();
  const long long allocs = bench::Allocations() - before;
  const double frameUs = std::chrono::duration<double, std::micro>(t1 - t0).count() / frames;

  Template t{"bench.json", FiftyObjectTemplate()};
  const int copies = 300;
  const auto c0 = std::chrono::steady_clock::now();
  // The 10,000 spinners are still in this scene, unlike in the benchmark above, which copies into
  // an otherwise empty one.
  for (int i = 0; i < copies; ++i) {
    SceneObject* o = Instantiate(t, nullptr, scene);
    scene.Destroy(o);
    scene.FlushDestroyed();
  }
  const auto c1 = std::chrono::steady_clock::now();
  const double perSecond = copies / std::chrono::duration<double>(c1 - c0).count();

  std::printf("update_10k_components_us_per_frame: %.1f\n", frameUs);
  std::printf("allocations_per_frame: %.3f\n", static_cast<double>(allocs) / frames);
  std::printf("template50_instantiations_per_second: %.0f\n", perSecond);
}

}  // namespace
}  // namespace rw

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Comes after the library's own report and runs whatever benchmark filter was given on the
  // command line.
  rw::PrintFigures();
  return 0;
}
