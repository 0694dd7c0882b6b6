// Finding and rebuilding the horizontal layout group that holds a tweened interface element.
#pragma once

namespace rw {
class RectTransform;
class SceneObject;
}  // namespace rw

namespace rw::game {

// The rectangle of a horizontal layout group on the object's parent, or null.
RectTransform* FindHorizontalLayoutRect(SceneObject& object);
// Lays the group's children out again at once, so neighbours follow a size change this step.
void RebuildLayoutNow(RectTransform& group);

}  // namespace rw::game
