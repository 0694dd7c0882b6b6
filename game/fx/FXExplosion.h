// Pushes the rigid bodies inside a sphere away from a point with a random force, and shakes the
// camera when its object carries an impulse source.
#pragma once

#include <glm/glm.hpp>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/LayerMaskField.h"

namespace rw::game {

class FXExplosion : public Component {
 public:
  LayerMask layerMask{LayerMask::kEverything};
  bool explodeOnStart = false;
  glm::vec3 offset{0.0f};
  float radius = 5.0f;
  glm::vec2 forceRange{500.0f, 1000.0f};
  float upward = 1.0f;

  void Reflect(Fields& f) override;
  void ReflectMethods(Methods& m) override;
  void Start() override;

  // Returns how many pushes were given (one per collider with a body).
  int Explode();
};

}  // namespace rw::game
