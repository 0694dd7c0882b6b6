// A set of sounds found by name or by number.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "game/audio/AudioData.h"

namespace rw::game {

class AudioCategory {
 public:
  DataRef<AudioData> hitMarker;
  DataRef<AudioData> killMarker;
  std::vector<DataRef<AudioData>> audioDataList;
  std::map<std::string, DataRef<AudioData>> audioDataDictionary;

  void Reflect(Fields& f);

  // Null when the name is absent or the index out of range.
  std::shared_ptr<AudioData> operator[](const std::string& name) const;
  std::shared_ptr<AudioData> operator[](int index) const;

  // Loads the samples of every clip of every listed sound, once.
  void Load();
  bool IsAudioClipsLoaded() const { return isAudioClipsLoaded; }

 private:
  bool isAudioClipsLoaded = false;
};

}  // namespace rw::game

namespace rw {

// A dictionary of sounds: {"Name": "audio/sound.json", ...}.
template <>
struct ValueIO<std::map<std::string, DataRef<game::AudioData>>> {
  static void Read(const json& j, std::map<std::string, DataRef<game::AudioData>>& v,
                   const std::string& p, const LoadContext& c) {
    if (!j.is_object()) c.Fail(p, "expected an object of names, got " + fields_detail::TypeOf(j));
    v.clear();
    for (auto it = j.begin(); it != j.end(); ++it) {
      ReadValue(*it, v[it.key()], p + "/" + it.key(), c);
    }
  }
  static json Write(const std::map<std::string, DataRef<game::AudioData>>& v) {
    json out = json::object();
    for (const auto& [name, ref] : v) out[name] = WriteValue(ref);
    return out;
  }
};

}  // namespace rw
