// The authored sound set: every sound loads, is short, normalised, and starts and ends silent.
#include <cmath>

#include "game/audio/AudioCategory.h"
#include "tests/game/audio/GameAudioFixture.h"

namespace rw::game::testing {
namespace {

using SoundSet = GameAudioTest;

TEST_F(SoundSet, EveryAuthoredSoundIsUsable) {
  auto category = Content::LoadData<AudioCategory>("audio/category.json");
  ASSERT_EQ(category->audioDataList.size(), 16u);
  EXPECT_EQ(category->audioDataDictionary.size(), 16u);
  category->Load();
  for (const auto& ref : category->audioDataList) {
    SCOPED_TRACE(ref.path);
    ASSERT_TRUE(ref);
    const AudioData& data = *ref.asset;
    ASSERT_FALSE(data.clips.empty());
    EXPECT_NE(data.mixerGroup, nullptr);
    for (const auto& clip : data.clips) {
      ASSERT_TRUE(clip->IsLoaded());
      const int n = clip->Samples();
      ASSERT_GT(n, 0);
      float peak = 0.0f;
      for (int i = 0; i < n; ++i) peak = std::max(peak, std::abs(clip->SampleAt(i, 0)));
      EXPECT_LE(peak, 0.9f);
      EXPECT_GE(peak, 0.3f) << "normalised";
      if (data.loop) {
        // A loop's end runs into its start without a jump.
        EXPECT_NEAR(clip->SampleAt(n - 1, 0), clip->SampleAt(0, 0), 0.05f);
        EXPECT_LE(clip->Length(), 16.0f);
      } else {
        EXPECT_LT(std::abs(clip->SampleAt(0, 0)), 0.01f) << "starts on silence";
        EXPECT_LT(std::abs(clip->SampleAt(n - 1, 0)), 0.01f) << "ends on silence";
        EXPECT_LE(clip->Length(), 3.0f);
      }
    }
  }
  EXPECT_TRUE((*category)["LevelMusic"]->loop);
  EXPECT_EQ((*category)["Firework"]->clips.size(), 2u);
}

TEST_F(SoundSet, BrokenSoundFilesAreContentErrors) {
  namespace fs = std::filesystem;
  const fs::path dir = Content::Roots().front() / "audio";
  fs::create_directories(dir);
  const std::pair<const char*, const char*> cases[] = {
      {R"({"clips": ["audio/none.wav"]})", "/clips/0: missing file"},
      {R"({"clips": ["../outside.wav"]})", "/clips/0: content path"},
      {R"({"mixerGroup": "Loud"})", "/mixerGroup: mixer audio/mixer.json has no group \"Loud\""},
      {R"({"mixerGroup": 4})", "/mixerGroup: expected a mixer group name"},
      {R"({"volumme": 1})", "/volumme: unknown field"},
  };
  int i = 0;
  for (auto [text, message] : cases) {
    const std::string name = "audio/bad_" + std::to_string(i++) + ".json";
    std::ofstream(Content::Roots().front() / name) << text;
    try {
      Content::LoadData<AudioData>(name);
      ADD_FAILURE() << "accepted " << text;
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace rw::game::testing
