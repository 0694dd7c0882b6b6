// The Bullet world behind colliders and rigid bodies: shapes, bodies, joints, trigger pairs,
// queries.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace rw {

enum class CollisionDetectionMode {
  Discrete,
  Continuous,
  ContinuousDynamic,
  ContinuousSpeculative
};

struct PhysicsShape {
  enum class Kind { Box, Sphere, Capsule };
  Kind kind = Kind::Box;
  glm::vec3 center{0.f};  // in the object's local space
  glm::vec3 size{1.f};    // box, full extents
  float radius = 0.5f;    // sphere and capsule
  float height = 2.f;     // capsule, end to end
  int direction = 1;      // capsule axis: 0 x, 1 y, 2 z
  bool operator==(const PhysicsShape&) const = default;
};

// A world pose of a scene object; scale is the object's lossy world scale.
struct PhysicsPose {
  glm::vec3 position{0.f};
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
  glm::vec3 scale{1.f};
};

struct PhysicsCollider;
struct PhysicsBody;
struct PhysicsJoint;

enum class TriggerPhase { Enter, Exit };

// Receives trigger pair changes while Step delivers them. Handlers may enable, disable, create
// and destroy colliders: a collider disabled inside a handler takes part in no further enter.
class TriggerListener {
 public:
  virtual ~TriggerListener() = default;
  virtual void OnTriggerPair(TriggerPhase phase, PhysicsCollider& a, PhysicsCollider& b) = 0;
};

