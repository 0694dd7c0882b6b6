// Transparency and input switches for a whole interface subtree.
#pragma once

#include "engine/content/Fields.h"
#include "engine/core/Component.h"

namespace rw {

class CanvasGroup : public Component {
 public:
  // Multiplies into every colour drawn below; at 0 the subtree also takes no pointer events.
  float alpha = 1.0f;
  // Off: pointer events pass through the subtree to whatever lies behind it.
  bool blocksRaycasts = true;
  // Off: the subtree still stops the pointer, but its handlers receive nothing.
  bool interactable = true;
  // On: groups above this one do not apply to its subtree.
  bool ignoreParentGroups = false;

  void Reflect(Fields& f) override;

  float Alpha() const { return alpha; }
  void SetAlpha(float a) { alpha = a; }
};

// The combined effect of the groups above and on an object.
struct GroupState {
  float alpha = 1.0f;
  bool blocksRaycasts = true;
  bool interactable = true;
  // Whether pointer events can reach the object at all.
  bool Reachable() const { return blocksRaycasts && alpha > 0.0f; }
};
GroupState GroupStateOf(const SceneObject& object);
// Folds one object's own group into the state inherited from its parents.
GroupState ApplyGroup(const GroupState& inherited, const SceneObject& object);

}  // namespace rw
