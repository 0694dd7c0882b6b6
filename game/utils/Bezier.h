// Quadratic Bezier points.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace rw::game {

// A component only so content may carry it; it has no state and its operation is static.
class Bezier : public Component {
 public:
  // t is not clamped: beyond [0, 1] the point runs on along the curve's extension.
  static glm::vec3 Quad(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, float t) {
    float a = 1.0f - t;
    return (a * a) * p0 + (a * 2.0f * t) * p1 + (t * t) * p2;
  }
};

}  // namespace rw::game
