// Automatic quality: the level steps down while frames are too slow, never up, and stops once
// the player has chosen.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/AutoQuality.h"

namespace rw {
namespace {

struct Case {
  const char* name;
  QualityLevel start;
  std::vector<float> phases;  // frame times in seconds, each held for 3 s of frames
  QualityLevel expected;
};

class AutoQualityCases : public ::testing::TestWithParam<Case> {};

TEST_P(AutoQualityCases, StepsDownOnlyWhileTheTargetCannotBeHeld) {
  const Case& c = GetParam();
  AutoQuality aq;
  QualityLevel level = c.start;
  for (float frame : c.phases)
    for (float t = 0; t < 3.0f; t += frame) level = aq.OnFrame(frame, 60, level);
  EXPECT_EQ(level, c.expected);
  EXPECT_TRUE(aq.Done()) << "it stops measuring after the first seconds";
}

INSTANTIATE_TEST_SUITE_P(
    Frames, AutoQualityCases,
    ::testing::Values(
        Case{"HeldAt60", QualityLevel::High, {1 / 60.0f}, QualityLevel::High},
        Case{"SlightlyOverBudgetIsHeld", QualityLevel::High, {1 / 55.0f}, QualityLevel::High},
        Case{"SlowAtOnceStepsDownUntilFast",
             QualityLevel::Ultra,
             {1 / 20.0f, 1 / 20.0f, 1 / 60.0f},
             QualityLevel::Medium},
        Case{"AlwaysSlowEndsAtLow",
             QualityLevel::Ultra,
             {1 / 15.0f, 1 / 15.0f, 1 / 15.0f, 1 / 15.0f, 1 / 15.0f, 1 / 15.0f},
             QualityLevel::Low},
        Case{"NeverUpAfterFastFrames", QualityLevel::Low, {1 / 240.0f}, QualityLevel::Low},
        // Once a window held the rate, later slow frames (a heavy scene later on) change nothing.
        Case{"OnlyTheFirstSecondsCount",
             QualityLevel::High,
             {1 / 60.0f, 1 / 10.0f, 1 / 10.0f},
             QualityLevel::High}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AutoQuality, HitchesDoNotStepDownAndThePlayersChoiceStopsIt) {
  AutoQuality aq;
  QualityLevel level = QualityLevel::High;
  // One frame in five takes a quarter of a second (loading, a dragged window): the median holds.
  for (int i = 0; i < 400 && !aq.Done(); ++i)
    level = aq.OnFrame(i % 5 == 0 ? 0.25f : 1 / 60.0f, 60, level);
  EXPECT_EQ(level, QualityLevel::High);

  AutoQuality chosen;
  chosen.Stop();
  EXPECT_EQ(chosen.OnFrame(1.0f, 60, QualityLevel::Ultra), QualityLevel::Ultra);
  for (int i = 0; i < 200; ++i)
    EXPECT_EQ(chosen.OnFrame(0.1f, 60, QualityLevel::Ultra), QualityLevel::Ultra);
}

}  // namespace
}  // namespace rw
