// Explosions over the physics world's sphere query.
#include "game/fx/FXExplosion.h"

#include <vector>

#include "engine/camera/ImpulseSource.h"
#include "engine/content/Methods.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace rw::game {

// Gives a push to the bodies around a point, either at start when the flag is set or when Explode
// is called by name. Explode queries the sphere, draws a force for each collider that has a body,
// and then triggers the camera impulse.
RW_REGISTER_COMPONENT(FXExplosion);

void FXExplosion::Reflect(Fields& f) {
  f("layerMask", layerMask);
  f("explodeOnStart", explodeOnStart);
  f("offset", offset);
  f("radius", radius);
  f("forceRange", forceRange);
  f("upward", upward);
}

void FXExplosion::ReflectMethods(Methods& m) {
  m("Explode", [this] { Explode(); });
}

void FXExplosion::Start() {
  if (explodeOnStart) Explode();
}

int FXExplosion::Explode() {
  // The offset is in the object's local space, so the centre turns and scales with the object.
  const glm::vec3 centre = GetTransform().TransformPoint(offset);
  int pushed = 0;
  for (Collider* c : Physics::OverlapSphere(centre, radius, layerMask.value)) {
    Rigidbody* body = c->AttachedRigidbody();
    if (!body) continue;
    // Drawn per collider, so a body with several colliders gets several pushes.
    const float force = Random::Range(forceRange.x, forceRange.y);
    body->AddExplosionForce(force, centre, radius, upward);
    ++pushed;
  }
  // Runs even when nothing was pushed, so an explosion in empty space still sends its impulse.
  if (auto* impulse = GetComponent<ImpulseSource>()) impulse->GenerateImpulse();
  return pushed;
}

}  // namespace rw::game
