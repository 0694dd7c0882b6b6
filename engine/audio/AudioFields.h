// How clips, mixers and mixer groups are written in content files.
//
//   "clip": "audio/button_click.wav"
//   "audioMixer": "audio/mixer.json"
//   "outputAudioMixerGroup": "UI"                 (a group of the main mixer, audio/mixer.json)
//   "outputAudioMixerGroup": "audio/other.json#UI" (a group of another mixer)
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/content/Content.h"
#include "engine/content/Fields.h"

namespace rw {

// The mixer every group name without a file refers to.
inline constexpr std::string_view kMainMixerPath = "audio/mixer.json";

// One shared clip per content path; its samples load on first use. Throws ContentError naming
// `from` and `pointer` when the file is missing or its path leaves the content folders.
std::shared_ptr<AudioClip> LoadAudioClip(std::string_view relPath, const std::string& from = {},
                                         const std::string& pointer = {});
// One shared mixer per content path.
std::shared_ptr<AudioMixer> LoadAudioMixer(std::string_view relPath, const std::string& from = {},
                                           const std::string& pointer = {});
// "Group" (main mixer) or "path/mixer.json#Group".
std::shared_ptr<AudioMixerGroup> LoadAudioMixerGroup(std::string_view reference,
                                                     const std::string& from = {},
                                                     const std::string& pointer = {});
// Forgets cached clips and mixers (tests, content reloads).
void ClearAudioContentCache();

template <>
struct ValueIO<std::shared_ptr<AudioClip>> {
  static void Read(const json& j, std::shared_ptr<AudioClip>& v, const std::string& p,
                   const LoadContext& c);
  static json Write(const std::shared_ptr<AudioClip>& v);
};

template <>
struct ValueIO<std::shared_ptr<AudioMixer>> {
  static void Read(const json& j, std::shared_ptr<AudioMixer>& v, const std::string& p,
                   const LoadContext& c);
  static json Write(const std::shared_ptr<AudioMixer>& v);
};

template <>
struct ValueIO<std::shared_ptr<AudioMixerGroup>> {
  static void Read(const json& j, std::shared_ptr<AudioMixerGroup>& v, const std::string& p,
                   const LoadContext& c);
  static json Write(const std::shared_ptr<AudioMixerGroup>& v);
};

}  // namespace rw
