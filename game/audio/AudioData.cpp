// Per-play random draws of a sound and its authored fields.
#include "game/audio/AudioData.h"
#include "engine/content/DataTypes.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "game/audio/AudioManager.h"

namespace rw::game {

// Describes a sound and draws the values for one play of it. Clip, Volume, Pitch and Delay give a
// new result on each call, so a voice has to keep what it read. The Play overloads end in the last
// one, which hands the sound to the audio manager.
RW_REGISTER_DATA(AudioData);

void AudioData::Reflect(Fields& f) {
  f("clips", clips);
  f("volume", volume);
  f("volumeVariant", volumeVariant);
  f("pitch", pitch);
  f("pitchVariant", pitchVariant);
  f("mixerGroup", mixerGroup);
  f("loop", loop);
  f("randomStartPos", randomStartPos);
  f("delay", delay);
  f("fade", fade);
  f("spatialBlend", spatialBlend);
}

std::shared_ptr<AudioClip> AudioData::Clip() const {
  if (clips.empty()) return nullptr;
  return clips[Random::Range(0, static_cast<int>(clips.size()))];
}

float AudioData::Volume() const {
  // A volume of 0.9 with a variant of 0.2 draws between 0.7 and 1.1, and anything above 1 becomes
  // 1.
  return std::clamp(volume + Random::Range(-volumeVariant, volumeVariant), 0.0f, 1.0f);
}

float AudioData::Pitch() const {
  return pitch + Random::Range(-pitchVariant, pitchVariant);
}

float AudioData::Delay() const {
  return Random::Range(delay.x, delay.y);
}

std::shared_ptr<AudioData> AudioData::Self() {
  if (auto self = weak_from_this().lock()) return self;
  // Not owned by a shared pointer (a member or a local): lend it without owning it.
  return std::shared_ptr<AudioData>(std::shared_ptr<AudioData>(), this);
}

AudioUnit* AudioData::Play() {
  return Play(glm::vec3(0.0f), 1.0f);
}

AudioUnit* AudioData::Play(const glm::vec3& position) {
  return Play(position, 1.0f);
}

// May create the manager as a side effect of Instance.
AudioUnit* AudioData::Play(const glm::vec3& position, float volumeFactor) {
  AudioManager* manager = AudioManager::Instance();
  return manager ? manager->Play(Self(), position, volumeFactor) : nullptr;
}

}  // namespace rw::game
