// Canvas groups and how they combine down the hierarchy.
#include "engine/ui/CanvasGroup.h"

#include <vector>

#include "engine/core/Registry.h"

namespace rw {

RW_REGISTER_COMPONENT(CanvasGroup);

void CanvasGroup::Reflect(Fields& f) {
  f("alpha", alpha);
  f("blocksRaycasts", blocksRaycasts);
  f("interactable", interactable);
  f("ignoreParentGroups", ignoreParentGroups);
}

GroupState ApplyGroup(const GroupState& inherited, const SceneObject& object) {
  GroupState s = inherited;
  for (auto& c : object.Components()) {
    auto* g = dynamic_cast<CanvasGroup*>(c.get());
    if (!g || !g->Enabled() || SceneObject::IsComponentDead(g)) continue;
    // Drops what was gathered so far, but this group's own values below still apply. With an
    // inherited alpha of 0.5 and a group alpha of 0.8, the result is 0.4 normally and 0.8 when
    // parents are ignored.
    if (g->ignoreParentGroups) s = GroupState{};
    s.alpha *= g->alpha;
    s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
    s.interactable = s.interactable && g->interactable;
  }
  return s;
}

GroupState GroupStateOf(const SceneObject& object) {
  // Parent links run upwards but the fold must start at the root, so that ignoreParentGroups can
  // discard its ancestors' state.
  std::vector<const SceneObject*> chain;
  for (const Transform* t = &object.GetTransform(); t; t = t->Parent())
    chain.push_back(&t->Owner());
  GroupState s;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) s = ApplyGroup(s, **it);
  return s;
}

}  // namespace rw
