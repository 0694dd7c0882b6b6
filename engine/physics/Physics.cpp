// Scene-level physics queries and settings: sphere overlap, gravity.
#include "engine/physics/Physics.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"

namespace rw {

namespace {

// Holds gravity and the trigger setting outside any physics system, so both can be set before one
// exists and outlast it. Overlap queries go to the current system's world.
glm::vec3 gGravity{0.f, -9.81f, 0.f};
bool gQueriesHitTriggers = true;

}  // namespace

std::vector<Collider*> Physics::OverlapSphere(glm::vec3 centre, float radius, uint32_t layerMask) {
  std::vector<Collider*> out;
  OverlapSphere(centre, radius, out, layerMask);
  return out;
}

size_t Physics::OverlapSphere(glm::vec3 centre, float radius, std::vector<Collider*>& results,
                              uint32_t layerMask) {
  // Cleared before the system check, so a caller never keeps stale hits when there is no system.
  results.clear();
  PhysicsSystem* s = PhysicsSystem::Current();
  if (!s) return 0;
  // Moves made since the last step would otherwise be missed.
  s->SyncTransforms();
  // The world's list holds its own handles; a small reused buffer turns them into colliders.
  thread_local std::vector<PhysicsCollider*> hits;
  hits.clear();
  s->World().OverlapSphere(centre, radius, layerMask, gQueriesHitTriggers, hits);
  // The user pointer is the Collider that SyncCollider passed when creating the handle.
  for (PhysicsCollider* h : hits) results.push_back(static_cast<Collider*>(PhysicsWorld::User(*h)));
  return results.size();
}

glm::vec3 Physics::Gravity() {
  return gGravity;
}

void Physics::SetGravity(glm::vec3 gravity) {
  // Stored even without a system, because PhysicsSystem's constructor reads it.
  gGravity = gravity;
  if (auto* s = PhysicsSystem::Current()) s->World().SetGravity(gravity);
}

bool Physics::QueriesHitTriggers() {
  return gQueriesHitTriggers;
}
void Physics::SetQueriesHitTriggers(bool hit) {
  gQueriesHitTriggers = hit;
}

}  // namespace rw
