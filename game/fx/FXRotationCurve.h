// Drives chosen Euler angles of its object's local rotation along a curve, in degrees.
#pragma once

#include <glm/vec3.hpp>

#include "game/fx/FXCurve.h"

namespace rw::game {

class FXRotationCurve : public FXCurve {
 public:
  bool x = false;
  bool y = false;
  bool z = false;

  void Reflect(Fields& f) override;
  void Awake() override;

 protected:
  void Apply() override;

 private:
  glm::vec3 originValue{0.0f};
};

}  // namespace rw::game
