// Lazy look-ups of a tween component's target on its own object, repeated while it is absent.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace rw::game {

// Keeps a found component and looks again on every use while none is there, so a target added
// later is picked up and one destroyed is let go.
template <class T>
T* FindTarget(const Component& self, Ref<T>& cached) {
  if (!cached) cached.Reset(self.GetComponent<T>());
  return cached.Get();
}

}  // namespace rw::game
