// The physics stage of the frame loop: syncs colliders and bodies to Bullet, steps, writes
// dynamic bodies back and delivers trigger contacts to components.
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/System.h"
#include "engine/physics/PhysicsWorld.h"

namespace rw {

class Collider;
class Component;
class Joint;
class Rigidbody;

class PhysicsSystem : public EngineSystem, private TriggerListener {
 public:
  PhysicsSystem();
  ~PhysicsSystem() override;

  // The system of the running loop, or null.
  static PhysicsSystem* Current();

  PhysicsWorld& World() { return world_; }

  // Transforms and authored fields to Bullet, Bullet steps, dynamic bodies to their transforms,
  // then trigger enters and exits to the components of both sides.
  void PhysicsStep(float dt) override;
  // Brings every collider and body up to date without stepping (queries call it).
  void SyncTransforms();
  void SyncCollider(Collider& c);
  void SyncBody(Rigidbody& b);
  void SyncJoint(Joint& j);

  // Every collider and body registers on construction, so none is missed whenever it appears.
  static void Register(Collider* c);
  static void Unregister(Collider* c);
  static void Register(Rigidbody* b);
  static void Unregister(Rigidbody* b);
  static void Register(Joint* j);
  static void Unregister(Joint* j);

 private:
  void OnTriggerPair(TriggerPhase phase, PhysicsCollider& a, PhysicsCollider& b) override;
  void Deliver(TriggerPhase phase, const Ref<Collider>& self, const Ref<Collider>& other);
  void WriteBack();
  void LoadLayers();

  PhysicsWorld world_;
  std::vector<Ref<Component>> receivers_;
};

}  // namespace rw
