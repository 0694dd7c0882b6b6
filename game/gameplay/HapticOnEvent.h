// Plays a haptic pattern through the haptic manager when a scene event calls it, or by itself at
// a moment of the level (see LevelMoment).
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/services/Haptics.h"
#include "game/gameplay/SoundOnEvent.h"

namespace rw::game {

class HapticOnEvent : public Component {
 public:
  // A haptic kind, 0 (Selection) to 9 (None), as buttons author it.
  int32_t kind = static_cast<int32_t>(HapticKind::LightImpact);
  LevelMoment on = LevelMoment::None;

  void Reflect(Fields& f) override;
  void ReflectMethods(Methods& m) override;
  void LateUpdate() override;

  void Play();

 private:
  LevelMomentWatch watch_;
};

}  // namespace rw::game
