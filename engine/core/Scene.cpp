// Object creation, deferred destruction and the per-frame component stages.
#include "engine/core/Scene.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/Time.h"

namespace rw {

// Owns the objects, runs the component stages and takes objects apart in a deferred pass. Destroy
// only marks and queues; FlushDestroyed later makes the OnDisable and OnDestroy calls and frees
// the memory, so a Destroy made during a stage frees nothing midway. components_ is a non-owning
// list in creation order: Unregister nulls a slot rather than erasing it, the stages skip nulls,
// and FlushDestroyed closes the gaps. The stages loop by index and read the size afresh, so a
// component registered midway does not break the loop.
Scene::Scene() {
  if (!current_) current_ = this;
}

Scene::~Scene() {
  Clear();
  if (current_ == this) current_ = nullptr;
}

SceneObject* Scene::CreateObject(std::string name, Transform* parent, bool rect) {
  auto obj = std::make_unique<SceneObject>(this, std::move(name), rect);
  SceneObject* raw = obj.get();
  objects_.push_back(std::move(obj));
  if (parent) raw->GetTransform().SetParent(parent, false);
  return raw;
}

void Scene::Activate(Component* c) {
  if (c->destroyRequested) return;
  if (!c->awoken) {
    // Set before the call, so a nested Activate from inside Awake cannot run it twice.
    c->awoken = true;
    c->Awake();
  }
  // Tested after Awake, which may have disabled the component, switched its object off or asked
  // for destruction. Awake itself runs even on a disabled component.
  if (c->Enabled() && !c->enableCalled && c->Owner().ActiveInHierarchy() && !c->destroyRequested) {
    c->enableCalled = true;
    c->OnEnable();
  }
}

void Scene::Deactivate(Component* c) {
  if (c->enableCalled) {
    c->enableCalled = false;
    c->OnDisable();
  }
  // Routines end here, when the component is deactivated, but not in SetEnabled(false), which
  // leaves them running.
  c->StopAllRoutines();
}

void Scene::CollectSubtree(SceneObject* object, std::vector<SceneObject*>& out) {
  out.push_back(object);
  for (Transform* child : object->GetTransform().Children()) CollectSubtree(&child->Owner(), out);
}

void Scene::Destroy(SceneObject* object) {
  if (!object || object->DestroyRequested()) return;
  std::vector<SceneObject*> subtree;
  CollectSubtree(object, subtree);
  for (SceneObject* o : subtree) {
    o->MarkDestroyRequested();
    for (auto& c : o->Components()) c->destroyRequested = true;
  }
  // Only the top object is queued, though the whole subtree is marked: DestroyNow collects the
  // descendants again.
  pendingObjects_.push_back(object);
}

void Scene::Destroy(Component* component) {
  if (!component || component->destroyRequested) return;
  component->destroyRequested = true;
  pendingComponents_.push_back(component);
}

void Scene::DestroyNow(SceneObject* object) {
  std::vector<SceneObject*> subtree;
  CollectSubtree(object, subtree);
  for (SceneObject* o : subtree) {
    o->MarkDestroyRequested();
    for (auto& c : o->Components()) {
      c->destroyRequested = true;
      Deactivate(c.get());
    }
  }
  // A second pass, so every component of the subtree has been deactivated before the first
  // OnDestroy runs.
  for (SceneObject* o : subtree) {
    for (auto& c : o->Components()) {
      if (c->awoken) c->OnDestroy();
    }
  }
  object->GetTransform().SetParent(nullptr, false);
  // Detach children from each other so destruction order cannot matter.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    (*it)->GetTransform().children_.clear();
    (*it)->GetTransform().parent_ = nullptr;
  }
  std::unordered_set<const void*> doomed;
  for (SceneObject* o : subtree) {
    doomed.insert(o);
    for (auto& c : o->Components()) {
      Unregister(c.get());
      doomed.insert(c.get());
    }
  }
  // A component or child may have been queued before its object was destroyed. Its entry must go
  // before the memory does, or a later flush would read a dead pointer.
  pendingComponents_.erase(std::remove_if(pendingComponents_.begin(), pendingComponents_.end(),
                                          [&](Component* c) { return doomed.count(c) > 0; }),
                           pendingComponents_.end());
  pendingObjects_.erase(std::remove_if(pendingObjects_.begin(), pendingObjects_.end(),
                                       [&](SceneObject* o) { return doomed.count(o) > 0; }),
                        pendingObjects_.end());
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                [&](const std::unique_ptr<SceneObject>& o) { return doomed.count(o.get()) > 0; }),
                 objects_.end());
}

void Scene::DestroyImmediate(SceneObject* object) {
  // Compares addresses without reading through the pointer, so null or an object already gone from
  // the list does nothing.
  const bool alive = std::any_of(objects_.begin(), objects_.end(),
                                 [object](const std::unique_ptr<SceneObject>& p) { return p.get() == object; });
  if (alive) DestroyNow(object);
}

void Scene::DestroyAfter(SceneObject* object, float seconds) {
  if (!object) return;
  if (seconds <= 0.0f) return Destroy(object);
  // Held by Ref, so an object destroyed earlier by another route reads as empty and its entry is
  // simply dropped.
  delayed_.push_back({Ref<SceneObject>(object), Time::Now() + seconds});
}

