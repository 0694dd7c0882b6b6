// Random points inside collider bounds.
#pragma once

#include <glm/vec3.hpp>

namespace rw {
class BoxCollider;
}

namespace rw::game {

class ColliderUtils {
 public:
  // Uniform inside the axis-aligned box [min, max], both faces included; x, then y, then z.
  static glm::vec3 RandomPoint(glm::vec3 min, glm::vec3 max);
  // The same over the collider's world bounds as posed now.
  static glm::vec3 RandomPoint(BoxCollider& box);
};

}  // namespace rw::game
