// Frame cost of a busy scene (200 objects, 3 particle systems, 20 texts) against an empty
// frame, draw calls per frame, and heap allocations per frame once warmed up.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "bench/common/AllocCounter.h"
#include "engine/app/EngineLoop.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextMesh.h"

namespace rw {
namespace {

// Builds one busy scene on a headless GL context and compares drawing it with drawing an empty
// frame. A single World is shared by both benchmarks and PrintFigures, so its simulation and its
// GL resources carry on from one to the next. Each of them checks ok first, because without a
// context the scene is not built. Frame and EmptyFrame both end in glFinish, so their times cover
// finished GL work rather than queued commands.
struct World {
  Scene scene;
  std::unique_ptr<EngineLoop> loop;
  RenderSystem* render = nullptr;
  bool ok = false;

  World() {
    Time::Reset();
    loop = std::make_unique<EngineLoop>(scene, true);
    render = loop->FindSystem<RenderSystem>();
    std::string error;
    // On failure the constructor returns with ok still false and the scene empty. Callers then
    // skip or report instead of drawing.
    if (!render || !render->OpenHeadless(540, 960, error)) {
      std::fprintf(stderr, "render_bench: no GL context: %s\n", error.c_str());
      return;
    }
    // Set explicitly so that the figures do not depend on whatever level is the default.
    SetQualityLevel(QualityLevel::Medium);
    Build();
    ok = true;
  }

  void Build() {
    SceneObject* cam = scene.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->GetTransform().SetPosition({0, 8, -14});
    cam->GetTransform().SetEulerAngles({25, 0, 0});
    cam->AddComponent<Camera>();
    SceneObject* sun = scene.CreateObject("Sun");
    sun->GetTransform().SetEulerAngles({45, 30, 0});
    sun->AddComponent<Light>();

    const char* meshes[] = {"Box", "RoundedBox", "Sphere", "Cylinder"};
    std::shared_ptr<Material> materials[5];
    const Color colours[5] = {{1, 0.44f, 0.38f},
                              {0.44f, 0.66f, 1},
                              {1, 0.82f, 0.25f},
                              {0.6f, 0.9f, 0.55f},
                              {0.8f, 0.6f, 1}};
    for (int i = 0; i < 5; ++i) {
      materials[i] = std::make_shared<Material>("m" + std::to_string(i));
      materials[i]->SetColor({colours[i].r, colours[i].g, colours[i].b, 1});
    }
    for (int i = 0; i < 200; ++i) {
      SceneObject* o = scene.CreateObject("Object " + std::to_string(i));
      // Ten columns by twenty rows, 1.6 apart, with the columns centred on x = 0. Object 37 is in
      // column 7, row 3, so x = 11.2 - 7.2 = 4 and z = 4.8.
      o->GetTransform().SetPosition({float(i % 10) * 1.6f - 7.2f, 0.5f, float(i / 10) * 1.6f});
      o->GetTransform().SetLocalScale(glm::vec3(0.8f));
      auto* r = o->AddComponent<MeshRenderer>();
      r->mesh = meshes[i % 4];
      r->SetMesh(MeshBuilder::Primitive(r->mesh));
      // The mesh changes with every object and the material with every fourth, so each run of 20
      // covers all 20 pairings and 200 objects give ten of each. Object 7 is a Cylinder with
      // material 1.
      r->SetSharedMaterial(materials[(i / 4) % 5]);
    }
    for (int i = 0; i < 3; ++i) {
      SceneObject* o = scene.CreateObject("Sparks " + std::to_string(i));
      o->GetTransform().SetPosition({float(i) * 5.0f - 5.0f, 1.0f, 4.0f});
      auto* p = o->AddComponent<ParticleSystem>();
      // At 60 a second and lives of 1 to 1.5 s, each system settles at between 60 and 90 live
      // particles.
      p->rateOverTime = 60;
      p->startLifetime = {1.0f, 1.5f};
      p->startSpeed = {1.0f, 2.0f};
      p->startSize = {0.2f, 0.3f};
      p->shape = ParticleSystem::Shape::Sphere;
      // Called once the fields above are filled in and before Play, so the system starts with
      // these values.
      p->ApplySettings();
      p->Play();
    }
    for (int i = 0; i < 20; ++i) {
      SceneObject* o = scene.CreateObject("Label " + std::to_string(i));
      // Five columns by four rows: label 7 is in column 2, row 1, so x = 0 and z = 6.
      o->GetTransform().SetPosition({float(i % 5) * 3.0f - 6.0f, 2.0f, float(i / 5) * 6.0f});
      auto* t = o->AddComponent<TextMesh>();
      // Texts run from "$ 25" to "$ 500", so no two labels share a string.
      t->SetText("$ " + std::to_string(25 * (i + 1)));
      t->SetFontSize(6);
    }
  }

