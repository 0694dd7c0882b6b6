// Random navigation-mesh points by sampling around a centre.
#include "game/utils/NavMeshUtils.h"

#include <glm/geometric.hpp>

#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/nav/NavMesh.h"

namespace rw::game {

// Picks random points on the navigation mesh by trial. The overload without a query wraps the
// engine's mesh lookup in a lambda and hands it to the general overload, whose loop offsets the
// centre by a scaled unit-ball point, asks the query for a nearby mesh point and stops at the
// first hit.
RW_REGISTER_COMPONENT_AS(NavMeshUtils, "NavMeshUtils");

namespace {

// Uniform inside the unit ball, by rejection from the enclosing cube.
glm::vec3 InsideUnitSphere() {
  // The ball fills about 52% of the cube, so a point takes about two rounds on average.
  for (;;) {
    glm::vec3 p(rw::Random::Range(-1.0f, 1.0f), rw::Random::Range(-1.0f, 1.0f),
                rw::Random::Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

}  // namespace

bool NavMeshUtils::RandomPoint(glm::vec3 center, float range, glm::vec3& result) {
  return RandomPoint(center, range, result, [](glm::vec3 point, float maxDistance, glm::vec3& hit) {
    NavMeshHit sample;
    if (!NavMesh::SamplePosition(point, sample, maxDistance, NavMesh::kAllAreas)) return false;
    hit = sample.position;
    return true;
  });
}

bool NavMeshUtils::RandomPoint(glm::vec3 center, float range, glm::vec3& result,
                               const NearestPoint& nearest) {
  // Calling an empty std::function would throw, so an empty query counts as a failure.
  if (nearest) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      glm::vec3 hit(0.0f);
      // The offset is in all three axes, and the snapped hit may lie up to kSnapDistance beyond
      // range.
      if (nearest(center + InsideUnitSphere() * range, kSnapDistance, hit)) {
        result = hit;
        return true;
      }
    }
  }
  result = glm::vec3(0.0f);
  return false;
}

}  // namespace rw::game
