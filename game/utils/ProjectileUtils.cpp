// Launch speed and velocity for a projectile under gravity.
#include "game/utils/ProjectileUtils.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "engine/core/Registry.h"
#include "engine/physics/Physics.h"

namespace rw::game {

RW_REGISTER_COMPONENT_AS(ProjectileUtils, "ProjectileUtils");

namespace {

constexpr float kDegToRad = 0.017453292f;

float WorldGravityY() {
  return Physics::Gravity().y;
}

}  // namespace

glm::vec3 ProjectileUtils::GetVelocity(glm::vec3 start, glm::vec3 end, float angle) {
  return GetVelocity(start, end, angle, WorldGravityY());
}

glm::vec3 ProjectileUtils::GetVelocity(glm::vec3 start, glm::vec3 end, float angle,
                                       float gravityY) {
  return ConvertSpeedToVector3(start, end, CalculateSpeedFromAngle(start, end, angle, gravityY),
                               angle);
}

float ProjectileUtils::CalculateSpeedFromAngle(glm::vec3 start, glm::vec3 end, float angle) {
  return CalculateSpeedFromAngle(start, end, angle, WorldGravityY());
}

float ProjectileUtils::CalculateSpeedFromAngle(glm::vec3 start, glm::vec3 end, float angle,
                                               float gravityY) {
  float d = glm::length(glm::vec2(end.x - start.x, end.z - start.z));
  float theta = angle * kDegToRad;
  float c = std::cos(theta);
  float s2 = d * (d * gravityY) / (c * (c + c) * ((end.y - start.y) - d * std::tan(theta)));
  // Written so that a NaN (no distance and no height) also counts as unreachable.
  if (!(s2 > 0.0f) || std::isinf(s2)) return 0.0f;
  return std::sqrt(s2);
}

glm::vec3 ProjectileUtils::ConvertSpeedToVector3(glm::vec3 start, glm::vec3 end, float speed,
                                                 float angle) {
  glm::vec3 flat(end.x - start.x, 0.0f, end.z - start.z);
  float distance = glm::length(flat);
  if (!(distance > 0.0f) || !std::isfinite(distance)) return {0.0f, speed, 0.0f};
  // Rotating +x up by the elevation and then onto the horizontal direction, in closed form; it
  // also holds for a target straight behind (-x), where a from-to rotation has no unique axis.
  glm::vec3 h = flat / distance;
  float theta = angle * kDegToRad;
  return speed * (std::cos(theta) * h + std::sin(theta) * glm::vec3(0.0f, 1.0f, 0.0f));
}

}  // namespace rw::game
