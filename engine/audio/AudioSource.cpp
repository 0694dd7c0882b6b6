// The audio source component and its authored fields.
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioFields.h"
#include "engine/content/Methods.h"
#include "engine/core/Registry.h"

namespace rw {

// Ties a playback to a scene object. The public fields hold the authored values and playback_ the
// working ones; reading content and Awake push all of them across, while the setters write both
// sides. A field assigned directly reaches the sound only at the next push. Playing first
// refreshes the enabled state and the position, then hands over to the playback.
RW_REGISTER_COMPONENT(AudioSource);

namespace {

// Built on first use, so it exists before any source that registers, even during static
// initialization. The pointers do not own the sources.
std::vector<AudioSource*>& Live() {
  static std::vector<AudioSource*> live;
  return live;
}

}  // namespace

AudioSource::AudioSource() {
  // A playback starts out enabled; switching it off keeps it silent until the component itself is
  // enabled.
  playback_.SetEnabled(false);
  Live().push_back(this);
}

AudioSource::~AudioSource() {
  std::erase(Live(), this);
}

// Returns the live list itself, so creating or destroying a source while walking it invalidates
// the iteration.
const std::vector<AudioSource*>& AudioSource::All() {
  return Live();
}

void AudioSource::Reflect(Fields& f) {
  f("clip", clip);
  f("volume", volume);
  f("pitch", pitch);
  f("loop", loop);
  f("spatialBlend", spatialBlend);
  f("outputAudioMixerGroup", outputAudioMixerGroup);
  f("playOnAwake", playOnAwake);
  if (f.Reading()) PushSettings();
}

void AudioSource::ReflectMethods(Methods& m) {
  m("Play", [this] { Play(); });
  m("Stop", [this] { Stop(); });
}

void AudioSource::PushSettings() {
  // An unchanged clip plays on through a push, whereas a different one stops and rewinds the
  // sound.
  playback_.SetClip(clip);
  playback_.SetVolume(volume);
  playback_.SetPitch(pitch);
  playback_.SetLoop(loop);
  playback_.SetSpatialBlend(spatialBlend);
  playback_.SetOutputAudioMixerGroup(outputAudioMixerGroup);
}

void AudioSource::Awake() {
  PushSettings();
  SyncPosition();
}

void AudioSource::OnEnable() {
  playback_.SetEnabled(true);
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  // Disabling also rewinds, so enabling again does not resume the sound; it starts afresh only
  // with playOnAwake.
  playback_.SetEnabled(false);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> c) {
  clip = std::move(c);
  playback_.SetClip(clip);
}

void AudioSource::SetVolume(float v) {
  volume = v;
  playback_.SetVolume(v);
}

void AudioSource::SetPitch(float p) {
  pitch = p;
  playback_.SetPitch(p);
}

void AudioSource::SetLoop(bool l) {
  loop = l;
  playback_.SetLoop(l);
}

void AudioSource::SetSpatialBlend(float b) {
  spatialBlend = b;
  playback_.SetSpatialBlend(b);
}

void AudioSource::SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> g) {
  outputAudioMixerGroup = std::move(g);
  playback_.SetOutputAudioMixerGroup(outputAudioMixerGroup);
}

void AudioSource::Play() {
  // Enabling in the same frame may not have delivered OnEnable yet; the flags decide.
  playback_.SetEnabled(IsActiveAndEnabled());
  // The frame step moves only sources that are playing, so a silent one may still hold an old
  // position.
  SyncPosition();
  playback_.Play();
}

void AudioSource::PlayDelayed(float seconds) {
  // On an inactive object this stops whatever was playing, and the delayed start below is then
  // ignored.
  playback_.SetEnabled(IsActiveAndEnabled());
  SyncPosition();
  playback_.PlayDelayed(seconds);
}

void AudioSource::Stop() {
  playback_.Stop();
}

void AudioSource::SyncPosition() {
  playback_.SetPosition(GetTransform().Position());
}

}  // namespace rw
