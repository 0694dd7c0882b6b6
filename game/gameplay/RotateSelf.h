// Spins its object about an axis of its own at a constant speed while switched on.
#pragma once

#include <glm/vec3.hpp>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"

namespace rw::game {

class RotateSelf : public Component {
 public:
  // Degrees per second.
  float rotateSpeed = 100.0f;
  bool isRotate = true;
  glm::vec3 rotateAxis{0.0f, 1.0f, 0.0f};

  void Reflect(Fields& f) override;
  void Update() override;
};

}  // namespace rw::game
