// The physics stage of the frame loop: syncs colliders and bodies to Bullet, steps, writes
// dynamic bodies back and delivers trigger contacts to components.
#include "engine/physics/PhysicsSystem.h"
#include "engine/content/ContentCheck.h"

#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace rw {

namespace {

PhysicsSystem* gCurrent = nullptr;

struct Registry {
  std::vector<Collider*> colliders;
  std::vector<Rigidbody*> bodies;
  std::vector<Joint*> joints;
  // Bumped whenever a body appears or goes, so colliders look for their body again.
  unsigned bodyVersion = 1;
};

Registry& Reg() {
  static Registry r;
  return r;
}

constexpr size_t kNoSlot = static_cast<size_t>(-1);

// Swap-removal keeps registration O(1); each item remembers where it sits.
template <class T>
void Add(std::vector<T*>& list, T* item, size_t T::*slot) {
  item->*slot = list.size();
  list.push_back(item);
}

template <class T>
bool Remove(std::vector<T*>& list, T* item, size_t T::*slot) {
  const size_t at = item->*slot;
  if (at == kNoSlot || at >= list.size() || list[at] != item) return false;
  list[at] = list.back();
  list[at]->*slot = at;
  list.pop_back();
  item->*slot = kNoSlot;
  return true;
}

bool Active(const Component& c) {
  return !c.destroyRequested && c.IsActiveAndEnabled();
}

bool SamePose(const PhysicsPose& a, const PhysicsPose& b) {
  return a.position == b.position && a.rotation == b.rotation && a.scale == b.scale;
}

}  // namespace

// Registration needs the private slots; these helpers are the registry's only writers.
void PhysicsSystem::Register(Collider* c) {
  Add(Reg().colliders, c, &Collider::slot_);
}

void PhysicsSystem::Unregister(Collider* c) {
  if (!Remove(Reg().colliders, c, &Collider::slot_)) return;
  if (gCurrent && c->proxy_) gCurrent->world_.DestroyCollider(c->proxy_);
  c->proxy_ = nullptr;
}

void PhysicsSystem::Register(Rigidbody* b) {
  Add(Reg().bodies, b, &Rigidbody::slot_);
  ++Reg().bodyVersion;
}

void PhysicsSystem::Unregister(Rigidbody* b) {
  if (!Remove(Reg().bodies, b, &Rigidbody::slot_)) return;
  ++Reg().bodyVersion;
  if (gCurrent && b->proxy_) {
    // Its colliders turn static now; the next sync finds them a new body if there is one.
    for (Collider* c : Reg().colliders)
      if (c->body_ == b) c->body_ = nullptr;
    // The world takes the body's joints with it.
    for (Joint* j : Reg().joints) {
      if (j->own_ != b && j->other_ != b) continue;
      j->proxy_ = nullptr;
      j->own_ = j->other_ = nullptr;
    }
    gCurrent->world_.DestroyBody(b->proxy_);
  }
  b->proxy_ = nullptr;
}

void PhysicsSystem::Register(Joint* j) {
  Add(Reg().joints, j, &Joint::slot_);
}

void PhysicsSystem::Unregister(Joint* j) {
  if (!Remove(Reg().joints, j, &Joint::slot_)) return;
  if (gCurrent && j->proxy_) gCurrent->world_.DestroyJoint(j->proxy_);
  j->proxy_ = nullptr;
}

PhysicsSystem::PhysicsSystem() {
  gCurrent = this;
  world_.SetGravity(Physics::Gravity());
  LoadLayers();
}

PhysicsSystem::~PhysicsSystem() {
  // The world and every proxy in it go now.
  for (Collider* c : Reg().colliders) {
    c->proxy_ = nullptr;
    c->body_ = nullptr;
  }
  for (Rigidbody* b : Reg().bodies) b->proxy_ = nullptr;
  for (Joint* j : Reg().joints) {
    j->proxy_ = nullptr;
    j->own_ = j->other_ = nullptr;
  }
  if (gCurrent == this) gCurrent = nullptr;
}

PhysicsSystem* PhysicsSystem::Current() {
  return gCurrent;
}

