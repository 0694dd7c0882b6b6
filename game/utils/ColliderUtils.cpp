// Random points inside a collider's world bounds.
#include "game/utils/ColliderUtils.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"

namespace rw::game {

namespace {

// Clamped because the engine's draw can land one float step above its upper end.
float Between(float lo, float hi) {
  return std::clamp(rw::Random::Range(lo, hi), lo, hi);
}

}  // namespace

glm::vec3 ColliderUtils::RandomPoint(glm::vec3 min, glm::vec3 max) {
  // Drawn one axis per statement so the order of the draws is fixed.
  float x = Between(std::min(min.x, max.x), std::max(min.x, max.x));
  float y = Between(std::min(min.y, max.y), std::max(min.y, max.y));
  float z = Between(std::min(min.z, max.z), std::max(min.z, max.z));
  return {x, y, z};
}

glm::vec3 ColliderUtils::RandomPoint(BoxCollider& box) {
  Collider::Bounds bounds = box.WorldBounds();
  return RandomPoint(bounds.min, bounds.max);
}

}  // namespace rw::game
