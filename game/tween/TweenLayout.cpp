// Layout-group hooks for the tween components.
#include "game/tween/TweenLayout.h"

#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"

namespace rw::game {

// The interface toolkit's horizontal layout group is not in the engine yet; until it is, no
// parent is recognised as one, so a tweened element simply has no group to rebuild.
RectTransform* FindHorizontalLayoutRect(SceneObject& object) {
  (void)object;
  return nullptr;
}

void RebuildLayoutNow(RectTransform& group) {
  (void)group;
}

}  // namespace rw::game
