// Layout-group hooks for the tween components, on the interface toolkit's row layout.
#include "game/tween/TweenLayout.h"

#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/HorizontalLayoutGroup.h"

namespace rw::game {

RectTransform* FindHorizontalLayoutRect(SceneObject& object) {
  Transform* parent = object.GetTransform().Parent();
  if (!parent || !parent->Owner().GetComponent<HorizontalLayoutGroup>()) return nullptr;
  return parent->Owner().GetRectTransform();
}

void RebuildLayoutNow(RectTransform& group) {
  ForceRebuildLayoutImmediate(group);
}

}  // namespace rw::game
