// The post-processing volume component.
#include "engine/render/PostProcessVolume.h"

#include <algorithm>

#include "engine/core/Registry.h"
#include "engine/render/ActiveList.h"
#include "engine/render/RenderFields.h"

namespace rw {

// Keeps enabled volumes in a shared list and folds their profiles into one, starting from neutral
// and going up by priority, so a higher volume at full weight overrides lower ones in the effects
// it switches on.
RW_REGISTER_COMPONENT(PostProcessVolume);

void PostProcessVolume::Reflect(Fields& f) {
  f("profile", profile);
  f("weight", weight);
  f("priority", priority);
  // Loading writes the field directly, past the setter's clamp to 0..1.
  if (f.Reading()) SetWeight(weight);
}

void PostProcessVolume::OnEnable() {
  ActiveList<PostProcessVolume>::Add(this);
}
void PostProcessVolume::OnDisable() {
  ActiveList<PostProcessVolume>::Remove(this);
}

PostProfile PostProcessVolume::Blended() {
  PostProfile out = PostProfile::Neutral();
  auto& all = ActiveList<PostProcessVolume>::Items();
  // Few volumes: pick the next lowest priority each round instead of sorting a copy.
  float last = -1e30f;
  size_t applied = 0;
  while (applied < all.size()) {
    const PostProcessVolume* next = nullptr;
    // Finds the lowest priority above the last one done: 5, 0, 5 gives 0 first, then both fives in
    // list order.
    for (const PostProcessVolume* v : all)
      if (v->priority > last && (!next || v->priority < next->priority)) next = v;
    if (!next) break;
    for (const PostProcessVolume* v : all)
      if (v->priority == next->priority) {
        if (v->profile) out = BlendProfile(out, *v->profile, v->weight);
        ++applied;
      }
    last = next->priority;
  }
  return out;
}

}  // namespace rw
