// One playing sound: its clip, volume, pitch, loop, 3D blend and mixer group, and its own clock.
#pragma once

#include <memory>

#include <glm/vec3.hpp>

namespace rw {

class AudioClip;
class AudioMixerGroup;

// The play state and time are kept here and stepped by AudioDevice::Advance, so they are the
// same with a sound card, the null driver, loopback rendering or no OpenAL at all. OpenAL only
// makes the sound heard.
class AudioPlayback {
 public:
  AudioPlayback();
  ~AudioPlayback();
  AudioPlayback(const AudioPlayback&) = delete;
  AudioPlayback& operator=(const AudioPlayback&) = delete;

  // Changing the clip stops the sound and rewinds it.
  void SetClip(std::shared_ptr<AudioClip> clip);
  const std::shared_ptr<AudioClip>& Clip() const { return clip_; }

  float Volume() const { return volume_; }
  void SetVolume(float volume);
  float Pitch() const { return pitch_; }
  void SetPitch(float pitch);
  bool Loop() const { return loop_; }
  void SetLoop(bool loop);
  // 0 = flat 2D, 1 = fully positioned in 3D; values between move the sound toward the listener.
  float SpatialBlend() const { return spatialBlend_; }
  void SetSpatialBlend(float blend);
  const std::shared_ptr<AudioMixerGroup>& OutputAudioMixerGroup() const { return group_; }
  void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group);
  const glm::vec3& Position() const { return position_; }
  void SetPosition(const glm::vec3& position);

  // The play position: the sample a stopped sound starts from, or the one being played.
  int TimeSamples() const;
  void SetTimeSamples(int sample);
  float Time() const;
  void SetTime(float seconds);

  // Starts from the current position (a playing sound restarts from the beginning).
  void Play();
  // Starts after `seconds`; IsPlaying is already true while it waits.
  void PlayDelayed(float seconds);
  // Stops and rewinds.
  void Stop();
  bool IsPlaying() const { return state_ != State::Stopped; }
  // Playing but still waiting out its delay.
  bool IsWaiting() const { return state_ == State::Waiting; }

  // A disabled playback is stopped and ignores Play.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // Steps the clock by dt seconds of real time; ends a non-looping play at the clip's end. A held
  // playback does not move.
  void Advance(float dt);

  // Held by a pause of the device: silent and still where it was, until released. Play and Stop
  // release it (a sound started during a pause plays).
  void SetHeld(bool held);
  bool Held() const { return held_; }

  // The gain OpenAL is given: volume times the group's gain (0 while disabled).
  float EffectiveGain() const;

  // Called by the device.
  void DeviceOpened();
  void DeviceClosing();

 private:
  enum class State { Stopped, Waiting, Playing };

  void Start();
  bool EnsureSource();
  void StartSource();
  void StopSource();
  void ApplyParameters();
  void ApplyPosition();
  int ClipSamples() const;

  std::shared_ptr<AudioClip> clip_;
  std::shared_ptr<AudioMixerGroup> group_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  float spatialBlend_ = 0.0f;
  glm::vec3 position_{0.0f};
  bool enabled_ = true;

  State state_ = State::Stopped;
  bool held_ = false;
  float waitLeft_ = 0.0f;
  double cursor_ = 0.0;  // in clip sample frames

  unsigned source_ = 0;
  unsigned long long sourceGeneration_ = 0;
};

}  // namespace rw
