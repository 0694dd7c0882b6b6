// The physics stage on a full track: 1,000 trigger gates over 2,000 units, a character running
// its length at 18 units per second. Reports step cost and heap allocations per frame.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <LinearMath/btAlignedAllocator.h>
#include <benchmark/benchmark.h>

#include "bench/common/AllocCounter.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace {

// Prices a physics step while a kinematic character weaves down a long line of trigger gates.
// Track owns the physics system and the scene, and its Frame moves the character and then steps
// the physics once. The benchmark drives one full run unmeasured, then times each frame with its
// own clock and leaves the averages in gResult, which main prints.
constexpr float kTrackLength = 2000.f;
constexpr int kGates = 1000;
constexpr float kSpeed = 18.f;
constexpr float kDt = 1.f / 60.f;

// Bullet allocates through its own hooks, not operator new: count those too.
void* CountedAlloc(size_t n) {
  // Adds to the same tally as operator new, so one subtraction covers both sources.
  rw::bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n);
}
void CountedFree(void* p) {
  std::free(p);
}

// Sits on the character, not on the gates, and counts the triggers it enters. The pointer must be
// set before the first enter event.
struct Gate : rw::Component {
  long long* passes = nullptr;
  void OnTriggerEnter(rw::Collider&) override { ++*passes; }
};

struct Track {
  // Declared ahead of the scene, so it is built first and destroyed last, and outlives the
  // components that work with it.
  rw::PhysicsSystem physics;
  rw::Scene scene;
  rw::SceneObject* character = nullptr;
  long long passes = 0;
  float z = 0.f;

  Track() {
    rw::Scene::SetCurrent(&scene);
    rw::SceneObject* ground = scene.CreateObject("Ground");
    // A box 1 thick centred at -0.5 has its top at y = 0, and centring it at half the length
    // covers z from 0 to 2000.
    ground->GetTransform().SetPosition({0, -0.5f, kTrackLength * 0.5f});
    ground->AddComponent<rw::BoxCollider>()->size = {12, 1, kTrackLength};
    for (int i = 0; i < kGates; ++i) {
      rw::SceneObject* g = scene.CreateObject("Door");
      g->SetTag("Door");
      // Lanes cycle through x = -4, 0 and 4, with gates 2 units apart: gate 0 is at x = -4, z = 1,
      // and gate 999 at x = -4, z = 1999. A height of 3 centred at 1.5 stands on the ground.
      g->GetTransform().SetPosition({(i % 3 - 1) * 4.f, 1.5f, 2.f * static_cast<float>(i) + 1.f});
      auto* box = g->AddComponent<rw::BoxCollider>();
      box->size = {4, 3, 0.2f};
      box->isTrigger = true;
    }
    character = scene.CreateObject("Character");
    character->AddComponent<rw::Rigidbody>()->isKinematic = true;
    character->AddComponent<rw::BoxCollider>()->SetEnabled(false);  // the model's collider serves
    rw::SceneObject* model = scene.CreateObject("Model", &character->GetTransform());
    model->GetTransform().SetLocalPosition({0, 0.5f, 0});
    model->AddComponent<rw::BoxCollider>();
    character->AddComponent<Gate>()->passes = &passes;
  }
  // The current scene points at a member of this object, so it is reset to null before that member
  // goes away.
  ~Track() {
    scene.Clear();
    rw::Scene::SetCurrent(nullptr);
  }
  void Frame() {
    z += kSpeed * kDt;
    // Past the end the character jumps back to the start, so any number of frames keeps meeting
    // gates.
    if (z > kTrackLength) z = 0.f;
    // Weaving over the lanes, as a player steers.
    const float x = 4.f * std::sin(z * 0.05f);
    character->GetTransform().SetPosition({x, 0, z});
    physics.PhysicsStep(kDt);
  }
};

// The library may call the benchmark several times while it looks for an iteration count. Each
// call overwrites this, so the last one stands.
struct Result {
  double stepMicros = 0;
  double allocationsPerFrame = 0;
  double gatesPerSecondRun = 0;
  long long frames = 0;
} gResult;

void BM_PhysicsStepOnTrack(benchmark::State& state) {
  Track track;
  // 18 units per second at 60 frames is 0.3 a frame, so 2000 units take 6666 frames.
  const int framesPerRun = static_cast<int>(kTrackLength / (kSpeed * kDt));
  for (int i = 0; i < framesPerRun; ++i) track.Frame();  // one full run grows every pool
  const long long passesBefore = track.passes;
  const long long allocsBefore = rw::bench::Allocations();
  long long frames = 0;
  std::chrono::nanoseconds spent{0};
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    track.Frame();
    spent += std::chrono::steady_clock::now() - t0;
    ++frames;
  }
  const long long allocs = rw::bench::Allocations() - allocsBefore;
  gResult.frames = frames;
  gResult.stepMicros = std::chrono::duration<double, std::micro>(spent).count() / frames;
  gResult.allocationsPerFrame = static_cast<double>(allocs) / static_cast<double>(frames);
  // Divides by simulated time, not wall time. The character passes nine gates per simulated second
  // but enters only those its weave reaches.
  gResult.gatesPerSecondRun =
      static_cast<double>(track.passes - passesBefore) / (static_cast<double>(frames) * kDt);
  state.counters["allocs_per_frame"] = gResult.allocationsPerFrame;
}
BENCHMARK(BM_PhysicsStepOnTrack)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  // Must come before any Bullet object exists, or a block taken with the default allocator could
  // be given back through CountedFree.
  btAlignedAllocSetCustom(CountedAlloc, CountedFree);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("physics_step_us_per_frame: %.3f\n", gResult.stepMicros);
  std::printf("physics_allocations_per_frame: %.4f\n", gResult.allocationsPerFrame);
  std::printf("physics_gate_enters_per_second: %.2f\n", gResult.gatesPerSecondRun);
  std::printf("physics_frames_measured: %lld\n", gResult.frames);
  return 0;
}
