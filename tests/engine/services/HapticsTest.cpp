// Haptics: every felt kind traces, none fails without a pad, each kind has its own pattern.
#include "engine/services/Haptics.h"

#include <set>
#include <tuple>

#include <SDL.h>
#include <gtest/gtest.h>

#include "tests/engine/services/ServicesTestSupport.h"

namespace rw {
namespace {

// Only what is felt is traced: None and a mistyped kind play nothing.
void PlayAllKindsAndExpectTrace() {
  test::TraceCapture trace;
  for (int kind = 0; kind <= 9; ++kind) Haptics::Play(kind);
  Haptics::Play(12);
  Haptics::Play(-1);
  const auto events = trace.Named("haptic");
  ASSERT_EQ(events.size(), 9u);
  for (int kind = 0; kind < 9; ++kind)
    EXPECT_EQ(events[kind].fields, (nlohmann::json{{"kind", kind}}));
}

TEST(Haptics, WithoutSdlOrAPadEveryKindIsTracedAndNothingFails) {
  ASSERT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
  PlayAllKindsAndExpectTrace();

  // With the subsystem up but (on a build machine) no pad attached.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << SDL_GetError();
  PlayAllKindsAndExpectTrace();
  Haptics::Shutdown();
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  PlayAllKindsAndExpectTrace();  // after SDL closed its pads
}

TEST(Haptics, EachKindHasItsOwnPatternAndNoneIsSilent) {
  EXPECT_EQ(Haptics::PatternOf(HapticKind::None).durationMs, 0u);
  std::set<std::tuple<uint16_t, uint16_t, uint32_t>> seen;
  for (int kind = 0; kind < 9; ++kind) {
    const HapticPattern p = Haptics::PatternOf(static_cast<HapticKind>(kind));
    EXPECT_GT(p.durationMs, 0u) << kind;
    EXPECT_GT(p.lowFrequency + p.highFrequency, 0) << kind;
    seen.emplace(p.lowFrequency, p.highFrequency, p.durationMs);
  }
  EXPECT_EQ(seen.size(), 9u);
}

}  // namespace
}  // namespace rw
