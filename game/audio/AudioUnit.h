// A voice: one scene object with one audio source that plays one sound at a time, fades in and
// out, follows a target, and returns itself to the audio manager's pool when it ends.
#pragma once

#include <memory>

#include <glm/vec3.hpp>

#include "engine/audio/DelayedCalls.h"
#include "engine/core/Component.h"

namespace rw {
class AudioSource;
class Transform;
}  // namespace rw

namespace rw::game {

class AudioData;
class AudioManager;

class AudioUnit : public Component {
 public:
  int id = -1;

  void Reflect(Fields& f) override;
  void ReflectMethods(Methods& m) override;
  void Update() override;

  // Assigning draws the clip, volume and pitch for the plays that follow.
  const std::shared_ptr<AudioData>& GetAudioData() const { return audioData; }
  void SetAudioData(std::shared_ptr<AudioData> data);
  AudioSource* GetAudioSource();
  Transform* Target() const { return target.Get(); }
  void SetTarget(Transform* t) { target.Reset(t); }
  float Volume() const { return volume; }
  void SetVolume(float v);
  float Pitch() const { return pitch; }
  void SetPitch(float p);
  glm::vec3 Position() const;
  void SetPosition(const glm::vec3& p);
  bool IsPlaying();
  void SetIsPlaying(bool playing);
  void Play() { SetIsPlaying(true); }
  void Stop() { SetIsPlaying(false); }

  // The manager whose pool the voice returns to.
  void SetManager(AudioManager* m) { manager.Reset(m); }

  // Run-time state, read by tests and tools.
  float FadeVolumeMultiplier() const { return fadeVolumeMultiplier; }
  float PlayingTimer() const { return playingTimer; }
  float CurDelay() const { return curDelay; }
  bool IsFadingOut() const { return isFadingOut; }
  float DataVolume() const { return dataVolume; }
  float DataPitch() const { return dataPitch; }
  // Seconds until the scheduled finish of a non-looping play, negative when none is pending.
  float FinishTimeLeft() const { return invokes.TimeLeft("OnAudioFinishPlaying"); }

 private:
  void OnAudioFinishPlaying();
  void ApplyVolume();
  void ApplyPitch();
  AudioManager* OwningManager() const;

  std::shared_ptr<AudioData> audioData;
  Ref<AudioSource> audioSource;
  Ref<Transform> target;
  Ref<AudioManager> manager;
  float volume = 1.0f;
  float dataVolume = 1.0f;
  float fadeVolumeMultiplier = 1.0f;
  float pitch = 1.0f;
  float dataPitch = 1.0f;
  float playingTimer = 0.0f;
  float fadingOutTimer = 0.0f;
  bool isFadingOut = false;
  float curDelay = 0.0f;
  DelayedCalls invokes;
};

}  // namespace rw::game
