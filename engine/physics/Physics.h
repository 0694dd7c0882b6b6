// Scene-level physics queries and settings: sphere overlap, gravity.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace rw {

class Collider;

class Physics {
 public:
  static constexpr uint32_t kAllLayers = 0xffffffffu;

  // Enabled colliders on the layers of `layerMask` touching the sphere; triggers are included
  // while QueriesHitTriggers() is set.
  static std::vector<Collider*> OverlapSphere(glm::vec3 centre, float radius,
                                              uint32_t layerMask = kAllLayers);
  // The same into a caller's list (cleared first), allocating nothing once it has grown.
  static size_t OverlapSphere(glm::vec3 centre, float radius, std::vector<Collider*>& results,
                              uint32_t layerMask = kAllLayers);

  static glm::vec3 Gravity();
  static void SetGravity(glm::vec3 gravity);
  static bool QueriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);
};

}  // namespace rw
