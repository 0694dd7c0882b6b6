// A gate across the track that the running toy passes through.
#pragma once

#include "engine/core/Component.h"

namespace rw::game {

class ToyCharacter;

class Door : public Component {
 public:
  // Applies the gate's effect to the character. The gate effects themselves (money, speed, size
  // and the vanishing pop) are not built yet, so a gate is recognised and does nothing more.
  void TriggerDoorEffect(ToyCharacter& player);
};

}  // namespace rw::game
