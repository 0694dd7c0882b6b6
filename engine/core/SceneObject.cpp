// Scene objects: activation, components and their lifecycle hand-off.
#include "engine/core/SceneObject.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace rw {

// Keeps an object's active flag, its components and its place in the hierarchy in step. SetActive
// and reparenting note the effective state beforehand, and PropagateActive compares it with the
// state afterwards, so components hear only of real changes. Attach takes ownership of a component
// and registers it with the scene before it can be activated. Removal has two stages: a component
// marked destroyRequested is passed over until RemoveDeadComponents unregisters and frees it.
SceneObject::SceneObject(Scene* scene, std::string name, bool rect)
    : scene_(scene),
      name_(std::move(name)),
      transform_(rect ? std::make_unique<RectTransform>(this) : std::make_unique<Transform>(this)) {}

SceneObject::~SceneObject() {
  // Components die before the transform they may still read.
  for (auto& c : components_) scene_->Unregister(c.get());
  components_.clear();
}

RectTransform* SceneObject::GetRectTransform() const {
  return transform_->IsRect() ? static_cast<RectTransform*>(transform_.get()) : nullptr;
}

void SceneObject::SetLayer(int layer) { layer_ = std::clamp(layer, 0, 31); }

bool SceneObject::ActiveInHierarchy() const {
  for (const Transform* t = transform_.get(); t; t = t->Parent()) {
    if (!t->Owner().activeSelf_) return false;
  }
  return true;
}

bool SceneObject::SurvivesLoad() const {
  for (const Transform* t = transform_.get(); t; t = t->Parent()) {
    if (t->Owner().surviveLoad_) return true;
  }
  return false;
}

void SceneObject::SetActive(bool active) {
  if (active == activeSelf_) return;
  // Read before the flag changes. Under an inactive parent both readings are false, so flipping
  // the flag there runs no lifecycle calls.
  const bool was = ActiveInHierarchy();
  activeSelf_ = active;
  PropagateActive(was);
}

namespace {
void ApplyActive(SceneObject& o, bool now) {
  // Copy: a lifecycle call may add components.
  std::vector<Component*> comps;
  comps.reserve(o.Components().size());
  for (auto& c : o.Components()) comps.push_back(c.get());
  for (Component* c : comps) {
    if (c->destroyRequested) continue;
    if (now) {
      Scene::Activate(c);
    } else {
      Scene::Deactivate(c);
    }
  }
  // The child list is copied as well, because a lifecycle call may reparent objects. A child whose
  // own flag is off is skipped with all below it, since its effective state does not change.
  std::vector<Transform*> children = o.GetTransform().Children();
  for (Transform* child : children) {
    if (child->Owner().ActiveSelf()) ApplyActive(child->Owner(), now);
  }
}
}  // namespace

void SceneObject::PropagateActive(bool wasActiveInHierarchy) {
  const bool now = ActiveInHierarchy();
  if (now == wasActiveInHierarchy) return;
  ApplyActive(*this, now);
}

Component* SceneObject::Attach(std::unique_ptr<Component> c, bool runLifecycle) {
  Component* raw = c.get();
  raw->SetOwner(this);
  // A type name set before attaching wins; the registry only fills in an empty one.
  if (raw->TypeName().empty()) raw->SetTypeName(ComponentRegistry::NameOf(*raw));
  raw->createdFrame = Time::FrameCount();
  components_.push_back(std::move(c));
  scene_->Register(raw);
  if (runLifecycle && ActiveInHierarchy()) Scene::Activate(raw);
  return raw;
}

bool SceneObject::IsComponentDead(const Component* c) { return c->destroyRequested; }

void SceneObject::RemoveDeadComponents() {
  // Unregister comes first, while the pointer is still valid; the erase below frees the component.
  for (auto& c : components_) {
    if (c->destroyRequested) scene_->Unregister(c.get());
  }
  components_.erase(std::remove_if(components_.begin(), components_.end(),
                                   [](const std::unique_ptr<Component>& c) { return c->destroyRequested; }),
                    components_.end());
}

}  // namespace rw
