// A sound of the game: interchangeable clips and the ranges each play draws its volume, pitch
// and delay from, with fades, looping, 3D blend and mixer group.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/audio/AudioFields.h"

namespace rw::game {

class AudioUnit;

class AudioData : public std::enable_shared_from_this<AudioData> {
 public:
  // The mixer's five groups, matching the five volume parameters of the audio manager.
  enum class MixerGroup : std::int32_t {
    SoundFX = 0,
    Music = 1,
    UI = 2,
    Env = 3,
    OverlayMusic = 4
  };

  std::vector<std::shared_ptr<AudioClip>> clips;
  float volume = 1.0f;
  float volumeVariant = 0.0f;
  float pitch = 1.0f;
  float pitchVariant = 0.0f;
  std::shared_ptr<AudioMixerGroup> mixerGroup;
  bool loop = false;
  bool randomStartPos = false;
  glm::vec2 delay{0.0f, 0.0f};  // min, max seconds
  glm::vec2 fade{0.0f, 0.0f};   // in, out seconds; 0 = none
  float spatialBlend = 1.0f;

  void Reflect(Fields& f);

  // Fresh random draws on every read. Clip is empty when there are no clips.
  std::shared_ptr<AudioClip> Clip() const;
  float Volume() const;
  float Pitch() const;
  float Delay() const;

  // Plays through the audio manager's single instance; returns the voice, or null.
  AudioUnit* Play();
  AudioUnit* Play(const glm::vec3& position);
  AudioUnit* Play(const glm::vec3& position, float volumeFactor);

 private:
  std::shared_ptr<AudioData> Self();
};

}  // namespace rw::game

RW_ENUM_NAMES(rw::game::AudioData::MixerGroup, "SoundFX", "Music", "UI", "Env", "OverlayMusic");
