// The base of the collider components: a shape on a scene object, solid or a trigger.
#include "engine/physics/Collider.h"

#include "engine/content/Fields.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace rw {

Collider::Collider() {
  PhysicsSystem::Register(this);
}

Collider::~Collider() {
  PhysicsSystem::Unregister(this);
}

void Collider::Reflect(Fields& f) {
  f("center", center);
  f("isTrigger", isTrigger);
}

// Switching takes effect at once, so a contact handler that turns a collider off stops its
// further contacts in the same step.
void Collider::OnEnable() {
  if (auto* s = PhysicsSystem::Current()) s->SyncCollider(*this);
}

void Collider::OnDisable() {
  if (auto* s = PhysicsSystem::Current()) s->SyncCollider(*this);
}

void Collider::OnDestroy() {
  PhysicsSystem::Unregister(this);
}

Rigidbody* Collider::AttachedRigidbody() const {
  return Owner().GetComponentInParent<Rigidbody>();
}

Collider::Bounds Collider::WorldBounds() {
  Bounds b;
  if (auto* s = PhysicsSystem::Current()) {
    s->SyncCollider(*this);
    if (proxy_) PhysicsWorld::Bounds(*proxy_, b.min, b.max);
  }
  return b;
}

}  // namespace rw
