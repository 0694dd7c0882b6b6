// Lets a routine wait for a tween: `co_await WaitFor(tween);` resumes once it completes or dies.
#pragma once

#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"

namespace rw {

inline WaitAwaiter WaitFor(Tween tween) {
  return WaitUntil([tween] { return !tween.IsActive(); });
}

}  // namespace rw
