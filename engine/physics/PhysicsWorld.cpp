// The Bullet world behind colliders and rigid bodies: shapes, bodies, joints, trigger pairs,
// queries.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletDynamicsCommon.h>

namespace rw {

namespace {

// Wraps a Bullet world in which each collider has a collision object of its own for triggers and
// queries, while a body simulates through one compound of its enabled solid colliders. Setters
// change a collider's state and then pass it to UpdateShape, ReAdd or RebuildBody, and RebuildBody
// ends in ApplyBodyKind, which takes the rigid body out of Bullet and puts it back. Simulate frees
// destroyed colliders, steps Bullet and gathers the touching trigger pairs; DeliverTriggers
// compares them with the pairs already entered and reports the differences. Pairs hold raw
// collider pointers, so a destroyed collider stays allocated until the next Simulate.
constexpr int kColliderTag = 1;
constexpr int kBodyTag = 2;
constexpr float kMinExtent = 1e-4f;
constexpr float kMaxSubStep = 1.f / 30.f;

btVector3 Bt(glm::vec3 v) {
  return {v.x, v.y, v.z};
}
// Component order differs between the libraries: btQuaternion takes w last, while the glm::quat
// constructor takes it first.
btQuaternion Bt(glm::quat q) {
  return {q.x, q.y, q.z, q.w};
}
glm::vec3 Glm(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
glm::quat Glm(const btQuaternion& q) {
  return {q.w(), q.x(), q.y(), q.z()};
}

// A quaternion and its negation are the same rotation, hence the absolute value of the dot
// product. Within this eps, rotations up to about 1.6 degrees apart count as equal.
bool Near(const btTransform& a, const btTransform& b) {
  constexpr float eps = 1e-4f;
  if ((a.getOrigin() - b.getOrigin()).length2() > eps * eps) return false;
  btQuaternion qa = a.getRotation(), qb = b.getRotation();
  return std::abs(std::abs(qa.dot(qb)) - 1.f) < eps;
}

}  // namespace

// Owned by PhysicsWorld::colliders_. The object keeps raw pointers to btShape and to this struct,
// so the struct must stay at one address while the object is in the world.
struct PhysicsCollider {
  uint32_t id = 0;
  void* user = nullptr;
  PhysicsShape shape;
  bool isTrigger = false;
  bool enabled = true;
  // Set by DestroyCollider; the memory is released later by PurgeDead, because trigger pairs may
  // still point here.
  bool dead = false;
  bool inWorld = false;
  int layer = 0;
  // The scene object's pose, not the shape's: the shape's centre offset is added when the Bullet
  // transform is built.
  PhysicsPose pose;
  PhysicsBody* body = nullptr;
  int childIndex = -1;  // in the body's compound, while it is a solid part of it
  btTransform local = btTransform::getIdentity();  // relative to the body
  std::unique_ptr<btCollisionShape> btShape;
  btCollisionObject object;
};

// Owned by PhysicsWorld::bodies_; the collider and joint lists do not own what they point to. rb
// is declared after compound, so it is destroyed before the shape it refers to.
struct PhysicsBody {
  void* user = nullptr;
  float mass = 1.f;
  bool kinematic = false;
  bool enabled = true;
  bool inWorld = false;
  // The number of children in the compound, written by RebuildBody. At zero the body uses the
  // empty shape and ShouldPair lets it collide with nothing.
  int solidCount = 0;
  CollisionDetectionMode mode = CollisionDetectionMode::Discrete;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> rb;
  std::vector<PhysicsCollider*> colliders;
  std::vector<PhysicsJoint*> joints;
};

struct PhysicsJoint {
  std::unique_ptr<btTypedConstraint> constraint;
  PhysicsBody* a = nullptr;
  PhysicsBody* b = nullptr;
};

namespace {

// The one place that decides which objects may meet, used by both the broadphase filter and the
// dispatcher. It reads trigger flags, body links, kinematic flags and solidCount, so a change to
// one of those needs the object re-added for new pairs to be found.
bool ShouldPair(const btCollisionObject* o0, const btCollisionObject* o1) {
  const int k0 = o0->getUserIndex(), k1 = o1->getUserIndex();
  if (k0 == kColliderTag && k1 == kColliderTag) {
    auto* a = static_cast<const PhysicsCollider*>(o0->getUserPointer());
    auto* b = static_cast<const PhysicsCollider*>(o1->getUserPointer());
    if (!a->isTrigger && !b->isTrigger) return false;
    if (!a->body && !b->body) return false;
    // Also true when just one side has a body, since null differs from the other pointer.
    return a->body != b->body;
  }
  if (k0 == kBodyTag && k1 == kBodyTag) {
    auto* a = static_cast<const PhysicsBody*>(o0->getUserPointer());
    auto* b = static_cast<const PhysicsBody*>(o1->getUserPointer());
    if (a->solidCount == 0 || b->solidCount == 0) return false;
    if (a->kinematic && b->kinematic) return false;
    // Bodies linked by a joint are turned away here, because the joints are added with collisions
    // between their two bodies switched off.
    return o0->checkCollideWith(o1) && o1->checkCollideWith(o0);
  }
  // In the mixed case the body is moved to o0. Only a static solid collider may meet a dynamic
  // body here: a collider with a body is already represented by that body's compound, and triggers
  // meet the body's collider objects instead.
  if (k0 == kColliderTag && k1 == kBodyTag) std::swap(o0, o1);
  if (o0->getUserIndex() != kBodyTag || o1->getUserIndex() != kColliderTag) return false;
  auto* b = static_cast<const PhysicsBody*>(o0->getUserPointer());
  auto* c = static_cast<const PhysicsCollider*>(o1->getUserPointer());
  return !c->isTrigger && !c->body && !b->kinematic && b->solidCount > 0;
}

// Bullet asks this when two bounds begin to overlap and caches the accepted pair. A pair refused
// here is not offered again while the overlap lasts, which is why ReAdd and ApplyBodyKind remove
// and re-add objects.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    return ShouldPair(static_cast<btCollisionObject*>(p0->m_clientObject),
                      static_cast<btCollisionObject*>(p1->m_clientObject));
  }
};

