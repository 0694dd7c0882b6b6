// Sound data draws and categories: ranges, clamping, look-ups and loading clips once.
#include <set>

#include "game/audio/AudioCategory.h"
#include "tests/game/audio/GameAudioFixture.h"

namespace rw::game::testing {
namespace {

// Checks the random draws of AudioData and the look-up and loading of AudioCategory, without an
// audio device or scene. Draws are repeated many times, so both the limits and the spread within
// them are tested. The category tests build their lists by hand, from in-memory tones and file
// clips that stay unloaded until Load is called.
TEST(AudioData, DrawsStayInTheirRanges) {
  AudioData d;
  d.clips = {Tone(0.1f), Tone(0.2f)};
  d.volume = 0.9f;
  d.volumeVariant = 0.3f;
  d.pitch = 1.0f;
  d.pitchVariant = 0.1f;
  d.delay = {0.2f, 0.5f};
  bool sawClampedVolume = false, sawLowVolume = false;
  std::set<AudioClip*> clipsSeen;
  // Volume is drawn from 0.9 ± 0.3, so 0.6 to 1.2 before the cut at 1. With 2000 draws, both the
  // cut and a value under 0.7 are practically certain to appear.
  for (int i = 0; i < 2000; ++i) {
    const float v = d.Volume();
    ASSERT_GE(v, 0.6f - 1e-6f);
    ASSERT_LE(v, 1.0f);
    sawClampedVolume |= v == 1.0f;
    sawLowVolume |= v < 0.7f;
    const float p = d.Pitch();
    ASSERT_GE(p, 0.9f - 1e-6f);
    ASSERT_LE(p, 1.1f + 1e-6f);
    const float delay = d.Delay();
    ASSERT_GE(delay, 0.2f);
    ASSERT_LE(delay, 0.5f);
    clipsSeen.insert(d.Clip().get());
  }
  EXPECT_TRUE(sawClampedVolume) << "draws above 1 are clamped to 1";
  EXPECT_TRUE(sawLowVolume);
  EXPECT_EQ(clipsSeen.size(), 2u);
  // With no clips to choose from, the draw gives null.
  d.clips.clear();
  EXPECT_EQ(d.Clip(), nullptr);
}

// A zero variant makes the draw equal its base value, so pitch 3 must come back whole, while
// volume 1.5 is cut to 1.
TEST(AudioData, PitchIsNotClamped) {
  AudioData d;
  d.pitch = 3.0f;
  d.pitchVariant = 0.0f;
  EXPECT_FLOAT_EQ(d.Pitch(), 3.0f);
  d.volume = 1.5f;
  EXPECT_FLOAT_EQ(d.Volume(), 1.0f);
}

TEST(AudioCategory, IndexersAndLoadingOnce) {
  AudioCategory c;
  auto listed = std::make_shared<AudioData>();
  listed->clips = {AudioClip::FromFile(RW_BINARY_DIR "/content/audio/button_click.wav")};
  auto named = std::make_shared<AudioData>();
  named->clips = {AudioClip::FromFile("nowhere/named_only.wav")};
  c.audioDataList = {{"a.json", listed}};
  c.audioDataDictionary["Named"] = {"b.json", named};

  EXPECT_EQ(c["Named"], named);
  // An unknown name, a negative index and an index equal to the list size give null.
  EXPECT_EQ(c["Absent"], nullptr);
  EXPECT_EQ(c[0], listed);
  EXPECT_EQ(c[-1], nullptr);
  EXPECT_EQ(c[1], nullptr);

  auto late = std::make_shared<AudioData>();
  late->clips = {AudioClip::FromFile("nowhere/late.wav")};
  EXPECT_FALSE(c.IsAudioClipsLoaded());
  c.Load();
  EXPECT_TRUE(c.IsAudioClipsLoaded());
  EXPECT_TRUE(listed->clips[0]->IsLoaded());
  EXPECT_FALSE(named->clips[0]->IsLoaded()) << "sounds only in the dictionary are not loaded";
  // Once loaded, a second Load skips the list entirely: a sound added since stays unloaded.
  c.audioDataList.push_back({"late.json", late});
  c.Load();
  EXPECT_FALSE(late->clips[0]->IsLoaded());
}

TEST(AudioCategory, LoadSurvivesABrokenClip) {
  AudioCategory c;
  auto broken = std::make_shared<AudioData>();
  broken->clips = {AudioClip::FromFile("nowhere/missing.wav"), Tone(0.1f)};
  c.audioDataList = {{"broken.json", broken}};
  // One clip that cannot be read neither stops the load nor keeps the category from counting as
  // loaded.
  c.Load();
  EXPECT_TRUE(c.IsAudioClipsLoaded());
  EXPECT_FALSE(broken->clips[0]->IsLoaded());
  EXPECT_EQ(broken->clips[0]->Samples(), 0) << "an unreadable clip reads as empty";
}

}  // namespace
}  // namespace rw::game::testing
