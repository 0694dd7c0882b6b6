// An on-screen joystick control: the game screen references it, and nothing drives it yet.
#pragma once

#include "engine/core/Component.h"

namespace rw {

class Joystick : public Component {
 public:
  // How far the knob may travel from the centre, in canvas units.
  float handleRange = 100.f;
  void Reflect(Fields& f) override;
};

}  // namespace rw