void Scene::FlushDestroyed() {
  if (!delayed_.empty()) {
    const double now = Time::Now();
    std::vector<SceneObject*> due;
    delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(),
                                  [&](const Delayed& d) {
                                    SceneObject* o = d.object.Get();
                                    // With a delay of 2 requested at time 10, due is 12: a flush
                                    // at 11.9 keeps the entry, the first at 12 or later passes it
                                    // to Destroy.
                                    if (o && d.due > now) return false;
                                    if (o) due.push_back(o);
                                    return true;
                                  }),
                   delayed_.end());
    for (SceneObject* o : due) Destroy(o);
  }
  // Destroy handlers may request more destruction: loop until nothing is pending.
  while (!pendingObjects_.empty() || !pendingComponents_.empty()) {
    std::vector<Component*> comps;
    // Swapped out first, so handlers can queue more components without disturbing this loop; those
    // wait for the next round.
    comps.swap(pendingComponents_);
    std::vector<SceneObject*> owners;
    for (Component* c : comps) {
      SceneObject& owner = c->Owner();
      if (owner.DestroyRequested()) continue;  // goes with its object
      Deactivate(c);
      if (c->awoken) c->OnDestroy();
      owners.push_back(&owner);
    }
    for (SceneObject* owner : owners) owner->RemoveDeadComponents();
    std::vector<SceneObject*> objs;
    objs.swap(pendingObjects_);
    for (SceneObject* o : objs) {
      // A parent destroyed earlier in this loop took its subtree with it.
      const bool alive = std::any_of(objects_.begin(), objects_.end(),
                                     [o](const std::unique_ptr<SceneObject>& p) { return p.get() == o; });
      if (alive) DestroyNow(o);
    }
  }
  if (hasNullSlots_) {
    components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
    // Closing gaps moves entries, and Unregister relies on sceneSlot matching the position. From
    // [a, null, b], b moves from slot 2 to 1.
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->sceneSlot = i;
    hasNullSlots_ = false;
  }
}

void Scene::DestroyNonSurvivors() {
  for (SceneObject* root : Roots()) {
    if (!root->SurvivesLoad()) Destroy(root);
  }
  FlushDestroyed();
}

void Scene::Clear() {
  for (SceneObject* root : Roots()) Destroy(root);
  FlushDestroyed();
  // Objects created by destroy handlers during the flush were not among the roots taken above;
  // they are released here without passing through DestroyNow.
  objects_.clear();
  components_.clear();
}

std::vector<SceneObject*> Scene::Roots() const {
  std::vector<SceneObject*> out;
  for (auto& o : objects_) {
    if (!o->GetTransform().Parent()) out.push_back(o.get());
  }
  return out;
}

SceneObject* Scene::Find(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  for (auto& o : objects_) {
    if (o->GetTransform().Parent() || o->Name() != rootName || o->DestroyRequested()) continue;
    if (slash == std::string_view::npos) return o.get();
    // For "Door/Handle" the root must be named "Door" and the rest, "Handle", is looked up below
    // it. If that fails, the search goes on to the next root of the same name.
    if (Transform* t = o->GetTransform().FindPath(path.substr(slash + 1))) return &t->Owner();
  }
  return nullptr;
}

void Scene::Unregister(Component* c) {
  // The slot must still hold this very component. One that was never registered, or was already
  // removed, carries the largest size_t and fails the range test.
  if (c->sceneSlot < components_.size() && components_[c->sceneSlot] == c) {
    components_[c->sceneSlot] = nullptr;
    hasNullSlots_ = true;
  }
  c->sceneSlot = static_cast<size_t>(-1);
}

size_t Scene::LiveComponentCount() const {
  return static_cast<size_t>(std::count_if(components_.begin(), components_.end(),
                                           [](Component* c) { return c != nullptr; }));
}

size_t Scene::LiveRoutineCount() const {
  size_t n = 0;
  for (Component* c : components_) {
    if (c) n += c->RoutineCount();
  }
  return n;
}

void Scene::RunStart() {
  const long long frame = Time::FrameCount();
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    // A component created in frame 10 starts in frame 11 at the earliest. One that is inactive
    // then is tried again on later calls, because started stays false.
    if (!c || c->started || c->destroyRequested || c->createdFrame >= frame) continue;
    if (!c->IsActiveAndEnabled()) continue;
    c->started = true;
    c->Start();
  }
}

void Scene::RunUpdate() {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c && c->started && !c->destroyRequested && c->IsActiveAndEnabled()) c->Update();
  }
}

void Scene::RunRoutines() {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    // Neither started nor enabled is tested, so routines begun in Awake run before Start, and
    // those of a disabled component go on.
    if (c && !c->destroyRequested && c->HasRoutines()) c->StepRoutines();
  }
}

void Scene::RunLateUpdate() {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c && c->started && !c->destroyRequested && c->IsActiveAndEnabled()) c->LateUpdate();
  }
}

void Destroy(SceneObject* object) {
  if (object) object->GetScene().Destroy(object);
}

void Destroy(Component* component) {
  if (component) component->GetScene().Destroy(component);
}

}  // namespace rw