// Bullet skips pairs of static and kinematic objects; triggers need exactly those.
struct Dispatcher : btCollisionDispatcher {
  using btCollisionDispatcher::btCollisionDispatcher;
  // Replacing the default test also admits pairs in which both objects sleep. ReAdd puts collider
  // objects to sleep, so two of them would otherwise be dropped.
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
    return ShouldPair(a, b);
  }
};

struct SphereQuery : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* self = nullptr;
  uint32_t mask = 0;
  bool includeTriggers = true;
  std::vector<PhysicsCollider*>* out = nullptr;
  size_t first = 0;

  // Rigid bodies are refused by their tag, so a query reports colliders and not the compounds
  // built from them. Layer 5, for example, passes when bit 5 of the mask is set.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (obj->getUserIndex() != kColliderTag) return false;
    auto* c = static_cast<const PhysicsCollider*>(obj->getUserPointer());
    if (c->dead || !c->enabled || (!includeTriggers && c->isTrigger)) return false;
    return (mask >> (static_cast<uint32_t>(c->layer) & 31u)) & 1u;
  }

  // Runs once per contact point, so one collider can arrive several times. The duplicate search
  // starts at first, which leaves entries from before the query out of the comparison. Points with
  // a positive distance are near misses.
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    if (cp.getDistance() > 0.f) return 0.f;
    const btCollisionObject* other = w0->getCollisionObject();
    if (other == self) other = w1->getCollisionObject();
    auto* c = static_cast<PhysicsCollider*>(other->getUserPointer());
    if (std::find(out->begin() + static_cast<long>(first), out->end(), c) == out->end())
      out->push_back(c);
    return 0.f;
  }
};

}  // namespace

// The world takes the addresses of the four members above it, so they must be declared first: they
// are then built before it and destroyed after it.
struct PhysicsWorld::Impl {
  btDefaultCollisionConfiguration config;
  Dispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;
  btEmptyShape empty;
  btSphereShape querySphere{1.f};
  btCollisionObject queryObject;
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
  // Must be installed before the first object is added, since pairs are filtered as they are
  // created.
  impl_->broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&impl_->filter);
  // Static colliders get their bounds refreshed when they move, not every step.
  impl_->world.setForceUpdateAllAabbs(false);
  impl_->world.setGravity(Bt(gravity_));
  impl_->queryObject.setCollisionShape(&impl_->querySphere);
}

// impl_ is declared first in the class and so destroyed last, after the joints, bodies and
// colliders. Everything is therefore taken out of the Bullet world here, before its memory goes.
// Constraints go first because they refer to the bodies.
PhysicsWorld::~PhysicsWorld() {
  auto& w = impl_->world;
  for (auto& j : joints_) w.removeConstraint(j->constraint.get());
  for (auto& b : bodies_)
    if (b->inWorld) w.removeRigidBody(b->rb.get());
  for (auto& c : colliders_)
    if (c->inWorld) w.removeCollisionObject(&c->object);
}

void PhysicsWorld::SetGravity(glm::vec3 gravity) {
  gravity_ = gravity;
  impl_->world.setGravity(Bt(gravity));
  // The world's own call passes over sleeping bodies and bodies outside it, so each dynamic body
  // is set and woken here. A kinematic body picks up gravity_ in ApplyBodyKind when it turns
  // dynamic.
  for (auto& b : bodies_) {
    if (b->kinematic) continue;
    b->rb->setGravity(Bt(gravity));
    b->rb->activate(true);
  }
}

