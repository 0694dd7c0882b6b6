// The world of loaded objects: creation, deferred destruction, look-ups and the per-frame calls.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace rw {

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The scene the frame loop runs; components reach it through their object as well.
  static Scene* Current() { return current_; }
  static void SetCurrent(Scene* s) { current_ = s; }

  SceneObject* CreateObject(std::string name, Transform* parent = nullptr, bool rect = false);

  // Destruction is requested now and carried out by FlushDestroyed at the end of the frame.
  void Destroy(SceneObject* object);
  void Destroy(Component* component);
  void FlushDestroyed();
  // Destruction after `seconds` of game time, however often the object is switched off and on
  // in between (a routine would stop with it).
  void DestroyAfter(SceneObject* object, float seconds);
  // Destroys an object and its subtree at once (a failed build takes back what it made).
  void DestroyImmediate(SceneObject* object);
  // Destroys every root object not marked to survive loads, at once (scene loading).
  void DestroyNonSurvivors();
  void Clear();

  std::vector<SceneObject*> Roots() const;
  // A root object by name, or a descendant by "Root/Child/..." path.
  SceneObject* Find(std::string_view path) const;
  const std::vector<std::unique_ptr<SceneObject>>& Objects() const { return objects_; }
  size_t ObjectCount() const { return objects_.size(); }

  // The first live component of a type on an active object, in creation order.
  template <class T>
  T* FindFirst(bool includeInactive = false) const {
    for (Component* c : components_) {
      if (!c || c->destroyRequested) continue;
      if (auto* t = dynamic_cast<T*>(c)) {
        if (includeInactive || c->Owner().ActiveInHierarchy()) return t;
      }
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindAll(bool includeInactive = false) const {
    std::vector<T*> out;
    FindAll(out, includeInactive);
    return out;
  }
  // Into a caller's list, whose storage is reused (per-frame look-ups allocate nothing).
  template <class T>
  void FindAll(std::vector<T*>& out, bool includeInactive = false) const {
    out.clear();
    for (Component* c : components_) {
      if (!c || c->destroyRequested) continue;
      if (auto* t = dynamic_cast<T*>(c)) {
        if (includeInactive || c->Owner().ActiveInHierarchy()) out.push_back(t);
      }
    }
  }

  // Frame stages.
  void RunStart();
  void RunUpdate();
  void RunRoutines();
  void RunLateUpdate();

  // Engine internals: components register in creation order.
  void Register(Component* c) {
    c->sceneSlot = components_.size();
    components_.push_back(c);
  }
  void Unregister(Component* c);
  size_t LiveComponentCount() const;
  size_t LiveRoutineCount() const;

  // Lifecycle calls for a component that has just become active or was just added.
  static void Activate(Component* c);
  static void Deactivate(Component* c);

 private:
  void DestroyNow(SceneObject* object);
  void CollectSubtree(SceneObject* object, std::vector<SceneObject*>& out);
  static inline Scene* current_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<Component*> components_;
  std::vector<SceneObject*> pendingObjects_;
  std::vector<Component*> pendingComponents_;
  struct Delayed {
    Ref<SceneObject> object;
    double due;
  };
  std::vector<Delayed> delayed_;
  bool hasNullSlots_ = false;
};

// Shorthands for the current scene.
void Destroy(SceneObject* object);
void Destroy(Component* component);

}  // namespace rw
