// A rigid body: kinematic bodies follow their transform, dynamic ones are simulated and move it.
#include "engine/physics/Rigidbody.h"

#include "engine/core/Registry.h"
#include "engine/physics/PhysicsSystem.h"

namespace rw {

// Carries gameplay calls on a body over to the physics world. Velocity, force and joint calls
// first go through Proxy, which has the current PhysicsSystem bring the body up to date and then
// hands out its PhysicsBody. When that gives null, getters return zero, setters and forces do
// nothing, and joint calls return null. The constructor registers the component with
// PhysicsSystem, and both OnDestroy and the destructor unregister it.
RW_REGISTER_COMPONENT(Rigidbody);

Rigidbody::Rigidbody() {
  PhysicsSystem::Register(this);
}

Rigidbody::~Rigidbody() {
  // After OnDestroy this is a second call for the same object, so Unregister has to accept a body
  // that is already out.
  PhysicsSystem::Unregister(this);
}

void Rigidbody::Reflect(Fields& f) {
  f("mass", mass);
  f("isKinematic", isKinematic);
  f("collisionDetectionMode", collisionDetectionMode);
  // Written as a negated comparison so that NaN fails along with zero and negative masses. Checked
  // only when reading.
  if (f.Reading() && !(mass > 0.f))
    f.Context().Fail(f.Pointer() + "/mass", "expected a mass above 0");
}

void Rigidbody::OnDestroy() {
  PhysicsSystem::Unregister(this);
}

// Brings the body up to date first, so a change made this frame counts.
PhysicsBody* Rigidbody::Proxy() {
  auto* s = PhysicsSystem::Current();
  if (!s) return nullptr;
  // Must come before proxy_ is read: nothing in this class assigns that pointer.
  s->SyncBody(*this);
  return proxy_;
}

glm::vec3 Rigidbody::Velocity() {
  PhysicsBody* b = Proxy();
  // A non-null body means Proxy has just found a current system, so Current() needs no second
  // check.
  return b ? PhysicsSystem::Current()->World().BodyVelocity(*b) : glm::vec3(0.f);
}

void Rigidbody::SetVelocity(glm::vec3 v) {
  if (PhysicsBody* b = Proxy()) PhysicsSystem::Current()->World().SetBodyVelocity(*b, v);
}

glm::vec3 Rigidbody::AngularVelocity() {
  PhysicsBody* b = Proxy();
  return b ? PhysicsSystem::Current()->World().BodyAngularVelocity(*b) : glm::vec3(0.f);
}

void Rigidbody::SetAngularVelocity(glm::vec3 v) {
  if (PhysicsBody* b = Proxy()) PhysicsSystem::Current()->World().SetBodyAngularVelocity(*b, v);
}

void Rigidbody::AddForce(glm::vec3 force, ForceMode mode) {
  PhysicsBody* b = Proxy();
  if (!b) return;
  auto& w = PhysicsSystem::Current()->World();
  if (mode == ForceMode::Force)
    w.AddForce(*b, force);
  else
    w.AddImpulse(*b, force);
}

void Rigidbody::AddExplosionForce(float explosionForce, glm::vec3 explosionPosition,
                                  float explosionRadius, float upwardsModifier) {
  if (PhysicsBody* b = Proxy())
    PhysicsSystem::Current()->World().AddExplosionForce(*b, explosionForce, explosionPosition,
                                                        explosionRadius, upwardsModifier);
}

PhysicsJoint* Rigidbody::ConnectHinge(Rigidbody& other, glm::vec3 worldAnchor, glm::vec3 worldAxis,
                                      float lowDegrees, float highDegrees) {
  PhysicsBody* a = Proxy();
  PhysicsBody* b = other.Proxy();
  // Comparing the two bodies refuses a joint from a body to itself.
  if (!a || !b || a == b) return nullptr;
  return PhysicsSystem::Current()->World().CreateHingeJoint(*a, *b, worldAnchor, worldAxis,
                                                            lowDegrees, highDegrees);
}

PhysicsJoint* Rigidbody::ConnectConeTwist(Rigidbody& other, glm::vec3 worldAnchor,
                                          glm::vec3 worldTwistAxis, float swingDegrees,
                                          float twistDegrees) {
  PhysicsBody* a = Proxy();
  PhysicsBody* b = other.Proxy();
  if (!a || !b || a == b) return nullptr;
  return PhysicsSystem::Current()->World().CreateConeTwistJoint(*a, *b, worldAnchor, worldTwistAxis,
                                                                swingDegrees, twistDegrees);
}

void Rigidbody::Disconnect(PhysicsJoint* joint) {
  // Reads proxy_ directly, so nothing is synced. Without a body the joint has already died with
  // it, and the pointer must not be passed on.
  if (auto* s = PhysicsSystem::Current(); s && joint && proxy_) s->World().DestroyJoint(joint);
}

}  // namespace rw
