// A rigid body: kinematic bodies follow their transform, dynamic ones are simulated and move it.
#pragma once

#include <glm/glm.hpp>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/physics/PhysicsWorld.h"

RW_ENUM_NAMES(rw::CollisionDetectionMode, "Discrete", "Continuous", "ContinuousDynamic",
              "ContinuousSpeculative");

namespace rw {

class PhysicsSystem;

class Rigidbody : public Component {
 public:
  enum class ForceMode { Force, Impulse };

  float mass = 1.f;
  bool isKinematic = false;
  CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;

  Rigidbody();
  ~Rigidbody() override;

  void Reflect(Fields& f) override;
  void OnDestroy() override;

  // The mode as a property, under the name effect components use.
  CollisionDetectionMode CollisionDetecionMode() const { return collisionDetectionMode; }
  void SetCollisionDetecionMode(CollisionDetectionMode m) { collisionDetectionMode = m; }

  glm::vec3 Velocity();
  void SetVelocity(glm::vec3 v);
  glm::vec3 AngularVelocity();
  void SetAngularVelocity(glm::vec3 v);
  // A force acts over the next physics step; an impulse changes the velocity at once.
  void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
  // Away from `centre`, falling linearly to nothing at `radius`; `upwardsModifier` lowers the
  // apparent centre so the body is also thrown up. Kinematic bodies do not move.
  void AddExplosionForce(float explosionForce, glm::vec3 explosionPosition, float explosionRadius,
                         float upwardsModifier = 0.f);

  // Joints to another body, anchored at a world point; they die with either body.
  PhysicsJoint* ConnectHinge(Rigidbody& other, glm::vec3 worldAnchor, glm::vec3 worldAxis,
                             float lowDegrees, float highDegrees);
  PhysicsJoint* ConnectConeTwist(Rigidbody& other, glm::vec3 worldAnchor, glm::vec3 worldTwistAxis,
                                 float swingDegrees, float twistDegrees);
  void Disconnect(PhysicsJoint* joint);

 private:
  friend class PhysicsSystem;
  PhysicsBody* Proxy();
  PhysicsBody* proxy_ = nullptr;
  bool kinematic_ = false;
  bool active_ = true;
  float mass_ = 1.f;
  CollisionDetectionMode mode_ = CollisionDetectionMode::Discrete;
  glm::vec3 position_{0.f};  // the pose last given to or taken from the body
  glm::quat rotation_{1.f, 0.f, 0.f, 0.f};
  size_t slot_ = 0;
};

}  // namespace rw
