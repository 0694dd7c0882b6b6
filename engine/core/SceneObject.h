// A node of the scene: name, tag, layer, active flag, a transform and the components it owns.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace rw {

// Declares a scene node that owns one transform and a list of components, with typed searches over
// them. The lookups use dynamic_cast, so asking for a base class also finds derived components,
// and they skip those marked for destruction that are still in the list. Searches through the tree
// follow the transforms' child and parent links and come back to the object through Owner(). The
// scene is held by raw pointer and used when components are destroyed, so it must outlive the
// object.
class Component;
class Scene;

class SceneObject : public Object {
 public:
  SceneObject(Scene* scene, std::string name, bool rect = false);
  ~SceneObject() override;

  const std::string& Name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int Layer() const { return layer_; }
  void SetLayer(int layer);

  Transform& GetTransform() const { return *transform_; }
  // Null unless the object is an interface element.
  class RectTransform* GetRectTransform() const;
  Scene& GetScene() const { return *scene_; }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);

  // Kept when a scene load replaces the others (and its children with it).
  bool SurvivesLoad() const;
  void MarkSurviveLoad() { surviveLoad_ = true; }
  bool DestroyRequested() const { return destroyRequested_; }

  // Adds a component and, if the object is active, runs its Awake and OnEnable now.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    // On an active object the lifecycle calls run in here, so values set through the returned
    // pointer come too late for them. What they need has to go in as constructor arguments.
    Attach(std::move(c), /*runLifecycle=*/true);
    return raw;
  }
  Component* Attach(std::unique_ptr<Component> c, bool runLifecycle);

  // Includes components already marked for destruction, so code that walks the list directly has
  // to check for them.
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_) {
      // The first live match in the order of attachment wins.
      if (auto* t = dynamic_cast<T*>(c.get()); t && !IsComponentDead(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !IsComponentDead(c.get())) out.push_back(t);
    }
    return out;
  }
  // Depth first, self included.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    // An inactive object ends the search for its whole subtree, as nothing below it can be active
    // in the hierarchy.
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->Children()) {
      if (auto* t = child->Owner().GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    // Appends without clearing, so one vector can gather results from several calls. An object's
    // own components come before those of its children.
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (Transform* child : transform_->Children()) {
      child->Owner().GetComponentsInChildren<T>(out, includeInactive);
    }
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren<T>(out, includeInactive);
    return out;
  }
  // Self first, then up the parents.
  template <class T>
  T* GetComponentInParent() const {
    // Takes no account of the active state: a component on an inactive parent is found too.
    for (const Transform* t = transform_.get(); t; t = t->Parent()) {
      if (auto* c = t->Owner().GetComponent<T>()) return c;
    }
    return nullptr;
  }

  // Engine internals.
  void PropagateActive(bool wasActiveInHierarchy);
  // Only sets the flag. Nothing is freed here, and the components keep their own separate flags.
  void MarkDestroyRequested() { destroyRequested_ = true; }
  static bool IsComponentDead(const Component* c);
  void RemoveDeadComponents();

 private:
  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  // This object's own switch; whether it is really active also depends on the objects above it.
  bool activeSelf_ = true;
  bool surviveLoad_ = false;
  bool destroyRequested_ = false;
  // Stays at one address for the object's whole life, so that other transforms can link to it by
  // raw pointer.
  std::unique_ptr<Transform> transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace rw
