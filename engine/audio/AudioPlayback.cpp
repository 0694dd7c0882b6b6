// The playback clock and its mirror onto an OpenAL source.
#include "engine/audio/AudioPlayback.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AL.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"

namespace rw {

// Runs one sound's clock in sample frames of its clip and mirrors it onto an OpenAL source when
// there is one. Play, Stop and Advance work on state_ and cursor_, and the source is told to
// follow; the position is never read back from OpenAL. A source id counts only while
// sourceGeneration_ matches the device's generation, so calls on it come after that check or after
// EnsureSource. The object registers with the device for its whole life and gives up its source
// before unregistering.
AudioPlayback::AudioPlayback() {
  AudioDevice::Register(this);
}

AudioPlayback::~AudioPlayback() {
  DeviceClosing();
  AudioDevice::Unregister(this);
}

void AudioPlayback::SetClip(std::shared_ptr<AudioClip> clip) {
  // Setting the same clip again must not interrupt a sound that is playing, as happens when a
  // component pushes all its settings.
  if (clip == clip_) return;
  Stop();
  if (source_ != 0 && sourceGeneration_ == AudioDevice::Generation()) {
    // Comes after Stop, since OpenAL refuses to change the buffer of a playing source. Detaching
    // also releases this source's hold on the old clip's buffer.
    alSourcei(source_, AL_BUFFER, 0);
  }
  clip_ = std::move(clip);
}

void AudioPlayback::SetVolume(float volume) {
  // NaN is tested first because std::max would return it unchanged. Volumes above 1 are kept.
  volume_ = std::isnan(volume) ? 0.0f : std::max(volume, 0.0f);
  ApplyParameters();
}

void AudioPlayback::SetPitch(float pitch) {
  // A pitch of 0 is allowed: the state stays Playing while the clock stands still.
  pitch_ = std::isnan(pitch) ? 1.0f : std::max(pitch, 0.0f);
  ApplyParameters();
}

void AudioPlayback::SetLoop(bool loop) {
  loop_ = loop;
  if (source_ != 0 && sourceGeneration_ == AudioDevice::Generation()) {
    alSourcei(source_, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
  }
}

void AudioPlayback::SetSpatialBlend(float blend) {
  spatialBlend_ = std::isnan(blend) ? 0.0f : std::clamp(blend, 0.0f, 1.0f);
  ApplyPosition();
}

void AudioPlayback::SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) {
  group_ = std::move(group);
  ApplyParameters();
}

void AudioPlayback::SetPosition(const glm::vec3& position) {
  position_ = position;
  ApplyPosition();
}

int AudioPlayback::ClipSamples() const {
  return clip_ ? clip_->Samples() : 0;
}

int AudioPlayback::TimeSamples() const {
  return static_cast<int>(cursor_);
}

void AudioPlayback::SetTimeSamples(int sample) {
  const int samples = ClipSamples();
  // The last valid position is samples - 1, so a clip of 1000 samples accepts 0 to 999. Without a
  // clip the position is 0.
  cursor_ = samples > 0 ? std::clamp(sample, 0, samples - 1) : 0;
  if (state_ == State::Playing) StartSource();
}

float AudioPlayback::Time() const {
  if (!clip_ || clip_->Frequency() <= 0) return 0.0f;
  return static_cast<float>(cursor_ / clip_->Frequency());
}

void AudioPlayback::SetTime(float seconds) {
  if (!clip_) return;
  SetTimeSamples(static_cast<int>(std::floor(std::max(seconds, 0.0f) * clip_->Frequency())));
}

void AudioPlayback::Play() {
  if (!enabled_ || !clip_ || ClipSamples() == 0) return;
  // A stopped sound keeps the position chosen with SetTimeSamples; one that is playing or waiting
  // starts over.
  if (state_ != State::Stopped) cursor_ = 0.0;
  Start();
}

void AudioPlayback::PlayDelayed(float seconds) {
  // Written as a negation so that NaN, like zero and negative delays, plays at once.
  if (!(seconds > 0.0f)) {
    Play();
    return;
  }
  if (!enabled_ || !clip_ || ClipSamples() == 0) return;
  if (state_ != State::Stopped) cursor_ = 0.0;
  StopSource();
  held_ = false;
  state_ = State::Waiting;
  waitLeft_ = seconds;
}

void AudioPlayback::SetHeld(bool held) {
  if (held == held_) return;
  held_ = held;
  // A waiting sound needs only the flag, because Advance leaves its delay untouched while it is
  // held.
  if (state_ != State::Playing) return;
  if (held_) {
    if (source_ != 0 && sourceGeneration_ == AudioDevice::Generation()) alSourcePause(source_);
  } else {
    StartSource();  // from the clock's place, which the pause kept
  }
}

void AudioPlayback::Start() {
  held_ = false;
  state_ = State::Playing;
  waitLeft_ = 0.0f;
  StartSource();
}

void AudioPlayback::Stop() {
  held_ = false;
  state_ = State::Stopped;
  waitLeft_ = 0.0f;
  cursor_ = 0.0;
  StopSource();
}

void AudioPlayback::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!enabled_) Stop();
}

