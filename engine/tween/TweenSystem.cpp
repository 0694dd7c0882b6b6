// Steps TweenManager::Main() once a frame, after routines and before LateUpdate.
#include "engine/tween/TweenSystem.h"

#include "engine/core/Time.h"
#include "engine/tween/Tween.h"

namespace rw {

void TweenSystem::Tweens() {
  TweenManager::Main().Step(Time::DeltaTime(), Time::UnscaledDeltaTime());
}

RW_REGISTER_SYSTEM(TweenSystem, 200);

}  // namespace rw