// ---- colliders ----

PhysicsCollider* PhysicsWorld::CreateCollider(const PhysicsShape& shape, bool isTrigger, int layer,
                                              void* user) {
  auto c = std::make_unique<PhysicsCollider>();
  // Ids rise in creation order and give trigger pairs an order that does not depend on memory
  // addresses.
  c->id = nextId_++;
  c->user = user;
  c->shape = shape;
  c->isTrigger = isTrigger;
  c->layer = layer & 31;
  // The tag and pointer must be in place before ReAdd, because adding the object can run the pair
  // filter, which reads both.
  c->object.setUserIndex(kColliderTag);
  c->object.setUserPointer(c.get());
  UpdateShape(*c);
  c->object.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(shape.center)));
  PhysicsCollider* raw = c.get();
  colliders_.push_back(std::move(c));
  ReAdd(*raw);
  return raw;
}

// The collider leaves its body's list before the rebuild, so the compound lets go of its shape.
// With dead set, ReAdd only removes the object. Null and repeated calls do nothing.
void PhysicsWorld::DestroyCollider(PhysicsCollider* c) {
  if (!c || c->dead) return;
  if (c->body) {
    PhysicsBody* body = c->body;
    std::erase(body->colliders, c);
    c->body = nullptr;
    RebuildBody(*body);
  }
  c->dead = true;
  ReAdd(*c);
  hasDead_ = true;
}

void PhysicsWorld::SetColliderShape(PhysicsCollider& c, const PhysicsShape& shape) {
  c.shape = shape;
  UpdateShape(c);
  // Applied again with the same pose because the new shape may have another centre, which moves
  // the Bullet transform.
  SetColliderPose(c, c.pose);
}

void PhysicsWorld::SetColliderEnabled(PhysicsCollider& c, bool enabled) {
  if (c.enabled == enabled || c.dead) return;
  c.enabled = enabled;
  ReAdd(c);
  // Triggers are not part of the compound, so toggling one leaves the body alone.
  if (c.body && !c.isTrigger) RebuildBody(*c.body);
}

void PhysicsWorld::SetColliderTrigger(PhysicsCollider& c, bool isTrigger) {
  if (c.isTrigger == isTrigger || c.dead) return;
  c.isTrigger = isTrigger;
  ReAdd(c);
  if (c.body) RebuildBody(*c.body);
}

void PhysicsWorld::SetColliderLayer(PhysicsCollider& c, int layer) {
  // No re-add is needed: layers play no part in ShouldPair and are read at query time.
  c.layer = layer & 31;
}

void PhysicsWorld::SetColliderPose(PhysicsCollider& c, const PhysicsPose& pose) {
  const bool rescaled = pose.scale != c.pose.scale;
  c.pose = pose;
  if (rescaled) UpdateShape(c);
  // The centre is scaled first and then rotated. Centre (0,1,0) at scale 2, turned 90 degrees
  // about z, gives the offset (-2,0,0).
  const btVector3 offset = Bt(pose.rotation * (c.shape.center * pose.scale));
  btTransform t(Bt(pose.rotation), Bt(pose.position) + offset);
  c.object.setWorldTransform(t);
  if (c.inWorld) impl_->world.updateSingleAabb(&c.object);
  if (!c.body) return;
  const btTransform local = c.body->rb->getWorldTransform().inverse() * t;
  // A pose that merely follows the body differs by rounding and must not wake it. The comparison
  // is with the last stored local transform, so small real shifts add up until they pass the
  // tolerance.
  if (Near(local, c.local)) return;
  c.local = local;
  if (c.childIndex >= 0) {
    c.body->compound->updateChildTransform(c.childIndex, local, true);
    c.body->rb->activate(true);
  }
}

// The place within the body comes from both current transforms, so pose the body and the collider
// before attaching. ReAdd follows the new link because the flags and pair rules depend on it; then
// the old compound drops the shape and the new one takes it.
void PhysicsWorld::AttachCollider(PhysicsCollider& c, PhysicsBody* body) {
  if (c.body == body || c.dead) return;
  PhysicsBody* old = c.body;
  if (old) std::erase(old->colliders, &c);
  c.body = body;
  c.childIndex = -1;
  if (body) {
    body->colliders.push_back(&c);
    c.local = body->rb->getWorldTransform().inverse() * c.object.getWorldTransform();
  }
  ReAdd(c);
  if (old) RebuildBody(*old);
  if (body) RebuildBody(*body);
}

void* PhysicsWorld::User(const PhysicsCollider& c) {
  return c.user;
}
PhysicsBody* PhysicsWorld::Body(const PhysicsCollider& c) {
  return c.body;
}
bool PhysicsWorld::Enabled(const PhysicsCollider& c) {
  return c.enabled && !c.dead;
}
bool PhysicsWorld::IsTrigger(const PhysicsCollider& c) {
  return c.isTrigger;
}
int PhysicsWorld::Layer(const PhysicsCollider& c) {
  return c.layer;
}

