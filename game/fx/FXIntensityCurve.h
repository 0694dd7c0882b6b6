// Drives the intensity of its object's light along a curve.
#pragma once

#include "engine/render/Light.h"
#include "game/fx/FXCurve.h"

namespace rw::game {

class FXIntensityCurve : public FXCurve {
 public:
  bool mutiplier = true;

  void Reflect(Fields& f) override;
  void Awake() override;

 protected:
  void Apply() override;

 private:
  float originValue = 0.0f;
  Ref<Light> light;
};

}  // namespace rw::game
