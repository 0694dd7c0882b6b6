// The start-up component of a scene: the social SDK, pausing while it hides the game, and the
// target frame rate.
#pragma once

#include "engine/core/Component.h"

namespace rw::game {

class GameManager : public Component {
 public:
  static inline Ref<GameManager> instance;

  void Awake() override;
};

}  // namespace rw::game
