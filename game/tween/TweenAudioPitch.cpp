// TweenAudioPitch: the audio source is looked up once, on creation.
#include "game/tween/TweenAudioPitch.h"

#include "engine/core/Registry.h"

namespace rw::game {

void TweenAudioPitch::Awake() {
  source.Reset(GetComponent<AudioSource>());
}

bool TweenAudioPitch::ReadTarget(float* out) const {
  const AudioSource* s = source.Get();
  if (!s) return false;
  *out = s->pitch;
  return true;
}

void TweenAudioPitch::WriteTarget(float v) {
  if (auto* s = source.Get()) s->SetPitch(v);
}

RW_REGISTER_COMPONENT(TweenAudioPitch);

}  // namespace rw::game
