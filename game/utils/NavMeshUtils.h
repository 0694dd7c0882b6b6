// Random reachable points on the navigation mesh.
#pragma once

#include <functional>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace rw::game {

// A component only so content may carry it; it has no state and its operations are static.
class NavMeshUtils : public Component {
 public:
  // The nearest mesh point within maxDistance of a point, as the navigation mesh answers it.
  using NearestPoint = std::function<bool(glm::vec3 point, float maxDistance, glm::vec3& hit)>;

  static constexpr int kAttempts = 30;
  static constexpr float kSnapDistance = 1.0f;

  // Tries up to 30 random points within `range` of `center`, each snapped to the running scene's
  // navigation mesh within a distance of 1, over all areas. On failure result is the origin.
  static bool RandomPoint(glm::vec3 center, float range, glm::vec3& result);
  // The same over any nearest-point query.
  static bool RandomPoint(glm::vec3 center, float range, glm::vec3& result,
                          const NearestPoint& nearest);
};

}  // namespace rw::game
