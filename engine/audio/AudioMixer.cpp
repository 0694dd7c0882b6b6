// Mixer groups, exposed decibel parameters and the JSON form of an authored mixer.
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioError.h"

namespace rw {

// Holds the decibel volume of each mixer group, turns it into linear gain, and builds mixers from
// JSON or from a fixed list. Load parses a file and passes it to FromJson, which checks the
// description field by field and queries the half-built mixer to refuse duplicates. Later,
// SetFloat finds a group by its exposed parameter and changes its volume, which Gain converts when
// asked. Groups are shared objects, so a change made through the mixer is seen by everyone who
// holds the group.
AudioMixerGroup::AudioMixerGroup(std::string name, std::string exposedParameter, float volumeDb)
    : name_(std::move(name)), parameter_(std::move(exposedParameter)), volumeDb_(0.0f) {
  // Goes through the setter so the clamp applies here too. The 0 dB set in the initializer list is
  // what remains if the argument is NaN, which the setter ignores.
  SetVolumeDb(volumeDb);
}

void AudioMixerGroup::SetVolumeDb(float db) {
  // NaN fails every comparison, so std::clamp would let it through and it would end up in the
  // gain. The previous volume is kept instead.
  if (std::isnan(db)) return;
  volumeDb_ = std::clamp(db, AudioMixer::kSilenceDb, AudioMixer::kMaxDb);
}

float AudioMixerGroup::Gain() const {
  return muted_ ? 0.0f : AudioMixer::DecibelsToGain(volumeDb_);
}

void AudioMixer::SetMuted(bool muted) {
  muted_ = muted;
  // Overwrites each group's own flag, so unmuting the mixer also unmutes a group that was muted
  // individually.
  for (auto& g : groups_) g->SetMuted(muted);
}

float AudioMixer::DecibelsToGain(float db) {
  // At -80 dB the formula would still give 0.0001, so the floor is turned into true zero. Above
  // it, -20 dB gives 0.1, 0 dB gives 1 and the 20 dB ceiling gives 10.
  if (db <= kSilenceDb) return 0.0f;
  return std::pow(10.0f, std::min(db, kMaxDb) / 20.0f);
}

std::shared_ptr<AudioMixer> AudioMixer::Load(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) throw AudioError(path.string() + ": cannot open the mixer file");
  nlohmann::json j;
  try {
    in >> j;
  } catch (const nlohmann::json::parse_error& e) {
    throw AudioError(path.string() + ": not valid JSON: " + e.what());
  }
  return FromJson(j, path.string());
}

std::shared_ptr<AudioMixer> AudioMixer::FromJson(const nlohmann::json& j,
                                                 const std::string& source) {
  // Builds the error without throwing it; the callers write "throw fail(...)". A message reads
  // like "audio/mixer.json: /groups/1/name: expected a group name".
  auto fail = [&](const std::string& pointer, const std::string& what) {
    return AudioError(source + ": " + pointer + ": " + what);
  };
  if (!j.is_object()) throw fail("", "expected an object");
  for (auto it = j.begin(); it != j.end(); ++it) {
    // Refusing unknown keys means a misspelled field is reported instead of silently leaving a
    // default in place.
    if (it.key() != "name" && it.key() != "groups") throw fail("/" + it.key(), "unknown field");
  }
  auto mixer = std::make_shared<AudioMixer>();
  // The contains test has to come first: operator[] on a const json object is undefined for a
  // missing key.
  if (j.contains("name")) {
    if (!j["name"].is_string()) throw fail("/name", "expected a string");
    mixer->name_ = j["name"].get<std::string>();
  }
  // The array is required but may be empty, which gives a mixer without groups.
  if (!j.contains("groups") || !j["groups"].is_array()) {
    throw fail("/groups", "expected an array of groups");
  }
  const auto& groups = j["groups"];
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const std::string at = "/groups/" + std::to_string(i);
    const auto& g = groups[i];
    if (!g.is_object()) throw fail(at, "expected an object");
    for (auto it = g.begin(); it != g.end(); ++it) {
      if (it.key() != "name" && it.key() != "volume" && it.key() != "exposed") {
        throw fail(at + "/" + it.key(), "unknown field");
      }
    }
    if (!g.contains("name") || !g["name"].is_string() || g["name"].get<std::string>().empty()) {
      throw fail(at + "/name", "expected a group name");
    }
    const std::string name = g["name"].get<std::string>();
    // Only earlier entries are in the mixer at this point, so the error points at the repeat: "UI"
    // at indexes 0 and 2 fails at /groups/2/name.
    if (mixer->FindGroup(name)) throw fail(at + "/name", "group \"" + name + "\" appears twice");
    float volume = 0.0f;
    if (g.contains("volume")) {
      if (!g["volume"].is_number()) throw fail(at + "/volume", "expected a number (decibels)");
      // A number out of range is not an error here; the group's constructor clamps it, so -200
      // becomes -80.
      volume = g["volume"].get<float>();
    }
    std::string exposed;
    if (g.contains("exposed")) {
      if (!g["exposed"].is_string()) throw fail(at + "/exposed", "expected a parameter name");
      exposed = g["exposed"].get<std::string>();
      // The optional is tested for presence, not for its value, so a parameter at 0 dB still
      // counts as taken. An empty name means not exposed and may repeat.
      if (!exposed.empty() && mixer->GetFloat(exposed)) {
        throw fail(at + "/exposed", "parameter \"" + exposed + "\" is exposed twice");
      }
    }
    mixer->groups_.push_back(std::make_shared<AudioMixerGroup>(name, exposed, volume));
  }
  return mixer;
}

std::shared_ptr<AudioMixer> AudioMixer::MakeDefault() {
  auto mixer = std::make_shared<AudioMixer>();
  mixer->name_ = "Default";
  const std::pair<const char*, const char*> groups[] = {{"SoundFX", "Sound FX Volume"},
                                                        {"Music", "Music Volume"},
                                                        {"UI", "UI Volume"},
                                                        {"Env", "Env Volume"},
                                                        {"OverlayMusic", "Overlay Music Volume"}};
  for (const auto& [name, parameter] : groups) {
    mixer->groups_.push_back(std::make_shared<AudioMixerGroup>(name, parameter, 0.0f));
  }
  return mixer;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(const std::string& name) const {
  for (const auto& g : groups_) {
    if (g->Name() == name) return g;
  }
  return nullptr;
}

bool AudioMixer::SetFloat(const std::string& parameter, float db) {
  bool found = false;
  for (const auto& g : groups_) {
    // Groups that are not exposed have an empty parameter, so without the empty test an empty name
    // would change all of them at once.
    if (!parameter.empty() && g->ExposedParameter() == parameter) {
      g->SetVolumeDb(db);
      found = true;
    }
  }
  if (!found) spdlog::warn("audio mixer {}: no exposed parameter \"{}\"", name_, parameter);
  return found;
}

std::optional<float> AudioMixer::GetFloat(const std::string& parameter) const {
  for (const auto& g : groups_) {
    // Returns the stored, clamped volume: after setting 50 dB this reads 20.
    if (!parameter.empty() && g->ExposedParameter() == parameter) return g->VolumeDb();
  }
  return std::nullopt;
}

std::vector<std::string> AudioMixer::ExposedParameters() const {
  std::vector<std::string> names;
  for (const auto& g : groups_) {
    if (!g->ExposedParameter().empty()) names.push_back(g->ExposedParameter());
  }
  return names;
}

}  // namespace rw
