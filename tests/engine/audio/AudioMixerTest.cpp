// The authored mixer: groups, exposed decibel parameters and errors that point at the bad field.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioError.h"
#include "engine/audio/AudioMixer.h"

namespace rw {
namespace {

// Builds mixers from JSON text or from the defaults and checks how decibel settings become linear
// gains. Groups are found by their own name, while GetFloat and SetFloat go by the exposed
// parameter name, and both routes reach the same volume. Bad descriptions must raise an AudioError
// that carries the source name and a JSON pointer to the field at fault.
TEST(AudioMixer, ExposedParametersDriveTheirGroups) {
  auto mixer = AudioMixer::FromJson(nlohmann::json::parse(R"({
    "name": "Main",
    "groups": [
      {"name": "Music", "volume": -6, "exposed": "Music Volume"},
      {"name": "OverlayMusic", "exposed": "Overlay Music Volume"},
      {"name": "Hidden"}
    ]})"),
                                    "test");
  EXPECT_EQ(mixer->Groups().size(), 3u);
  // Gain is 10^(dB / 20), so -6 dB gives 10^-0.3 = 0.501.
  EXPECT_NEAR(mixer->FindGroup("Music")->Gain(), 0.501f, 0.001f);
  EXPECT_EQ(mixer->GetFloat("Music Volume"), -6.0f);
  // "Hidden" is a group without an exposed parameter, so asking for it by group name finds
  // nothing.
  EXPECT_FALSE(mixer->GetFloat("Hidden"));
  EXPECT_TRUE(mixer->SetFloat("Overlay Music Volume", -35.0f));
  EXPECT_NEAR(mixer->FindGroup("OverlayMusic")->Gain(), 0.01778f, 1e-4f);
  EXPECT_FALSE(mixer->SetFloat("Nope", 0.0f));
  EXPECT_EQ(mixer->FindGroup("Nope"), nullptr);
}

TEST(AudioMixer, DecibelsMapToGain) {
  // -80 dB and below must be true silence. The plain formula would give 1e-4 at -80, which the
  // 1e-5 tolerance rejects, while -70 still follows the formula.
  const std::pair<float, float> cases[] = {{0.0f, 1.0f},        {-6.0206f, 0.5f},
                                           {-35.0f, 0.017783f}, {-70.0f, 3.16e-4f},
                                           {-80.0f, 0.0f},      {-200.0f, 0.0f}};
  for (auto [db, gain] : cases) EXPECT_NEAR(AudioMixer::DecibelsToGain(db), gain, 1e-5f) << db;
  // A volume above the range is clamped on construction, not refused.
  AudioMixerGroup g("G", "", 100.0f);
  EXPECT_EQ(g.VolumeDb(), AudioMixer::kMaxDb);
}

TEST(AudioMixer, DefaultHasTheFiveGameGroups) {
  auto mixer = AudioMixer::MakeDefault();
  for (const char* p :
       {"Music Volume", "Overlay Music Volume", "Sound FX Volume", "UI Volume", "Env Volume"}) {
    EXPECT_EQ(mixer->GetFloat(p), 0.0f) << p;
  }
}

TEST(AudioMixer, BadDescriptionsNameThePointer) {
  // Messages read source, pointer, reason. The pointer to the whole document is empty, hence
  // "test: : " in the first case; duplicates are reported at the second occurrence, index 1.
  const std::pair<const char*, const char*> cases[] = {
      {R"([])", "test: : expected an object"},
      {R"({"groups": 3})", "test: /groups: expected an array"},
      {R"({"groups": [], "colour": 1})", "test: /colour: unknown field"},
      {R"({"groups": [{"volume": 0}]})", "test: /groups/0/name: expected a group name"},
      {R"({"groups": [{"name": "A", "volume": "loud"}]})",
       "test: /groups/0/volume: expected a number"},
      {R"({"groups": [{"name": "A"}, {"name": "A"}]})",
       "test: /groups/1/name: group \"A\" appears twice"},
      {R"({"groups": [{"name": "A", "exposed": "V"}, {"name": "B", "exposed": "V"}]})",
       "test: /groups/1/exposed: parameter \"V\" is exposed twice"},
  };
  for (auto [text, message] : cases) {
    try {
      AudioMixer::FromJson(nlohmann::json::parse(text), "test");
      ADD_FAILURE() << "accepted " << text;
    } catch (const AudioError& e) {
      // Tests for a prefix, so the message may go on after the expected text.
      EXPECT_EQ(std::string(e.what()).rfind(message, 0), 0u) << e.what();
    }
  }
}

TEST(AudioMixer, LoadNamesAMissingFile) {
  try {
    AudioMixer::Load("no/such/mixer.json");
    ADD_FAILURE();
  } catch (const AudioError& e) {
    EXPECT_NE(std::string(e.what()).find("no/such/mixer.json"), std::string::npos);
  }
}

}  // namespace
}  // namespace rw
