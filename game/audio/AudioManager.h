// The audio service of a scene: hands out voices from a pool, spaces out queued plays, and maps
// the player's volume levels onto the mixer's decibel parameters.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/audio/AudioFields.h"
#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "game/audio/AudioCategory.h"

namespace rw::game {

class AudioData;
class AudioUnit;

class AudioManager : public Component {
 public:
  static constexpr float AUDIO_RANGE_MAX = 40.0f;
  static constexpr float AUDIO_RANGE_MAX_SQUARE = 1600.0f;
  static constexpr const char* kResourceName = "SYS Audio Manager";

  struct PlayQueueInfo {
    glm::vec2 pos{0.0f};
    std::shared_ptr<AudioData> audioData;
    float volume = 1.0f;
  };

  // Authored.
  DataRef<AudioCategory> category;
  bool enableRecycle = true;
  Ref<Transform> playingArea;
  Ref<Transform> idleArea;
  std::shared_ptr<AudioMixer> audioMixer;
  TemplateRef audioUnitPrefab;
  float playQueueGap = 0.0f;
  int playQueueMaxLength = 0;

  // The single manager, made from the "SYS Audio Manager" resource when none is alive.
  static AudioManager* Instance();
  // The live manager, or null; never creates one.
  static AudioManager* Current();

  void Reflect(Fields& f) override;
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  AudioUnit* Play(const std::shared_ptr<AudioData>& data, const glm::vec3& position,
                  float volume = 1.0f);
  AudioUnit* Play(const std::shared_ptr<AudioData>& data, float volume = 1.0f);
  AudioUnit* Play(const std::string& name);
  void PlayQueued(const glm::vec3& position, const std::shared_ptr<AudioData>& data,
                  float volume = 1.0f);

  float MusicVolume() const { return musicVolume; }
  void SetMusicVolume(float level);
  float SfxVolume() const { return sfxVolume; }
  void SetSfxVolume(float level);
  float EnvVolume() const { return envVolume; }
  void SetEnvVolume(float level);
  // The decibels a level in [0, 1] is written as: -70 dB at 0 up to 0 dB at 1, clamped.
  static float LevelToDecibels(float level);

  // Pool and queue, for the voices and for tests.
  void ReturnToPool(AudioUnit* unit);
  const std::vector<Ref<AudioUnit>>& AudioUnits() const { return audioUnits; }
  std::vector<AudioUnit*> IdleAudioUnits() const;
  std::size_t PlayQueueLength() const { return playQueue.size(); }

 private:
  AudioUnit* GetIdleAudioUnit();
  int NextAudioID() { return ++audioID; }
  void WriteMixer(const char* parameter, float level);

  static inline Ref<AudioManager> instance;
  float musicVolume = 1.0f;
  float sfxVolume = 1.0f;
  float envVolume = 1.0f;
  std::vector<Ref<AudioUnit>> audioUnits;
  std::deque<Ref<AudioUnit>> idleAudioUnits;
  std::deque<PlayQueueInfo> playQueue;
  float playQueueTimer = 0.0f;
  int audioID = 0;
};

}  // namespace rw::game