// Pair rules: a trigger pairs with any collider when at least one of the two belongs to a body
// and they do not share one; solid colliders collide when one side is a dynamic body. Every
// collider keeps its own Bullet object for triggers and queries; a body carries a compound of its
// enabled solid colliders for the simulation.
//
// Disabling a collider that overlaps a trigger yields an exit in the next Step. Destroying one
// drops its pairs without an exit, since the handler would receive a collider that is gone.
class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void SetGravity(glm::vec3 gravity);
  glm::vec3 Gravity() const { return gravity_; }

  // Colliders. `user` is handed back untouched (the owning component).
  PhysicsCollider* CreateCollider(const PhysicsShape& shape, bool isTrigger, int layer, void* user);
  void DestroyCollider(PhysicsCollider* collider);
  void SetColliderShape(PhysicsCollider& collider, const PhysicsShape& shape);
  void SetColliderEnabled(PhysicsCollider& collider, bool enabled);
  void SetColliderTrigger(PhysicsCollider& collider, bool isTrigger);
  void SetColliderLayer(PhysicsCollider& collider, int layer);
  // The world pose of the collider's scene object; the shape's centre and size follow it.
  void SetColliderPose(PhysicsCollider& collider, const PhysicsPose& objectPose);
  // Attaches to a body (its object or an ancestor carries the rigid body); nullptr makes it static.
  void AttachCollider(PhysicsCollider& collider, PhysicsBody* body);

  static void* User(const PhysicsCollider& collider);
  static PhysicsBody* Body(const PhysicsCollider& collider);
  static bool Enabled(const PhysicsCollider& collider);
  static bool IsTrigger(const PhysicsCollider& collider);
  static int Layer(const PhysicsCollider& collider);
  // World-space axis-aligned bounds of the shape as posed.
  static void Bounds(const PhysicsCollider& collider, glm::vec3& min, glm::vec3& max);

  // Rigid bodies. The body's origin is its object's position (the centre of mass sits there).
  PhysicsBody* CreateBody(const PhysicsPose& pose, float mass, bool isKinematic, void* user);
  // Detaches its colliders (they become static) and destroys its joints.
  void DestroyBody(PhysicsBody* body);
  // A disabled body leaves the simulation; its colliders stay where they are.
  void SetBodyEnabled(PhysicsBody& body, bool enabled);
  void SetBodyKinematic(PhysicsBody& body, bool isKinematic);
  void SetBodyMass(PhysicsBody& body, float mass);
  void SetBodyDetectionMode(PhysicsBody& body, CollisionDetectionMode mode);
  // Kinematic: where it is now. Dynamic: a teleport that keeps the velocity.
  void SetBodyPose(PhysicsBody& body, glm::vec3 position, glm::quat rotation);
  PhysicsPose BodyPose(const PhysicsBody& body) const;
  glm::vec3 BodyVelocity(const PhysicsBody& body) const;
  void SetBodyVelocity(PhysicsBody& body, glm::vec3 velocity);
  glm::vec3 BodyAngularVelocity(const PhysicsBody& body) const;
  void SetBodyAngularVelocity(PhysicsBody& body, glm::vec3 velocity);
  // A force acts over the next Step; an impulse changes the velocity at once.
  void AddForce(PhysicsBody& body, glm::vec3 force);
  void AddImpulse(PhysicsBody& body, glm::vec3 impulse);
  // Pushes away from `centre` with `force` falling linearly to zero at `radius` (no falloff when
  // radius <= 0); the push is aimed from `centre` lowered by `upward`, which lifts the body.
  void AddExplosionForce(PhysicsBody& body, float force, glm::vec3 centre, float radius,
                         float upward);
  static void* User(const PhysicsBody& body);
  static bool IsKinematic(const PhysicsBody& body);

  // Joints between two bodies, anchored at a world point; they die with either body.
  PhysicsJoint* CreateHingeJoint(PhysicsBody& a, PhysicsBody& b, glm::vec3 worldAnchor,
                                 glm::vec3 worldAxis, float lowDegrees, float highDegrees);
  PhysicsJoint* CreateConeTwistJoint(PhysicsBody& a, PhysicsBody& b, glm::vec3 worldAnchor,
                                     glm::vec3 worldTwistAxis, float swingDegrees,
                                     float twistDegrees);
  void DestroyJoint(PhysicsJoint* joint);

  // Simulates dt seconds (in sub-steps of at most 1/30 s), then hands the trigger pairs that began
  // or ended to the listener: exits of vanished pairs and enters of new ones, in a fixed order.
  void Step(float dt, TriggerListener* listener = nullptr) {
    Simulate(dt);
    DeliverTriggers(listener);
  }
  // The two halves of Step, for callers that write bodies back in between.
  void Simulate(float dt);
  void DeliverTriggers(TriggerListener* listener);

  // Enabled colliders on the layers of `mask` that overlap the sphere, appended to `out` once
  // each. Returns how many were added.
  size_t OverlapSphere(glm::vec3 centre, float radius, uint32_t mask, bool includeTriggers,
                       std::vector<PhysicsCollider*>& out);

  size_t ColliderCount() const { return colliders_.size(); }
  size_t ActiveTriggerPairs() const { return active_.size(); }

  struct Impl;

 private:
  struct Pair {
    uint32_t idA, idB;
    PhysicsCollider* a;
    PhysicsCollider* b;
    bool operator<(const Pair& o) const { return idA != o.idA ? idA < o.idA : idB < o.idB; }
    bool operator==(const Pair& o) const { return idA == o.idA && idB == o.idB; }
  };

  void CollectContacts();
  void PurgeDead();
  void ReAdd(PhysicsCollider& c);
  void RebuildBody(PhysicsBody& b);
  void ApplyBodyKind(PhysicsBody& b);
  void UpdateShape(PhysicsCollider& c);
  void FollowBodies();

  std::unique_ptr<Impl> impl_;
  glm::vec3 gravity_{0.f, -9.81f, 0.f};
  uint32_t nextId_ = 1;
  std::vector<std::unique_ptr<PhysicsCollider>> colliders_;
  std::vector<std::unique_ptr<PhysicsBody>> bodies_;
  std::vector<std::unique_ptr<PhysicsJoint>> joints_;
  std::vector<Pair> contacts_;
  std::vector<Pair> active_;
  std::vector<Pair> next_;
  bool hasDead_ = false;
};

}  // namespace rw
