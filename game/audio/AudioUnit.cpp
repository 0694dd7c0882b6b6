// The voice: assignment draws, starting and stopping, fades, finishing and returning to the pool.
#include "game/audio/AudioUnit.h"

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Fields.h"
#include "engine/content/Methods.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/audio/AudioData.h"
#include "game/audio/AudioManager.h"

namespace rw::game {

// Plays one sound at a time through an AudioSource and goes back to the manager's pool afterwards.
// SetAudioData draws the volume, pitch and clip, and SetIsPlaying then starts the source after a
// drawn delay and schedules the finish. Update follows the target and runs the fades. A scheduled
// finish, a stop and a completed fade-out all end in OnAudioFinishPlaying, which resets the voice
// for its next use or destroys it.
RW_REGISTER_COMPONENT_AS(AudioUnit, "AudioUnit");

void AudioUnit::Reflect(Fields& f) {
  f("id", id);
}

void AudioUnit::ReflectMethods(Methods& m) {
  m("Play", [this] { Play(); });
  m("Stop", [this] { Stop(); });
}

AudioSource* AudioUnit::GetAudioSource() {
  if (!audioSource) {
    AudioSource* found = GetComponent<AudioSource>();
    // A voice template without a source still gets one, rather than a voice that cannot sound.
    if (!found) found = Owner().AddComponent<AudioSource>();
    audioSource.Reset(found);
  }
  return audioSource.Get();
}

// Falls back to the live manager when the voice was given none or its own has died.
AudioManager* AudioUnit::OwningManager() const {
  if (AudioManager* m = manager.Get()) return m;
  return AudioManager::Current();
}

void AudioUnit::ApplyVolume() {
  // Three independent factors: the fade's progress, the sound's drawn volume and the caller's
  // volume. Changing one keeps the others, so 0.5 * 0.8 * 1 plays at 0.4.
  if (AudioSource* s = GetAudioSource()) s->SetVolume(fadeVolumeMultiplier * dataVolume * volume);
}

void AudioUnit::ApplyPitch() {
  if (AudioSource* s = GetAudioSource()) s->SetPitch(dataPitch * pitch);
}

void AudioUnit::SetVolume(float v) {
  volume = v;
  ApplyVolume();
}

void AudioUnit::SetPitch(float p) {
  pitch = p;
  ApplyPitch();
}

glm::vec3 AudioUnit::Position() const {
  return GetTransform().Position();
}

void AudioUnit::SetPosition(const glm::vec3& p) {
  GetTransform().SetPosition(p);
  if (AudioSource* s = GetAudioSource()) s->SyncPosition();
}

// The random draws happen once here and are stored, so later volume or pitch changes scale the
// same draw.
void AudioUnit::SetAudioData(std::shared_ptr<AudioData> data) {
  audioData = std::move(data);
  if (!audioData) return;
  dataVolume = audioData->Volume();
  dataPitch = audioData->Pitch();

  AudioSource* source = GetAudioSource();
  source->SetClip(audioData->Clip());
  ApplyPitch();
  source->SetLoop(audioData->loop);
  source->SetSpatialBlend(audioData->spatialBlend);
  source->SetOutputAudioMixerGroup(audioData->mixerGroup);
  // The clip has to be set first, because the start sample is a random fraction of its length: 0.5
  // of 44100 samples starts at 22050.
  if (audioData->randomStartPos && source->clip) {
    source->SetTimeSamples(static_cast<int>(
        std::floor(Random::Value() * static_cast<float>(source->clip->Samples()))));
  } else {
    source->SetTimeSamples(0);
  }
  if (audioData->fade.x > 0.0f) fadeVolumeMultiplier = 0.0f;
  ApplyVolume();
}

bool AudioUnit::IsPlaying() {
  AudioSource* s = GetAudioSource();
  return s && s->IsPlaying();
}

void AudioUnit::SetIsPlaying(bool playing) {
  if (playing) {
    if (!audioData) return;
    playingTimer = 0.0f;
    fadingOutTimer = 0.0f;
    isFadingOut = false;
    // A fade-in starts from silence, or its first frame would sound at full volume.
    fadeVolumeMultiplier = audioData->fade.x > 0.0f ? 0.0f : 1.0f;
    ApplyVolume();
    curDelay = audioData->Delay();
    AudioSource* source = GetAudioSource();
    source->SetEnabled(true);
    source->PlayDelayed(curDelay);
    // A finish left over from an earlier play would cut this one short.
    invokes.CancelInvoke("OnAudioFinishPlaying");
    if (!audioData->loop && source->clip) {
      // The clip lasts its length divided by the pitch it plays at.
      const float rate = source->pitch;
      // Guards the division; at a pitch of 0 or below no finish is scheduled. With a delay of 0.5
      // s, a 3 s clip at pitch 1.5 finishes after 0.5 + 3 / 1.5 = 2.5 s.
      if (rate > 0.0f) {
        invokes.Invoke("OnAudioFinishPlaying", curDelay + source->clip->Length() / rate,
                       [this] { OnAudioFinishPlaying(); });
      }
    }
    if (AudioManager* m = OwningManager(); m && m->playingArea) {
      GetTransform().SetParent(m->playingArea.Get(), true);
    }
    return;
  }
  // A fade-out needs a sound that is still playing; anything else finishes at once.
  if (audioData && audioData->fade.y > 0.0f && IsPlaying()) {
    // Update carries the fade from here and finishes the voice when it ends.
    fadingOutTimer = 0.0f;
    isFadingOut = true;
    return;
  }
  OnAudioFinishPlaying();
  // When recycling is off, the finish returns before it stops the source, so it is stopped here.
  if (AudioSource* s = GetAudioSource()) s->Stop();
}

void AudioUnit::OnAudioFinishPlaying() {
  // An early stop leaves the scheduled finish pending, and it would otherwise hit the voice's next
  // play.
  invokes.CancelInvoke();
  AudioManager* m = OwningManager();
  if (m && !m->enableRecycle) {
    GetScene().Destroy(&Owner());
    return;
  }
  // A pooled voice must not carry its target, factors or fade state into the next sound.
  target.Reset();
  id = -1;
  dataPitch = 1.0f;
  isFadingOut = false;
  fadingOutTimer = 0.0f;
  curDelay = 0.0f;
  volume = 1.0f;
  dataVolume = 1.0f;
  fadeVolumeMultiplier = 1.0f;
  pitch = 1.0f;
  if (AudioSource* s = GetAudioSource()) {
    s->Stop();
    s->SetEnabled(false);
  }
  // Pooled last, once silent and reset, since the manager may hand it out again. With no manager
  // it stays where it is.
  if (m) m->ReturnToPool(this);
}

void AudioUnit::Update() {
  if (!audioData) return;
  AudioSource* source = GetAudioSource();
  const float dt = Time::DeltaTime();
  // While the start delay runs nothing is heard, so neither fade is under way.
  const bool sounding = source->IsPlaying() && !source->IsWaiting();
  if (sounding) {
    playingTimer += dt;
    if (Transform* t = target.Get()) SetPosition(t->Position());
    if (audioData->fade.x > 0.0f && audioData->fade.x > playingTimer) {
      // Half a second into a 2 s fade-in the multiplier is 0.25.
      fadeVolumeMultiplier = playingTimer / audioData->fade.x;
      ApplyVolume();
    }
    // Starts the fade-out when the clip has no more than the fade's length left. A looping sound
    // has no such end and fades only when stopped.
    if (audioData->fade.y > 0.0f && !audioData->loop && source->clip &&
        source->clip->Length() - source->Time() <= audioData->fade.y) {
      isFadingOut = true;
    }
  }
  if (!source->IsPlaying() || !isFadingOut) return;
  fadingOutTimer += dt;
  // Runs after the fade-in step, so it wins when both apply in a frame. Half a second into a 2 s
  // fade-out leaves 0.75.
  fadeVolumeMultiplier = (audioData->fade.y - fadingOutTimer) / audioData->fade.y;
  ApplyVolume();
  if (fadingOutTimer >= audioData->fade.y) {
    fadingOutTimer = 0.0f;
    isFadingOut = false;
    OnAudioFinishPlaying();
    source->Stop();
  }
}

}  // namespace rw::game