void PhysicsSystem::LoadLayers() {
  try {
    if (!Content::Exists("layers.json")) return;
    LayerMask::Load(*Content::LoadJson("layers.json"), "layers.json");
  } catch (const ContentError& e) {
    log::error("{}", e.what());
  }
}

void PhysicsSystem::SyncBody(Rigidbody& b) {
  // A disabled body stays out of the simulation; its colliders still belong to it.
  const bool active = Active(b);
  if (!b.proxy_ && !active) return;
  Transform& t = b.GetTransform();
  if (!b.proxy_) {
    PhysicsPose pose;
    pose.position = t.Position();
    pose.rotation = t.Rotation();
    b.proxy_ = world_.CreateBody(pose, b.mass, b.isKinematic, &b);
    b.kinematic_ = b.isKinematic;
    b.mass_ = b.mass;
    b.position_ = pose.position;
    b.rotation_ = pose.rotation;
    b.active_ = true;
  }
  PhysicsBody& p = *b.proxy_;
  if (b.active_ != active) {
    world_.SetBodyEnabled(p, active);
    b.active_ = active;
  }
  if (b.kinematic_ != b.isKinematic) {
    world_.SetBodyKinematic(p, b.isKinematic);
    b.kinematic_ = b.isKinematic;
  }
  if (b.mass_ != b.mass) {
    world_.SetBodyMass(p, b.mass);
    b.mass_ = b.mass;
  }
  if (b.mode_ != b.collisionDetectionMode) {
    world_.SetBodyDetectionMode(p, b.collisionDetectionMode);
    b.mode_ = b.collisionDetectionMode;
  }
  // Kinematic bodies go where their transform is; a dynamic body moved by its transform since
  // the last write-back is teleported there.
  const glm::vec3 pos = t.Position();
  const glm::quat rot = t.Rotation();
  if (pos != b.position_ || rot != b.rotation_) {
    world_.SetBodyPose(p, pos, rot);
    b.position_ = pos;
    b.rotation_ = rot;
  }
}

void PhysicsSystem::SyncCollider(Collider& c) {
  const bool active = Active(c);
  if (!c.proxy_) {
    if (!active) return;  // made on first activation
    c.shape_ = c.Shape();
    c.trigger_ = c.isTrigger;
    c.layer_ = c.Owner().Layer();
    c.proxy_ = world_.CreateCollider(c.shape_, c.trigger_, c.layer_, &c);
    c.posed_ = false;
    c.body_ = nullptr;
    c.bodyVersion_ = 0;
  }
  PhysicsCollider& p = *c.proxy_;
  if (const PhysicsShape shape = c.Shape(); !(shape == c.shape_)) {
    world_.SetColliderShape(p, shape);
    c.shape_ = shape;
  }
  if (c.trigger_ != c.isTrigger) {
    world_.SetColliderTrigger(p, c.isTrigger);
    c.trigger_ = c.isTrigger;
  }
  if (const int layer = c.Owner().Layer(); layer != c.layer_) {
    world_.SetColliderLayer(p, layer);
    c.layer_ = layer;
  }
  Transform& t = c.GetTransform();
  PhysicsPose pose;
  pose.position = t.Position();
  pose.rotation = t.Rotation();
  pose.scale = t.LossyScale();
  if (!c.posed_ || !SamePose(pose, c.pose_)) {
    world_.SetColliderPose(p, pose);
    c.pose_ = pose;
    c.posed_ = true;
  }
  // The body is looked for again only when bodies or this object's parent changed.
  Transform* parent = t.Parent();
  if (c.bodyVersion_ != Reg().bodyVersion || c.bodyParent_ != parent) {
    c.bodyVersion_ = Reg().bodyVersion;
    c.bodyParent_ = parent;
    Rigidbody* body = c.Owner().GetComponentInParent<Rigidbody>();
    if (body) SyncBody(*body);
    c.body_ = body;
    world_.AttachCollider(p, body ? body->proxy_ : nullptr);
  }
  world_.SetColliderEnabled(p, active);
}

