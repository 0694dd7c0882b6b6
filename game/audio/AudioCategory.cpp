// Look-ups of sounds by name and number, and loading their clips.
#include "game/audio/AudioCategory.h"
#include "engine/content/DataTypes.h"

#include <spdlog/spdlog.h>

#include "engine/audio/AudioError.h"

namespace rw::game {

RW_REGISTER_DATA(AudioCategory);

void AudioCategory::Reflect(Fields& f) {
  f("hitMarker", hitMarker);
  f("killMarker", killMarker);
  f("audioDataList", audioDataList);
  f("audioDataDictionary", audioDataDictionary);
}

std::shared_ptr<AudioData> AudioCategory::operator[](const std::string& name) const {
  auto it = audioDataDictionary.find(name);
  return it == audioDataDictionary.end() ? nullptr : it->second.asset;
}

std::shared_ptr<AudioData> AudioCategory::operator[](int index) const {
  if (index < 0 || index >= static_cast<int>(audioDataList.size())) return nullptr;
  return audioDataList[index].asset;
}

void AudioCategory::Load() {
  if (isAudioClipsLoaded) return;
  for (const auto& data : audioDataList) {
    if (!data) continue;
    for (const auto& clip : data->clips) {
      if (!clip) continue;
      try {
        clip->LoadAudioData();
      } catch (const AudioError& e) {
        // One broken file should not silence the rest; it plays as nothing.
        spdlog::error("{} (in {})", e.what(), data.path);
      }
    }
  }
  isAudioClipsLoaded = true;
}

}  // namespace rw::game