// Computed from the shape and transform rather than the broadphase, so it also works for a
// disabled collider.
void PhysicsWorld::Bounds(const PhysicsCollider& c, glm::vec3& min, glm::vec3& max) {
  btVector3 lo, hi;
  c.btShape->getAabb(c.object.getWorldTransform(), lo, hi);
  min = Glm(lo);
  max = Glm(hi);
}

// Shapes are built at unit size and resized in place; a new one is made only when the kind or the
// capsule axis changes. Mirrored (negative) scales count by their magnitude.
void PhysicsWorld::UpdateShape(PhysicsCollider& c) {
  const glm::vec3 s = glm::abs(c.pose.scale);
  const PhysicsShape& sh = c.shape;
  btCollisionShape* before = c.btShape.get();
  switch (sh.kind) {
    case PhysicsShape::Kind::Box: {
      if (!before || before->getShapeType() != BOX_SHAPE_PROXYTYPE) {
        auto box = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
        box->setMargin(0.f);  // exact extents; box-box and box-sphere do not need a margin
        c.btShape = std::move(box);
      }
      // The unit box has half extents of 0.5, so the scaling equals the full size: size 2 at scale
      // 3 gives scaling 6 and half extents 3. The lower bound avoids a zero scaling, by which
      // Bullet would divide at the next resize.
      c.btShape->setLocalScaling(Bt(glm::max(sh.size * s, glm::vec3(kMinExtent))));
      break;
    }
    case PhysicsShape::Kind::Sphere: {
      if (!before || before->getShapeType() != SPHERE_SHAPE_PROXYTYPE)
        c.btShape = std::make_unique<btSphereShape>(1.f);
      // A sphere stays round under uneven scale by taking the largest axis: radius 0.5 at scale
      // (1,2,3) becomes 1.5.
      const float r = sh.radius * std::max({s.x, s.y, s.z});
      static_cast<btSphereShape*>(c.btShape.get())->setUnscaledRadius(std::max(r, kMinExtent));
      break;
    }
    case PhysicsShape::Kind::Capsule: {
      const int axis = std::clamp(sh.direction, 0, 2);
      // Gives null both for a missing shape and for one of another kind, so either case builds a
      // new capsule.
      auto* cap = dynamic_cast<btCapsuleShape*>(before);
      if (!cap || cap->getUpAxis() != axis) {
        std::unique_ptr<btCapsuleShape> made;
        if (axis == 0) made = std::make_unique<btCapsuleShapeX>(1.f, 2.f);
        if (axis == 1) made = std::make_unique<btCapsuleShape>(1.f, 2.f);
        if (axis == 2) made = std::make_unique<btCapsuleShapeZ>(1.f, 2.f);
        c.btShape = std::move(made);
      }
      const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
      const float r = std::max(sh.radius * across, kMinExtent);
      // Half the straight part, without the caps. Radius 0.5 and height 2 at scale 1 leave (2 - 1)
      // * 0.5 = 0.5, and 0.5 + 0.5 on each side restores the height of 2. A height below the
      // diameter ends up as nearly a sphere.
      const float half = std::max((sh.height * s[axis] - 2.f * r) * 0.5f, kMinExtent);
      glm::vec3 scaling(r);
      scaling[axis] = half;
      c.btShape->setLocalScaling(Bt(scaling));
      break;
    }
  }
  if (c.btShape.get() != before) {
    c.object.setCollisionShape(c.btShape.get());
    // On the first call, from CreateCollider, there is no old shape and the collider is not yet in
    // the world; CreateCollider adds it afterwards.
    if (before) {
      ReAdd(c);  // cached collision algorithms belong to the old shape
      if (c.body && c.childIndex >= 0) RebuildBody(*c.body);
    }
    return;
  }
  if (c.inWorld) impl_->world.updateSingleAabb(&c.object);
  // The compound shares this shape but caches its own bounds, which a resize in place leaves
  // outdated.
  if (c.body && c.childIndex >= 0) c.body->compound->recalculateLocalAabb();
}

