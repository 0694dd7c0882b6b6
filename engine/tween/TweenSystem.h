// The frame-loop stage that steps the main tween manager on game time and real time.
#pragma once

#include "engine/core/System.h"

namespace rw {

class TweenSystem : public EngineSystem {
 public:
  // Scaled tweens advance by Time::DeltaTime(), unscaled ones by Time::UnscaledDeltaTime().
  void Tweens() override;
};

}  // namespace rw
