// Animates the pitch of its object's audio source between an out and an in value on command.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "game/tween/ScalarTweenBase.h"

namespace rw::game {

class TweenAudioPitch : public ScalarTweenBase {
 public:
  void Awake() override;

 private:
  bool ReadTarget(float* out) const override;
  void WriteTarget(float v) override;

  Ref<AudioSource> source;
};

}  // namespace rw::game