// Removing the object discards its cached pairs, and adding it again runs the pair filter afresh.
// For a disabled or dead collider it amounts to removal.
void PhysicsWorld::ReAdd(PhysicsCollider& c) {
  auto& w = impl_->world;
  if (c.inWorld) {
    w.removeCollisionObject(&c.object);
    c.inWorld = false;
  }
  if (!c.enabled || c.dead) return;
  int flags = c.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  // A body's solid parts collide through its compound; its own objects only sense triggers.
  if (c.isTrigger || c.body) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  c.object.setCollisionFlags(flags);
  w.addCollisionObject(&c.object, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  // With forced bounds updates off, Bullet skips sleeping objects, so whatever moves a collider
  // must call updateSingleAabb itself.
  c.object.forceActivationState(ISLAND_SLEEPING);
  c.inWorld = true;
}

// ---- bodies ----

PhysicsBody* PhysicsWorld::CreateBody(const PhysicsPose& pose, float mass, bool isKinematic,
                                      void* user) {
  auto b = std::make_unique<PhysicsBody>();
  b->user = user;
  // Bullet treats zero mass as static, so a dynamic body needs a small positive mass.
  b->mass = std::max(mass, 1e-4f);
  b->kinematic = isKinematic;
  b->compound = std::make_unique<btCompoundShape>();
  btRigidBody::btRigidBodyConstructionInfo info(b->mass, nullptr, &impl_->empty);
  b->rb = std::make_unique<btRigidBody>(info);
  b->rb->setUserIndex(kBodyTag);
  b->rb->setUserPointer(b.get());
  btTransform t(Bt(pose.rotation), Bt(pose.position));
  b->rb->setWorldTransform(t);
  // Without this a new kinematic body would seem to have travelled from the origin in its first
  // step and would get a velocity from it.
  b->rb->setInterpolationWorldTransform(t);
  PhysicsBody* raw = b.get();
  bodies_.push_back(std::move(b));
  ApplyBodyKind(*raw);
  return raw;
}

void PhysicsWorld::DestroyBody(PhysicsBody* body) {
  if (!body) return;
  while (!body->joints.empty()) DestroyJoint(body->joints.back());
  // The links to the body are cleared before it is freed, because ShouldPair follows them. ReAdd
  // then registers each collider as static.
  for (PhysicsCollider* c : body->colliders) {
    c->body = nullptr;
    c->childIndex = -1;
    ReAdd(*c);
  }
  body->colliders.clear();
  if (body->inWorld) impl_->world.removeRigidBody(body->rb.get());
  std::erase_if(bodies_, [body](const auto& b) { return b.get() == body; });
}

// Rebuilds the compound from scratch, so that each childIndex matches its slot. With a solid, a
// trigger and another solid in the list, the indices become 0, -1 and 1 and solidCount is 2. Call
// it after a change to the list or to a member's enabled or trigger state.
void PhysicsWorld::RebuildBody(PhysicsBody& b) {
  btCompoundShape& compound = *b.compound;
  while (compound.getNumChildShapes() > 0)
    compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
  b.solidCount = 0;
  for (PhysicsCollider* c : b.colliders) {
    c->childIndex = -1;
    if (!c->enabled || c->dead || c->isTrigger) continue;
    c->childIndex = compound.getNumChildShapes();
    compound.addChildShape(c->local, c->btShape.get());
    ++b.solidCount;
  }
  b.rb->setCollisionShape(b.solidCount ? static_cast<btCollisionShape*>(&compound)
                                       : static_cast<btCollisionShape*>(&impl_->empty));
  // Runs last because inertia and the continuous collision sizes are taken from the finished
  // compound.
  ApplyBodyKind(b);
}

// Brings the Bullet body in line with kind, mass, mode and enabled state. It is removed first
// because Bullet sorts bodies into static and moving when they are added, and because cached pairs
// must be filtered again. A dynamic body comes out awake.
void PhysicsWorld::ApplyBodyKind(PhysicsBody& b) {
  auto& w = impl_->world;
  btRigidBody& rb = *b.rb;
  if (b.inWorld) w.removeRigidBody(&rb);
  b.inWorld = false;
  int flags = rb.getCollisionFlags();
  if (b.kinematic) {
    // Zero mass sets Bullet's static flag. The flags were read before this call, so the next line
    // writes them back without it and the body counts as kinematic alone.
    rb.setMassProps(0.f, btVector3(0, 0, 0));
    rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    // Fallback for a body without solid parts, 0.2 per axis for mass 2. With zero inertia Bullet
    // would not let it turn at all.
    btVector3 inertia(0.1f * b.mass, 0.1f * b.mass, 0.1f * b.mass);
    if (b.solidCount) b.compound->calculateLocalInertia(b.mass, inertia);
    rb.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    rb.setMassProps(b.mass, inertia);
    rb.forceActivationState(ACTIVE_TAG);
    rb.setDeactivationTime(0.f);
  }
  rb.updateInertiaTensor();
  // A zero threshold turns continuous collision off. The three other modes are treated alike.
  if (b.mode == CollisionDetectionMode::Discrete || b.solidCount == 0) {
    rb.setCcdMotionThreshold(0.f);
    rb.setCcdSweptSphereRadius(0.f);
  } else {
    btVector3 lo, hi;
    b.compound->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 ext = hi - lo;
    // Taken from the thinnest side: a 1 x 2 x 0.4 box is swept once it moves more than 0.2 in a
    // step, using a sphere of radius 0.08.
    const float smallest = std::min({ext.x(), ext.y(), ext.z()});
    rb.setCcdMotionThreshold(smallest * 0.5f);
    rb.setCcdSweptSphereRadius(smallest * 0.2f);
  }
  if (!b.enabled) return;
  w.addRigidBody(&rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  // Bullet stores gravity as a force worked out from the mass, so this has to come after
  // setMassProps.
  if (!b.kinematic) rb.setGravity(Bt(gravity_));
  b.inWorld = true;
}

void PhysicsWorld::SetBodyEnabled(PhysicsBody& b, bool enabled) {
  if (b.enabled == enabled) return;
  b.enabled = enabled;
  ApplyBodyKind(b);
}

void PhysicsWorld::SetBodyKinematic(PhysicsBody& b, bool isKinematic) {
  if (b.kinematic == isKinematic) return;
  b.kinematic = isKinematic;
  ApplyBodyKind(b);
}

void PhysicsWorld::SetBodyMass(PhysicsBody& b, float mass) {
  b.mass = std::max(mass, 1e-4f);
  // A kinematic body just stores the mass, which takes effect when it becomes dynamic.
  if (!b.kinematic) ApplyBodyKind(b);
}

void PhysicsWorld::SetBodyDetectionMode(PhysicsBody& b, CollisionDetectionMode mode) {
  if (b.mode == mode) return;
  b.mode = mode;
  ApplyBodyKind(b);
}

void PhysicsWorld::SetBodyPose(PhysicsBody& b, glm::vec3 position, glm::quat rotation) {
  btTransform t(Bt(rotation), Bt(position));
  b.rb->setWorldTransform(t);
  // A kinematic body keeps its previous pose so Bullet derives its velocity from the move.
  if (!b.kinematic) {
    b.rb->setInterpolationWorldTransform(t);
    b.rb->activate(true);
  }
  // Collider objects do not follow the body by themselves. Moving them here makes triggers and
  // queries see the new pose at once.
  for (PhysicsCollider* c : b.colliders) {
    if (!c->inWorld) continue;
    c->object.setWorldTransform(t * c->local);
    impl_->world.updateSingleAabb(&c->object);
  }
}

// Scale keeps its default of 1, since Bullet bodies carry none.
PhysicsPose PhysicsWorld::BodyPose(const PhysicsBody& b) const {
  const btTransform& t = b.rb->getWorldTransform();
  PhysicsPose p;
  p.position = Glm(t.getOrigin());
  p.rotation = Glm(t.getRotation());
  return p;
}

glm::vec3 PhysicsWorld::BodyVelocity(const PhysicsBody& b) const {
  return Glm(b.rb->getLinearVelocity());
}

void PhysicsWorld::SetBodyVelocity(PhysicsBody& b, glm::vec3 v) {
  // A kinematic body gets its velocity from its pose changes, so a value set here is ignored.
  if (b.kinematic) return;
  b.rb->setLinearVelocity(Bt(v));
  b.rb->activate(true);
}

glm::vec3 PhysicsWorld::BodyAngularVelocity(const PhysicsBody& b) const {
  return Glm(b.rb->getAngularVelocity());
}

void PhysicsWorld::SetBodyAngularVelocity(PhysicsBody& b, glm::vec3 v) {
  if (b.kinematic) return;
  b.rb->setAngularVelocity(Bt(v));
  b.rb->activate(true);
}

void PhysicsWorld::AddForce(PhysicsBody& b, glm::vec3 force) {
  if (b.kinematic) return;
  b.rb->applyCentralForce(Bt(force));
  b.rb->activate(true);
}

void PhysicsWorld::AddImpulse(PhysicsBody& b, glm::vec3 impulse) {
  if (b.kinematic) return;
  b.rb->applyCentralImpulse(Bt(impulse));
  b.rb->activate(true);
}

void PhysicsWorld::AddExplosionForce(PhysicsBody& b, float force, glm::vec3 centre, float radius,
                                     float upward) {
  if (b.kinematic) return;
  const glm::vec3 at = Glm(b.rb->getCenterOfMassPosition());
  // Falloff uses the real centre, while the direction uses the lowered one. A body 2 to the right,
  // with radius 4, force 100 and upward 1, has falloff 0.5 and direction (0.894, 0.447, 0), so the
  // force is about (44.7, 22.4, 0).
  const float distance = glm::length(at - centre);
  float falloff = 1.f;
  if (radius > 0.f) {
    if (distance >= radius) return;
    falloff = 1.f - distance / radius;
  }
  glm::vec3 dir = at - (centre - glm::vec3(0.f, upward, 0.f));
  const float len = glm::length(dir);
  // A body exactly at the lowered centre has no direction of its own and is pushed straight up.
  dir = len > 1e-6f ? dir / len : glm::vec3(0.f, 1.f, 0.f);
  AddForce(b, dir * (force * falloff));
}

void* PhysicsWorld::User(const PhysicsBody& b) {
  return b.user;
}
bool PhysicsWorld::IsKinematic(const PhysicsBody& b) {
  return b.kinematic;
}

// ---- joints ----

PhysicsJoint* PhysicsWorld::CreateHingeJoint(PhysicsBody& a, PhysicsBody& b, glm::vec3 worldAnchor,
                                             glm::vec3 worldAxis, float lowDegrees,
                                             float highDegrees) {
  // The anchor and axis are stored in each body's local frame from the current poses, so both
  // bodies must be in place first. The transposed basis is the inverse rotation and carries no
  // translation, as an axis needs. worldAxis must not be zero.
  const btTransform& ta = a.rb->getWorldTransform();
  const btTransform& tb = b.rb->getWorldTransform();
  const btVector3 anchor = Bt(worldAnchor), axis = Bt(glm::normalize(worldAxis));
  auto hinge = std::make_unique<btHingeConstraint>(
      *a.rb, *b.rb, ta.inverse() * anchor, tb.inverse() * anchor, ta.getBasis().transpose() * axis,
      tb.getBasis().transpose() * axis);
  hinge->setLimit(glm::radians(lowDegrees), glm::radians(highDegrees));
  auto j = std::make_unique<PhysicsJoint>();
  j->constraint = std::move(hinge);
  j->a = &a;
  j->b = &b;
  impl_->world.addConstraint(j->constraint.get(), true);
  // Listed on both bodies, so that DestroyBody finds the joint from either side.
  a.joints.push_back(j.get());
  b.joints.push_back(j.get());
  joints_.push_back(std::move(j));
  return joints_.back().get();
}

PhysicsJoint* PhysicsWorld::CreateConeTwistJoint(PhysicsBody& a, PhysicsBody& b,
                                                 glm::vec3 worldAnchor, glm::vec3 worldTwistAxis,
                                                 float swingDegrees, float twistDegrees) {
  // The cone-twist frame twists about its x axis.
  const glm::quat q(glm::vec3(1.f, 0.f, 0.f), glm::normalize(worldTwistAxis));
  // One world frame expressed in both bodies, so the pose at creation is the one with no swing or
  // twist.
  const btTransform frame(Bt(q), Bt(worldAnchor));
  auto cone = std::make_unique<btConeTwistConstraint>(*a.rb, *b.rb,
                                                      a.rb->getWorldTransform().inverse() * frame,
                                                      b.rb->getWorldTransform().inverse() * frame);
  const float swing = glm::radians(swingDegrees);
  // The same swing limit on both axes makes the cone circular.
  cone->setLimit(swing, swing, glm::radians(twistDegrees));
  auto j = std::make_unique<PhysicsJoint>();
  j->constraint = std::move(cone);
  j->a = &a;
  j->b = &b;
  impl_->world.addConstraint(j->constraint.get(), true);
  a.joints.push_back(j.get());
  b.joints.push_back(j.get());
  joints_.push_back(std::move(j));
  return joints_.back().get();
}

// The pointer is only compared by address until it is found in joints_, so a joint already gone is
// not read; null simply finds no match.
void PhysicsWorld::DestroyJoint(PhysicsJoint* joint) {
  // A joint may already have gone with one of its bodies.
  if (std::none_of(joints_.begin(), joints_.end(),
                   [joint](const auto& j) { return j.get() == joint; }))
    return;
  impl_->world.removeConstraint(joint->constraint.get());
  std::erase(joint->a->joints, joint);
  std::erase(joint->b->joints, joint);
  std::erase_if(joints_, [joint](const auto& j) { return j.get() == joint; });
}

// ---- stepping and trigger pairs ----

void PhysicsWorld::Simulate(float dt) {
  // Comes before the contacts are gathered, so that no pair keeps a pointer to a freed collider.
  PurgeDead();
  contacts_.clear();
  auto& w = impl_->world;
  if (dt > 0.f) {
    // A dt of 0.05 is 1.5 times the limit, so it becomes two steps of 0.025.
    const int steps = std::max(1, static_cast<int>(std::ceil(dt / kMaxSubStep)));
    const float h = dt / static_cast<float>(steps);
    for (int i = 0; i < steps; ++i) {
      // Zero sub-steps makes Bullet advance by exactly h instead of saving time up for its own
      // fixed step.
      w.stepSimulation(h, 0);
      CollectContacts();  // the contacts of the poses this sub-step started from
      FollowBodies();
    }
  } else {
    // Paused time still sees what moved.
    w.performDiscreteCollisionDetection();
    CollectContacts();
  }
  // A pair can be gathered once per sub-step. Sorting puts the copies side by side for unique and
  // gives DeliverTriggers the order its merge relies on.
  std::sort(contacts_.begin(), contacts_.end());
  contacts_.erase(std::unique(contacts_.begin(), contacts_.end()), contacts_.end());
}

void PhysicsWorld::CollectContacts() {
  btCollisionDispatcher& d = impl_->dispatcher;
  const int n = d.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    // Solid collisions involve a rigid body and are skipped. Two collider objects can meet only
    // when one is a trigger, so what remains are trigger pairs.
    if (o0->getUserIndex() != kColliderTag || o1->getUserIndex() != kColliderTag) continue;
    bool touching = false;
    for (int k = 0; k < m->getNumContacts() && !touching; ++k)
      touching = m->getContactPoint(k).getDistance() <= 0.f;
    if (!touching) continue;
    auto* a = static_cast<PhysicsCollider*>(o0->getUserPointer());
    auto* b = static_cast<PhysicsCollider*>(o1->getUserPointer());
    // Bullet may report the two in either order; the lower id goes first so that the same pair
    // compares equal from step to step.
    if (a->id > b->id) std::swap(a, b);
    contacts_.push_back({a->id, b->id, a, b});
  }
}

void PhysicsWorld::FollowBodies() {
  for (auto& b : bodies_) {
    // Kinematic bodies are skipped because SetBodyPose moves their colliders, and sleeping ones
    // because they have not moved.
    if (b->kinematic || !b->rb->isActive()) continue;
    const btTransform& t = b->rb->getWorldTransform();
    for (PhysicsCollider* c : b->colliders) {
      if (!c->inWorld) continue;
      c->object.setWorldTransform(t * c->local);
      impl_->world.updateSingleAabb(&c->object);
    }
  }
}

// Walks the pairs known to have entered and the pairs touching now, both sorted. The state is
// read at the moment of each call, so a handler that disables a collider stops its later enters.
void PhysicsWorld::DeliverTriggers(TriggerListener* listener) {
  // The walk uses active_ and contacts_ while handlers run, so a handler must not call Step,
  // Simulate or DeliverTriggers.
  next_.clear();
  auto alive = [](const Pair& p) { return !p.a->dead && !p.b->dead; };
  // Stricter than alive: a disabled collider can still receive an exit but no enter, and a
  // destroyed one receives neither.
  auto live = [](const Pair& p) {
    return p.a->enabled && p.b->enabled && !p.a->dead && !p.b->dead;
  };
  auto emit = [listener](TriggerPhase phase, const Pair& p) {
    if (listener) listener->OnTriggerPair(phase, *p.a, *p.b);
  };
  size_t i = 0, j = 0;
  while (i < active_.size() || j < contacts_.size()) {
    // With active 1-2 and 1-5 and contacts 1-5 and 3-4, the walk exits 1-2, keeps 1-5 without a
    // call and enters 3-4.
    if (j == contacts_.size() || (i < active_.size() && active_[i] < contacts_[j])) {
      const Pair p = active_[i++];
      if (alive(p)) emit(TriggerPhase::Exit, p);
    } else if (i == active_.size() || contacts_[j] < active_[i]) {
      const Pair p = contacts_[j++];
      if (!live(p)) continue;
      // Recorded before the handler runs, so if the handler disables one of the two, the pair
      // still counts as entered and gets its exit later.
      next_.push_back(p);
      emit(TriggerPhase::Enter, p);
    } else {
      const Pair p = active_[i++];
      ++j;
      // Still touching according to contacts_, but a collider may have been disabled or destroyed
      // since they were gathered.
      if (live(p))
        next_.push_back(p);
      else if (alive(p))
        emit(TriggerPhase::Exit, p);
    }
  }
  active_.swap(next_);
}

void PhysicsWorld::PurgeDead() {
  if (!hasDead_) return;
  // Reads the colliders through the pairs, so the pairs must be erased before the colliders are
  // freed. next_ needs no purge because DeliverTriggers clears it before use.
  auto dead = [](const Pair& p) { return p.a->dead || p.b->dead; };
  std::erase_if(active_, dead);
  std::erase_if(contacts_, dead);
  std::erase_if(colliders_, [](const auto& c) { return c->dead; });
  hasDead_ = false;
}

size_t PhysicsWorld::OverlapSphere(glm::vec3 centre, float radius, uint32_t mask,
                                   bool includeTriggers, std::vector<PhysicsCollider*>& out) {
  // The query object is not part of the world, so it forms no pairs; one sphere is resized and
  // reused for each call.
  impl_->querySphere.setUnscaledRadius(std::max(radius, kMinExtent));
  impl_->queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(centre)));
  SphereQuery q;
  q.self = &impl_->queryObject;
  q.mask = mask;
  q.includeTriggers = includeTriggers;
  q.out = &out;
  q.first = out.size();
  impl_->world.contactTest(&impl_->queryObject, q);
  return out.size() - q.first;
}

}  // namespace rw
