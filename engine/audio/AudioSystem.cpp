// The audio step of the frame loop.
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/DelayedCalls.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace rw {
namespace {

Ref<Transform>& ListenerTransform() {
  static Ref<Transform> t;
  return t;
}

}  // namespace

// After physics and tweens, before drawing; its work happens at the input stage.
RW_REGISTER_SYSTEM(AudioSystem, 300);

AudioSystem::AudioSystem(AudioDevice::Mode mode, int loopbackFrequency) {
  AudioDevice::Open(mode, loopbackFrequency);
}

AudioSystem::~AudioSystem() {
  AudioDevice::Close();
}

void AudioSystem::Input() {
  Step(Time::UnscaledDeltaTime(), Time::DeltaTime());
}

void AudioSystem::Step(float unscaledDt, float scaledDt) {
  for (AudioSource* source : AudioSource::All()) {
    if (source->IsPlaying()) source->SyncPosition();
  }
  AudioDevice::Advance(unscaledDt);
  DelayedCalls::AdvanceAll(scaledDt);
}

}  // namespace rw

namespace rw {

void AudioSystem::Draw() {
  if (Transform* t = ListenerTransform().Get()) {
    AudioDevice::SetListener(t->Position(), t->Forward(), t->Up());
  }
}

void AudioSystem::SetListenerTransform(Transform* transform) {
  ListenerTransform().Reset(transform);
}

}  // namespace rw