  void Frame() {
    loop->RunFrame(1.0f / 60.0f);
    glFinish();
  }
  // The baseline: clear and present only. The loop does not run, so the scene's simulation stands
  // still meanwhile.
  void EmptyFrame() {
    Window* w = render->GetWindow();
    render->Renderer().Clear(w->DrawableWidth(), w->DrawableHeight());
    w->Present();
    glFinish();
  }
};

// A function-local static puts off opening the context until something asks for it. A failed
// attempt is kept as well and not tried again.
World& TheWorld() {
  static World world;
  return world;
}

double g_frameSeconds = 0, g_emptySeconds = 0;

void BM_SceneFrame(benchmark::State& state) {
  World& w = TheWorld();
  if (!w.ok) {
    state.SkipWithError("no GL context");
    return;
  }
  for (auto _ : state) w.Frame();
  // Taken from the last frame drawn, not averaged over the iterations.
  state.counters["draw_calls"] = w.render->Stats().drawCalls;
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMillisecond);

void BM_EmptyFrame(benchmark::State& state) {
  World& w = TheWorld();
  if (!w.ok) {
    state.SkipWithError("no GL context");
    return;
  }
  for (auto _ : state) w.EmptyFrame();
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

// A plain mean, so one slow call shifts the result. n must be above zero.
template <class F>
double SecondsPer(int n, F f) {
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < n; ++i) f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / n;
}

void PrintFigures() {
  World& w = TheWorld();
  if (!w.ok) {
    // A script has to look for this line to learn that there was no context, because the program
    // still exits with 0.
    std::printf("gl_context: 0\n");
    return;
  }
  for (int i = 0; i < 30; ++i) w.Frame();  // warm: shaders, atlases, buffers
  g_frameSeconds = SecondsPer(60, [&] { w.Frame(); });
  g_emptySeconds = SecondsPer(60, [&] { w.EmptyFrame(); });
  // The frame loop's own work: the GL driver's rasterising (on the CPU with llvmpipe) is
  // waited for outside the timed part.
  double submit = 0;
  // The clock stops before glFinish, yet the finish is needed in every round: otherwise the next
  // RunFrame could be held up by work left over from this one.
  for (int i = 0; i < 60; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    w.loop->RunFrame(1.0f / 60.0f);
    submit += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    glFinish();
  }
  submit /= 60;
  const int frames = 120;
  long long before = bench::Allocations();
  for (int i = 0; i < frames; ++i) w.Frame();
  long long frameAllocs = bench::Allocations() - before;
  before = bench::Allocations();
  // Draws without running the loop, so the two counts set the allocations of drawing apart from
  // those of the whole frame.
  for (int i = 0; i < frames; ++i) w.render->Draw();
  long long drawAllocs = bench::Allocations() - before;

  std::printf("frame_ms: %.3f\n", g_frameSeconds * 1e3);
  std::printf("empty_frame_ms: %.3f\n", g_emptySeconds * 1e3);
  // A scene frame of 4 ms against an empty one of 0.5 ms prints 8.00.
  std::printf("frame_to_empty_ratio: %.2f\n", g_frameSeconds / g_emptySeconds);
  std::printf("frame_submit_ms: %.3f\n", submit * 1e3);
  std::printf("draw_calls_per_frame: %d\n", w.render->Stats().drawCalls);
  std::printf("instances_per_frame: %d\n", w.render->Stats().instances);
  std::printf("allocations_per_frame: %.3f\n", double(frameAllocs) / frames);
  std::printf("render_draw_allocations_per_frame: %.3f\n", double(drawAllocs) / frames);
}

}  // namespace
}  // namespace rw

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Reuses the World the benchmarks built, or builds it here if a filter left them all out.
  rw::PrintFigures();
  return 0;
}