void PhysicsSystem::SyncTransforms() {
  auto& reg = Reg();
  // Indices: a sync can create bodies, which registers nothing, but stay safe anyway.
  for (size_t i = 0; i < reg.bodies.size(); ++i) SyncBody(*reg.bodies[i]);
  for (size_t i = 0; i < reg.colliders.size(); ++i) SyncCollider(*reg.colliders[i]);
  for (size_t i = 0; i < reg.joints.size(); ++i) SyncJoint(*reg.joints[i]);
}

void PhysicsSystem::SyncJoint(Joint& j) {
  Rigidbody* own = Active(j) ? j.GetComponent<Rigidbody>() : nullptr;
  Rigidbody* other = own ? j.connectedBody.Get() : nullptr;
  if (other == own) other = nullptr;
  if (j.proxy_ && (j.own_ != own || j.other_ != other)) {
    world_.DestroyJoint(j.proxy_);
    j.proxy_ = nullptr;
  }
  j.own_ = own;
  j.other_ = other;
  if (j.proxy_ || !own || !other) return;
  SyncBody(*own);
  SyncBody(*other);
  if (!own->proxy_ || !other->proxy_) return;
  const Transform& t = j.GetTransform();
  const glm::vec3 anchor = t.TransformPoint(j.anchor);
  const glm::vec3 axis = glm::normalize(t.Rotation() * j.axis);
  if (j.type == Joint::Type::Hinge)
    j.proxy_ = world_.CreateHingeJoint(*own->proxy_, *other->proxy_, anchor, axis, j.lowLimit,
                                       j.highLimit);
  else
    j.proxy_ = world_.CreateConeTwistJoint(*own->proxy_, *other->proxy_, anchor, axis, j.swingLimit,
                                           j.twistLimit);
}

void PhysicsSystem::PhysicsStep(float dt) {
  SyncTransforms();
  world_.Simulate(dt);
  WriteBack();
  world_.DeliverTriggers(this);
}

void PhysicsSystem::WriteBack() {
  for (Rigidbody* b : Reg().bodies) {
    if (!b->proxy_ || b->isKinematic || !b->active_) continue;
    const PhysicsPose pose = world_.BodyPose(*b->proxy_);
    Transform& t = b->GetTransform();
    t.SetPosition(pose.position);
    t.SetRotation(pose.rotation);
    // What the transform reads back, so the next sync sees no outside move.
    b->position_ = t.Position();
    b->rotation_ = t.Rotation();
  }
}

void PhysicsSystem::OnTriggerPair(TriggerPhase phase, PhysicsCollider& a, PhysicsCollider& b) {
  const Ref<Collider> ca(static_cast<Collider*>(PhysicsWorld::User(a)));
  const Ref<Collider> cb(static_cast<Collider*>(PhysicsWorld::User(b)));
  Deliver(phase, ca, cb);
  Deliver(phase, cb, ca);
}

// To the components of the collider's object, then to those of its body's object.
void PhysicsSystem::Deliver(TriggerPhase phase, const Ref<Collider>& self,
                            const Ref<Collider>& other) {
  Collider* s = self.Get();
  if (!s || !other) return;
  receivers_.clear();
  for (const auto& comp : s->Owner().Components()) receivers_.emplace_back(comp.get());
  if (Rigidbody* body = s->AttachedRigidbody(); body && &body->Owner() != &s->Owner())
    for (const auto& comp : body->Owner().Components()) receivers_.emplace_back(comp.get());
  for (const Ref<Component>& r : receivers_) {
    Collider* o = other.Get();
    if (!self || !o) return;
    Component* comp = r.Get();
    if (!comp || comp->destroyRequested || !comp->Enabled()) continue;
    if (phase == TriggerPhase::Enter)
      comp->OnTriggerEnter(*o);
    else
      comp->OnTriggerExit(*o);
  }
}

RW_REGISTER_SYSTEM(PhysicsSystem, 100);

// The checker reads the layer table before any scene names a layer.
[[maybe_unused]] static const bool rw_layers_checked = [] {
  RegisterContentKind("layers.json", [](const std::string& file, Faults& faults) {
    try {
      LayerMask::Load(*Content::LoadJson(file), file);
    } catch (const ContentError& e) {
      faults.Add(e);
    }
  });
  return true;
}();

}  // namespace rw
