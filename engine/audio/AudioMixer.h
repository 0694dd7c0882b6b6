// The mixer: named output groups, each with a volume in decibels that can be exposed by name.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace rw {

// One output group. Sources routed to it are scaled by its gain.
class AudioMixerGroup {
 public:
  AudioMixerGroup(std::string name, std::string exposedParameter, float volumeDb);

  const std::string& Name() const { return name_; }
  const std::string& ExposedParameter() const { return parameter_; }
  float VolumeDb() const { return volumeDb_; }
  void SetVolumeDb(float db);
  // 10^(dB/20); anything at or below the floor, or a muted group, is silence.
  float Gain() const;
  // Silences the group while keeping its volume.
  void SetMuted(bool muted) { muted_ = muted; }
  bool Muted() const { return muted_; }

 private:
  std::string name_;
  std::string parameter_;
  float volumeDb_;
  bool muted_ = false;
};

class AudioMixer {
 public:
  static constexpr float kSilenceDb = -80.0f;
  static constexpr float kMaxDb = 20.0f;
  static float DecibelsToGain(float db);

  // Reads a mixer description, e.g.
  // {"name": "Main", "groups": [{"name": "Music", "volume": 0, "exposed": "Music Volume"}]}.
  // Throws AudioError naming the file and the JSON pointer of what is wrong.
  static std::shared_ptr<AudioMixer> Load(const std::filesystem::path& path);
  static std::shared_ptr<AudioMixer> FromJson(const nlohmann::json& j, const std::string& source);

  // The mixer with the game's five groups at 0 dB, for when nothing is authored.
  static std::shared_ptr<AudioMixer> MakeDefault();

  const std::string& Name() const { return name_; }
  const std::vector<std::shared_ptr<AudioMixerGroup>>& Groups() const { return groups_; }
  std::shared_ptr<AudioMixerGroup> FindGroup(const std::string& name) const;

  // Exposed parameters, in decibels. Unknown names are refused (false / nothing).
  bool SetFloat(const std::string& parameter, float db);
  std::optional<float> GetFloat(const std::string& parameter) const;
  std::vector<std::string> ExposedParameters() const;

  // Every group silent (the player's sound switch), their volumes kept for when it comes back.
  void SetMuted(bool muted);
  bool Muted() const { return muted_; }

 private:
  std::string name_;
  std::vector<std::shared_ptr<AudioMixerGroup>> groups_;
  bool muted_ = false;
};

}  // namespace rw
