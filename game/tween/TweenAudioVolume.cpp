// TweenAudioVolume: the audio source is looked up once, on creation.
#include "game/tween/TweenAudioVolume.h"

#include "engine/core/Registry.h"

namespace rw::game {

void TweenAudioVolume::Awake() {
  source.Reset(GetComponent<AudioSource>());
}

bool TweenAudioVolume::ReadTarget(float* out) const {
  const AudioSource* s = source.Get();
  if (!s) return false;
  *out = s->volume;
  return true;
}

void TweenAudioVolume::WriteTarget(float v) {
  if (auto* s = source.Get()) s->SetVolume(v);
}

RW_REGISTER_COMPONENT(TweenAudioVolume);

}  // namespace rw::game
