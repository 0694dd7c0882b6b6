// The authored sound set: every sound loads, is short, normalised, and starts and ends silent.
#include <cmath>
#include <filesystem>
#include <set>

#include "game/audio/AudioCategory.h"
#include "tests/game/audio/GameAudioFixture.h"

namespace rw::game::testing {
namespace {

using SoundSet = GameAudioTest;

// A sound is short, normalised and starts and ends silent; a loop runs into its own start.
void ExpectUsable(const AudioData& data) {
  ASSERT_FALSE(data.clips.empty());
  EXPECT_NE(data.mixerGroup, nullptr);
  for (const auto& clip : data.clips) {
    if (!clip->IsLoaded()) clip->LoadAudioData();
    ASSERT_TRUE(clip->IsLoaded());
    const int n = clip->Samples();
    ASSERT_GT(n, 0);
    float peak = 0.0f;
    for (int i = 0; i < n; ++i) peak = std::max(peak, std::abs(clip->SampleAt(i, 0)));
    EXPECT_LE(peak, 0.9f);
    EXPECT_GE(peak, 0.3f) << "normalised";
    if (data.loop) {
      EXPECT_NEAR(clip->SampleAt(n - 1, 0), clip->SampleAt(0, 0), 0.05f);
      EXPECT_LE(clip->Length(), 16.0f);
    } else {
      EXPECT_LT(std::abs(clip->SampleAt(0, 0)), 0.01f) << "starts on silence";
      EXPECT_LT(std::abs(clip->SampleAt(n - 1, 0)), 0.01f) << "ends on silence";
      EXPECT_LE(clip->Length(), 3.0f);
    }
  }
}

TEST_F(SoundSet, EveryAuthoredSoundIsUsable) {
  auto category = Content::LoadData<AudioCategory>("audio/category.json");
  ASSERT_EQ(category->audioDataList.size(), 16u);
  EXPECT_EQ(category->audioDataDictionary.size(), 16u);
  category->Load();
  std::set<std::string> checked;
  for (const auto& ref : category->audioDataList) {
    SCOPED_TRACE(ref.path);
    ASSERT_TRUE(ref);
    ExpectUsable(*ref.asset);
    checked.insert(ref.path);
  }
  EXPECT_TRUE((*category)["LevelMusic"]->loop);
  EXPECT_EQ((*category)["Firework"]->clips.size(), 2u);

  // Sounds the levels name directly (the gate's pass) are outside the category.
  int outside = 0;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(RW_SOURCE_DIR) /
                                                           "content/audio")) {
    const std::string path = "audio/" + e.path().filename().string();
    if (e.path().extension() != ".json" || checked.count(path)) continue;
    if (Content::LoadJson(path)->value("type", "") != "AudioData") continue;
    SCOPED_TRACE(path);
    ExpectUsable(*Content::LoadData<AudioData>(path));
    ++outside;
  }
  EXPECT_GE(outside, 1) << "audio/gate_pass.json";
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
