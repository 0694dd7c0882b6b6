// The audio source component: an authored playback that sits on a scene object and follows it.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioPlayback.h"
#include "engine/core/Component.h"

namespace rw {

class AudioClip;
class AudioMixerGroup;

class AudioSource : public Component {
 public:
  AudioSource();
  ~AudioSource() override;

  // Authored settings.
  std::shared_ptr<AudioClip> clip;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  float spatialBlend = 0.0f;
  std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;
  bool playOnAwake = false;

  void Reflect(Fields& f) override;
  void ReflectMethods(Methods& m) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Setters write through at once; the authored fields are kept in step.
  void SetClip(std::shared_ptr<AudioClip> c);
  void SetVolume(float v);
  void SetPitch(float p);
  void SetLoop(bool l);
  void SetSpatialBlend(float b);
  void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> g);

  int TimeSamples() const { return playback_.TimeSamples(); }
  void SetTimeSamples(int s) { playback_.SetTimeSamples(s); }
  float Time() const { return playback_.Time(); }
  void SetTime(float seconds) { playback_.SetTime(seconds); }

  // Playing needs the source to be enabled and its object active.
  void Play();
  void PlayDelayed(float seconds);
  void Stop();
  bool IsPlaying() const { return playback_.IsPlaying(); }
  bool IsWaiting() const { return playback_.IsWaiting(); }

  // Moves the sound to the object's world position (the audio system calls this each frame).
  void SyncPosition();
  // Every source that exists, for the audio system's step.
  static const std::vector<AudioSource*>& All();
  const AudioPlayback& Playback() const { return playback_; }

 private:
  void PushSettings();
  AudioPlayback playback_;
};

}  // namespace rw