void AudioPlayback::Advance(float dt) {
  // The negated test also drops a NaN dt, which would otherwise spoil cursor_. Past this line
  // clip_ is not null: leaving Stopped requires a clip with samples, and SetClip stops the sound
  // before replacing it.
  if (!(dt > 0.0f) || state_ == State::Stopped || held_) return;
  if (state_ == State::Waiting) {
    waitLeft_ -= dt;
    if (waitLeft_ > 0.0f) return;
    // The part of the frame after the delay ran out counts as played.
    dt = -waitLeft_;
    state_ = State::Playing;
    waitLeft_ = 0.0f;
    // With 0.01 s left and a step of 0.016 s, 0.006 s count as played, which is 288 frames at
    // 48000 Hz and pitch 1.
    cursor_ += static_cast<double>(dt) * pitch_ * clip_->Frequency();
    const int samples = ClipSamples();
    // A short non-looping clip is parked on its last sample instead of being ended here, so it
    // still gets started; a later step ends it.
    if (cursor_ >= samples) cursor_ = loop_ ? std::fmod(cursor_, samples) : samples - 1;
    StartSource();
    // The leftover time is already in cursor_, so the shared code below must not add it again.
    dt = 0.0f;
  }
  const int samples = ClipSamples();
  cursor_ += static_cast<double>(dt) * pitch_ * clip_->Frequency();
  if (cursor_ >= samples) {
    if (loop_) {
      // The remainder keeps loops in time: position 1010 in a clip of 1000 samples continues at
      // 10, and several loops in one step work the same way.
      cursor_ = std::fmod(cursor_, samples);
    } else {
      Stop();
      return;
    }
  }
  // Groups do not notify their playbacks, so the gain is sent again each step to pick up mixer
  // volume changes and mutes.
  ApplyParameters();
}

float AudioPlayback::EffectiveGain() const {
  if (!enabled_) return 0.0f;
  return volume_ * (group_ ? group_->Gain() : 1.0f);
}

bool AudioPlayback::EnsureSource() {
  if (!AudioDevice::HasOpenAL()) return false;
  if (source_ != 0 && sourceGeneration_ == AudioDevice::Generation()) return true;
  ALuint id = 0;
  // Clears any older error, so the check below reports on alGenSources alone. When that fails the
  // clock runs on without sound.
  alGetError();
  alGenSources(1, &id);
  if (alGetError() != AL_NO_ERROR) return false;
  source_ = id;
  sourceGeneration_ = AudioDevice::Generation();
  // Sounds stay audible across a level: full gain up to 5 units, then a gentle fall-off.
  alSourcef(source_, AL_REFERENCE_DISTANCE, 5.0f);
  alSourcef(source_, AL_MAX_DISTANCE, 200.0f);
  return true;
}

void AudioPlayback::StartSource() {
  if (!clip_ || !EnsureSource()) return;
  const unsigned buffer = clip_->Buffer();
  if (buffer == 0) return;
  // The source must be stopped before its buffer can be changed, and the buffer attached before
  // the sample offset, which refers to it.
  alSourceStop(source_);
  alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcei(source_, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
  ApplyParameters();
  ApplyPosition();
  alSourcei(source_, AL_SAMPLE_OFFSET, static_cast<ALint>(cursor_));
  alSourcePlay(source_);
}

void AudioPlayback::StopSource() {
  if (source_ == 0 || sourceGeneration_ != AudioDevice::Generation()) return;
  alSourceStop(source_);
}

void AudioPlayback::ApplyParameters() {
  if (source_ == 0 || sourceGeneration_ != AudioDevice::Generation()) return;
  alSourcef(source_, AL_GAIN, EffectiveGain());
  alSourcef(source_, AL_PITCH, pitch_);
}

void AudioPlayback::ApplyPosition() {
  if (source_ == 0 || sourceGeneration_ != AudioDevice::Generation()) return;
  if (spatialBlend_ >= 1.0f) {
    const glm::vec3 p = AudioDevice::ToOpenAL(position_);
    alSourcei(source_, AL_SOURCE_RELATIVE, AL_FALSE);
    alSource3f(source_, AL_POSITION, p.x, p.y, p.z);
    return;
  }
  // Partly flat sounds are drawn toward the listener, so they pan and fade less.
  const glm::vec3 offset =
      AudioDevice::ToOpenAL((position_ - AudioDevice::ListenerPosition()) * spatialBlend_);
  alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(source_, AL_POSITION, offset.x, offset.y, offset.z);
}

void AudioPlayback::DeviceOpened() {
  // Playing resumes at the clock's place on the new device. Waiting and held sounds are left out,
  // since Advance and SetHeld start them later.
  if (state_ == State::Playing && !held_) StartSource();
}

void AudioPlayback::DeviceClosing() {
  if (source_ != 0 && sourceGeneration_ == AudioDevice::Generation() && AudioDevice::IsOpen()) {
    ALuint id = source_;
    alSourceStop(id);
    alSourcei(id, AL_BUFFER, 0);
    alDeleteSources(1, &id);
  }
  // Cleared even when nothing could be deleted, so the next start asks for a new source.
  source_ = 0;
}

}  // namespace rw
