// Drives its object's local scale along a curve.
#pragma once

#include <glm/vec3.hpp>

#include "game/fx/FXCurve.h"

namespace rw::game {

class FXScaleCurve : public FXCurve {
 public:
  bool mutiplier = true;

  void Reflect(Fields& f) override;
  void Awake() override;

 protected:
  void Apply() override;

 private:
  glm::vec3 originValue{1.0f};
};

}  // namespace rw::game
