// Tween stepping throughput against tweeny and a raw loop, and allocations in steady play.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include "engine/tween/Tween.h"

// The counting operator new below pairs with free(); GCC cannot see that they match.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {

std::atomic<long long> gAllocations{0};

}  // namespace

void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return ::operator new(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

constexpr int kTweens = 64000;
constexpr float kFrame = 1.0f / 60.0f;
// Long enough that nothing finishes while we measure: every step does the full work.
constexpr float kDuration = 1.0e6f;

std::vector<float> gValues(kTweens);

void BM_RwTweens(benchmark::State& state) {
  rw::TweenManager m;
  m.Reserve(kTweens);
  for (int i = 0; i < kTweens; ++i) {
    float* v = &gValues[static_cast<std::size_t>(i)];
    m.To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f + static_cast<float>(i), kDuration)
        .SetEase(rw::Ease::OutCubic);
  }
  for (auto _ : state) {
    m.Step(kFrame, kFrame);
    benchmark::DoNotOptimize(gValues.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kTweens);
}

void BM_Tweeny(benchmark::State& state) {
  std::vector<tweeny::tween<float>> tweens;
  tweens.reserve(kTweens);
  for (int i = 0; i < kTweens; ++i) {
    float* v = &gValues[static_cast<std::size_t>(i)];
    auto t = tweeny::from(*v)
                 .to(1.0f + static_cast<float>(i))
                 .during(static_cast<uint32_t>(kDuration * 1000.0f))
                 .via(tweeny::easing::cubicOut);
    t.onStep([v](float x) {
      *v = x;
      return false;
    });
    tweens.push_back(std::move(t));
  }
  const auto stepMs = static_cast<int32_t>(kFrame * 1000.0f);
  for (auto _ : state) {
    for (auto& t : tweens) t.step(stepMs);
    benchmark::DoNotOptimize(gValues.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kTweens);
}

struct RawTween {
  float elapsed;
  float duration;
  float from;
  float to;
};

// A hand-written loop over a plain array: the same lerp, with the ease from the library's public
// EaseValue, as game code stepping its own values would do it.
void BM_RawLoop(benchmark::State& state) {
  std::vector<RawTween> raw(kTweens);
  for (int i = 0; i < kTweens; ++i)
    raw[static_cast<std::size_t>(i)] = {0.0f, kDuration, 0.0f, 1.0f + static_cast<float>(i)};
  for (auto _ : state) {
    for (std::size_t i = 0; i < raw.size(); ++i) {
      RawTween& r = raw[i];
      r.elapsed += kFrame;
      float p = r.elapsed / r.duration;
      if (p > 1.0f) p = 1.0f;
      gValues[i] = r.from + (r.to - r.from) * rw::EaseValue(rw::Ease::OutCubic, p);
    }
    benchmark::DoNotOptimize(gValues.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kTweens);
}

// The same loop with the cubic written out, so the compiler can inline and vectorise it: the
// floor under any tween system that calls a setter per tween. Printed for reference only.
void BM_RawLoopInlineCubic(benchmark::State& state) {
  std::vector<RawTween> raw(kTweens);
  for (int i = 0; i < kTweens; ++i)
    raw[static_cast<std::size_t>(i)] = {0.0f, kDuration, 0.0f, 1.0f + static_cast<float>(i)};
  for (auto _ : state) {
    for (std::size_t i = 0; i < raw.size(); ++i) {
      RawTween& r = raw[i];
      r.elapsed += kFrame;
      float p = r.elapsed / r.duration;
      if (p > 1.0f) p = 1.0f;
      const float u = 1.0f - p;
      gValues[i] = r.from + (r.to - r.from) * (1.0f - u * u * u);
    }
    benchmark::DoNotOptimize(gValues.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kTweens);
}

// Repeated, keeping the fastest run, so that busy neighbours on the machine do not decide the
// ratios: other work only ever slows a run down.
double Fastest(const std::vector<double>& v) {
  return *std::min_element(v.begin(), v.end());
}
#define RW_TWEEN_BENCH(fn)            \
  BENCHMARK(fn)                       \
      ->Unit(benchmark::kMicrosecond) \
      ->Repetitions(9)                \
      ->ReportAggregatesOnly()        \
      ->ComputeStatistics("min", Fastest)
RW_TWEEN_BENCH(BM_RwTweens);
RW_TWEEN_BENCH(BM_Tweeny);
RW_TWEEN_BENCH(BM_RawLoop);
RW_TWEEN_BENCH(BM_RawLoopInlineCubic);

// Keeps each benchmark's CPU time per iteration (its unit) for the summary; CPU time leaves out
// the moments the process waited for a core.
class CapturingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // The fastest of the repetitions when there are several, else the single run.
    for (const auto& run : runs) {
      const bool fastest = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
      if (fastest ||
          (run.run_type == Run::RT_Iteration && !times.count(run.run_name.function_name)))
        times[run.run_name.function_name] = run.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

// Creating, killing and restarting tweens (and a sequence) in a loop; returns allocations made.
long long SteadyPlayAllocations() {
  rw::TweenManager m;
  std::vector<rw::Tween> handles(kTweens);
  float sink = 0.0f;
  auto round = [&] {
    for (int i = 0; i < kTweens; ++i) {
      float* v = &gValues[static_cast<std::size_t>(i)];
      handles[static_cast<std::size_t>(i)] =
          m.To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 0.05f)
              .SetEase(rw::Ease::OutCubic)
              .OnComplete([&sink] { sink += 1.0f; });
    }
    m.Step(kFrame, kFrame);
    for (int i = 0; i < kTweens; i += 2) handles[static_cast<std::size_t>(i)].Kill();
    for (int i = 0; i < kTweens; i += 2) {  // restart the killed half
      float* v = &gValues[static_cast<std::size_t>(i)];
      handles[static_cast<std::size_t>(i)] =
          m.To([v] { return *v; }, [v](float x) { *v = x; }, 0.0f, 0.05f);
    }
    rw::Sequence s = m.NewSequence();
    s.Append(m.To([&sink] { return sink; }, [&sink](float x) { sink = x; }, 1.0f, 0.02f))
        .AppendInterval(0.01f)
        .AppendCallback([&sink] { sink += 1.0f; });
    for (int f = 0; f < 5; ++f) m.Step(kFrame, kFrame);
  };
  round();  // warm-up: the pool grows to its working size here
  round();
  const long long before = gAllocations.load();
  for (int r = 0; r < 5; ++r) round();
  benchmark::DoNotOptimize(sink);
  return gAllocations.load() - before;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  CapturingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const long long allocations = SteadyPlayAllocations();
  const double rwUs = reporter.times["BM_RwTweens"];
  const double tweenyUs = reporter.times["BM_Tweeny"];
  const double rawUs = reporter.times["BM_RawLoop"];
  const double rawInlineUs = reporter.times["BM_RawLoopInlineCubic"];
  auto perTweenNs = [](double us) { return us * 1000.0 / kTweens; };
  std::printf("tweens: %d\n", kTweens);
  std::printf("rw_step_us: %.1f\n", rwUs);
  std::printf("tweeny_step_us: %.1f\n", tweenyUs);
  std::printf("raw_step_us: %.1f\n", rawUs);
  std::printf("rw_ns_per_tween: %.2f\n", perTweenNs(rwUs));
  std::printf("tweeny_ns_per_tween: %.2f\n", perTweenNs(tweenyUs));
  std::printf("raw_ns_per_tween: %.2f\n", perTweenNs(rawUs));
  std::printf("raw_inline_cubic_ns_per_tween: %.2f\n", perTweenNs(rawInlineUs));
  std::printf("ratio_vs_tweeny: %.2f\n", rwUs > 0 ? tweenyUs / rwUs : 0.0);
  std::printf("ratio_vs_raw: %.2f\n", rawUs > 0 ? rwUs / rawUs : 0.0);
  std::printf("ratio_vs_raw_inline_cubic: %.2f\n", rawInlineUs > 0 ? rwUs / rawInlineUs : 0.0);
  std::printf("allocations_after_warmup: %lld\n", allocations);
  return 0;
}
