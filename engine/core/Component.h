// The base of every behaviour: lifecycle calls, typed look-ups, routines and authored fields.
#pragma once

#include <coroutine>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"

namespace rw {

class Fields;
class Methods;
class Collider;
class Scene;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  SceneObject& Owner() const { return *owner_; }
  Transform& GetTransform() const { return owner_->GetTransform(); }
  Scene& GetScene() const { return owner_->GetScene(); }
  // The registered type name, as written in content.
  const std::string& TypeName() const { return typeName_; }

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, and its object active in the hierarchy.
  bool IsActiveAndEnabled() const;

  // Lifecycle, called by the engine.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Authored fields (loading, templates, error messages) and callable methods (scene events).
  virtual void Reflect(Fields& /*f*/) {}
  virtual void ReflectMethods(Methods& /*m*/) {}

  template <class T>
  T* GetComponent() const {
    return owner_->GetComponent<T>();
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    return owner_->GetComponentInParent<T>();
  }

  // Timed routines: owned by this component, resumed once per frame after Update.
  void StartRoutine(Routine routine);
  void StopAllRoutines();
  bool HasRoutines() const { return !routines_.empty() || !startedWhileStepping_.empty(); }
  size_t RoutineCount() const { return routines_.size() + startedWhileStepping_.size(); }
  // Resumes every routine whose wait is over. Called by the frame loop.
  void StepRoutines();

  // Engine bookkeeping.
  void SetOwner(SceneObject* o) { owner_ = o; }
  void SetTypeName(std::string n) { typeName_ = std::move(n); }
  void SetEnabledSilently(bool e) { enabled_ = e; }
  bool awoken = false;
  bool started = false;
  bool enableCalled = false;  // OnEnable delivered without a matching OnDisable
  bool destroyRequested = false;
  long long createdFrame = 0;
  size_t sceneSlot = static_cast<size_t>(-1);

 private:
  SceneObject* owner_ = nullptr;
  std::string typeName_;
  bool enabled_ = true;
  std::vector<Routine> routines_;
  std::vector<Routine> startedWhileStepping_;
  bool stepping_ = false;
};

}  // namespace rw
