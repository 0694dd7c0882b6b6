// Ragdoll switching over the physics components.
#include "game/fx/FXRagdoll.h"

#include "engine/content/Methods.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/LayerMask.h"
#include "game/fx/FXUtils.h"
#include "game/fx/ObjectCopy.h"

namespace rw::game {

// Switches a character between animation and physics by walking a shared list of rigid bodies,
// which is either authored or gathered by FindObjects. SetEnableRagdoll drives the rest: the
// bodies' kinematic and trigger flags take the opposite of its value, as do the animator and the
// rig. Turning it on also sends detachable parts through Detach, which leaves a free copy in place
// of the original. The setters reach only the bodies listed when they run, so after the list is
// refilled they must be called again.
RW_REGISTER_COMPONENT(FXRagdoll);

void FXRagdoll::Reflect(Fields& f) {
  f("animator", animator);
  f("rigBuilder", rigBuilder);
  f("rigidbodies", rigidbodies);
  f("detachableObjects", detachableObjects);
  f("rigRoot", rigRoot);
}

void FXRagdoll::ReflectMethods(Methods& m) {
  m.OptionalArg<bool>("SetEnableRagdoll", true, [this](bool v) { SetEnableRagdoll(v); });
  m.Arg<bool>("SetIsKinematic", [this](bool v) { SetIsKinematic(v); });
  m.Arg<bool>("SetIsTrigger", [this](bool v) { SetIsTrigger(v); });
  m.Arg<std::string>("SetLayerName", [this](std::string v) { SetLayerName(v); });
  m.Arg<CollisionDetectionMode>("SetCollisionDetecionMode",
                                [this](CollisionDetectionMode v) { SetCollisionDetecionMode(v); });
  m("FindObjects", [this] { FindObjects(); });
  m("RemoveAll", [this] { RemoveAll(); });
}

void FXRagdoll::SetIsKinematic(bool value) {
  isKinematic = value;
  for (auto& rb : rigidbodies) {
    if (rb) rb->isKinematic = value;
  }
}

void FXRagdoll::SetIsTrigger(bool value) {
  isTrigger = value;
  for (auto& rb : rigidbodies) {
    if (!rb) continue;
    if (auto* c = rb->GetComponent<Collider>()) c->isTrigger = value;
  }
}

void FXRagdoll::SetLayerName(const std::string& value) {
  // Stored before the lookup, so LayerName() returns the requested name even when no such layer
  // exists.
  layerName = value;
  const int layer = LayerMask::NameToLayer(value);
  if (layer < 0) {
    log::warn("FXRagdoll on \"{}\": no layer named \"{}\"; the bones keep their layers",
              Owner().Name(), value);
    return;
  }
  for (auto& rb : rigidbodies) {
    if (rb) rb->Owner().SetLayer(layer);
  }
}

void FXRagdoll::SetCollisionDetecionMode(CollisionDetectionMode value) {
  collisionDetecionMode = value;
  for (auto& rb : rigidbodies) {
    if (rb) rb->SetCollisionDetecionMode(value);
  }
}

void FXRagdoll::SetEnableRagdoll(bool value) {
  enableRagdoll = value;
  // For true both flags become false: the bodies move by simulation, and their colliders collide
  // instead of only reporting overlaps.
  SetIsKinematic(!value);
  SetIsTrigger(!value);
  if (animator) animator->SetEnabled(!value);
  if (rigBuilder) rigBuilder->SetEnabled(!value);
  if (value) {
    // Parts already thrown off are inactive, so a second call stops at the first of them.
    for (auto& o : detachableObjects) {
      if (!o) continue;
      if (!o->ActiveSelf()) break;
      Detach(*o);
    }
  } else {
    for (auto& o : detachableObjects) {
      // Only the originals come back; copies thrown off earlier are not tracked here and stay as
      // they are.
      if (o) o->SetActive(true);
    }
  }
}

void FXRagdoll::Detach(SceneObject& source) {
  SceneObject* copy = CopyObject(source, nullptr);
  if (!copy) return;
  // The copy is debris: it must not switch itself or its group about.
  for (FXUtils* fx : copy->GetComponents<FXUtils>()) rw::Destroy(fx);
  // The copy is not in rigidbodies, so SetIsKinematic does not reach it and it has to be freed
  // here.
  if (auto* rb = copy->GetComponent<Rigidbody>()) rb->isKinematic = false;
  // ObjectToJson wrote the source's local pose, which a root copy would take as its world pose, so
  // the world position is set here.
  copy->GetTransform().SetPosition(source.GetTransform().Position());
  copy->GetTransform().SetRotation(source.GetTransform().Rotation());
  // The copy is a root, so its scale is the source's world scale.
  copy->GetTransform().SetLocalScale(source.GetTransform().LossyScale());
  // Switched off only after copying, since ObjectToJson would record an inactive source as an
  // inactive copy.
  source.SetActive(false);
}

void FXRagdoll::FindObjects() {
  if (!rigRoot) return;
  // Cleared only once rigRoot is known to be set, so without a root the authored list survives.
  rigidbodies.clear();
  for (Rigidbody* rb : rigRoot->Owner().GetComponentsInChildren<Rigidbody>(false))
    rigidbodies.emplace_back(rb);
  if (!animator) animator.Reset(GetComponent<Animator>());
}

void FXRagdoll::RemoveAll() {
  Scene& scene = GetScene();
  for (auto& rb : rigidbodies) {
    if (!rb) continue;
    SceneObject& o = rb->Owner();
    // Disabled first so each leaves the simulation now; the objects go at the end of the frame.
    auto remove = [&scene](Component* c) {
      if (!c) return;
      c->SetEnabled(false);
      scene.Destroy(c);
    };
    remove(o.GetComponent<Collider>());
    remove(o.GetComponent<Joint>());
    remove(rb.Get());
  }
}

}  // namespace rw::game
