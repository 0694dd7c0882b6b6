// Animates the weight of its object's post-processing volume between an out and an in value.
#pragma once

#include "engine/core/Object.h"
#include "engine/render/PostProcessVolume.h"
#include "game/tween/ScalarTweenBase.h"

namespace rw::game {

class TweenPPVWeight : public ScalarTweenBase {
 public:
  TweenPPVWeight();
  void Awake() override;

 private:
  bool ReadTarget(float* out) const override;
  void WriteTarget(float v) override;

  Ref<PostProcessVolume> volume;
};

}  // namespace rw::game
