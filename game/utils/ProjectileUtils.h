// Ballistic launch speed and velocity that land a projectile on a target.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace rw::game {

// Angles are elevations in degrees above the horizontal. The overloads without gravity use the
// physics world's gravity.
// A component only so content may carry it; it has no state and its operations are static.
class ProjectileUtils : public Component {
 public:
  static glm::vec3 GetVelocity(glm::vec3 start, glm::vec3 end, float angle);
  static glm::vec3 GetVelocity(glm::vec3 start, glm::vec3 end, float angle, float gravityY);

  // 0 when no launch speed reaches the target at that elevation (a target at or above the line
  // of fire, or no horizontal distance).
  static float CalculateSpeedFromAngle(glm::vec3 start, glm::vec3 end, float angle);
  static float CalculateSpeedFromAngle(glm::vec3 start, glm::vec3 end, float angle, float gravityY);

  // speed along the elevation, turned toward the target's horizontal direction. A target
  // straight above or below has no horizontal direction: the whole speed goes straight up.
  static glm::vec3 ConvertSpeedToVector3(glm::vec3 start, glm::vec3 end, float speed, float angle);
};

}  // namespace rw::game
