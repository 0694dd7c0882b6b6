// Keeps its object turned toward the main camera.
#pragma once

#include "engine/core/Component.h"

namespace rw::game {

class LookAtCamera : public Component {
 public:
  void Update() override;
};

}  // namespace rw::game
