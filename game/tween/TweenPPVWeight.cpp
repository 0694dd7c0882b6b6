// TweenPPVWeight: a volume faded in and out; its delays are authored but not waited out.
#include "game/tween/TweenPPVWeight.h"

#include "engine/core/Registry.h"

namespace rw::game {

TweenPPVWeight::TweenPPVWeight() {
  valueIn = 1;
  valueOut = 0;
  timeIn = 1;
  timeOut = 1;
  applyDelay = false;
}

void TweenPPVWeight::Awake() {
  volume.Reset(GetComponent<PostProcessVolume>());
}

bool TweenPPVWeight::ReadTarget(float* out) const {
  const PostProcessVolume* v = volume.Get();
  if (!v) return false;
  *out = v->Weight();
  return true;
}

void TweenPPVWeight::WriteTarget(float v) {
  if (auto* ppv = volume.Get()) ppv->SetWeight(v);
}

RW_REGISTER_COMPONENT(TweenPPVWeight);

}  // namespace rw::game
