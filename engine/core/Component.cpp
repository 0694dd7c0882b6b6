// Component enable state and routine ownership.
#include "engine/core/Component.h"

#include <algorithm>

#include "engine/core/Scene.h"

namespace rw {

// Sends OnEnable and OnDisable as the flag changes, and runs the routines a component owns.
// StartRoutine runs a routine to its first wait and stores it only if unfinished; StepRoutines
// then resumes the stored ones. While stepping_ is set, new routines go to a side list and a stop
// only marks, so routines_ keeps its elements in place during the loop.
Component::~Component() { StopAllRoutines(); }

void Component::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (!owner_ || destroyRequested || !owner_->ActiveInHierarchy()) return;
  if (enabled) {
    Scene::Activate(this);
  } else if (enableCalled) {
    // Cleared before the call, so a handler that switches the component again sees this pair as
    // closed.
    enableCalled = false;
    OnDisable();
  }
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && owner_ && owner_->ActiveInHierarchy();
}

void Component::StartRoutine(Routine routine) {
  if (!routine.Valid() || routine.Begin()) return;
  if (stepping_) {
    startedWhileStepping_.push_back(std::move(routine));
  } else {
    routines_.push_back(std::move(routine));
  }
}

void Component::StopAllRoutines() {
  if (stepping_) {
    // The routine running now may be among them: it stops at its next wait.
    for (auto& r : routines_) r.Kill();
    for (auto& r : startedWhileStepping_) r.Kill();
    return;
  }
  routines_.clear();
  startedWhileStepping_.clear();
}

void Component::StepRoutines() {
  if (routines_.empty()) return;
  stepping_ = true;
  for (size_t i = 0; i < routines_.size(); ++i) {
    if (routines_[i].Killed()) continue;
    if (routines_[i].Step()) routines_[i].Kill();
  }
  stepping_ = false;
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](const Routine& r) { return r.Killed() || r.Done(); }),
                  routines_.end());
  // Routines begun during the loop join only now, so their first Step comes with a later call.
  for (auto& r : startedWhileStepping_) {
    if (!r.Killed()) routines_.push_back(std::move(r));
  }
  startedWhileStepping_.clear();
}

}  // namespace rw
