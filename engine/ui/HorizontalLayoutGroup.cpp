// Row layout: children keep their widths, share spacing and padding, and sit by the alignment.
#include "engine/ui/HorizontalLayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/RectTransform.h"
#include "engine/core/Registry.h"
#include "engine/ui/UILayout.h"

namespace rw {

RW_REGISTER_COMPONENT(HorizontalLayoutGroup);

void HorizontalLayoutGroup::Reflect(Fields& f) {
  f("padding", padding);
  f("spacing", spacing);
  f("childAlignment", childAlignment);
  f("childControlHeight", childControlHeight);
  f("reverseArrangement", reverseArrangement);
}

void HorizontalLayoutGroup::Arrange(glm::vec2 groupSize) {
  std::vector<RectTransform*> kids;
  for (Transform* t : GetTransform().Children()) {
    if (!t->IsRect() || !t->Owner().ActiveSelf()) continue;
    kids.push_back(static_cast<RectTransform*>(t));
  }
  if (reverseArrangement) std::reverse(kids.begin(), kids.end());
  if (kids.empty()) return;

  const float innerW = groupSize.x - padding.x - padding.y;
  const float innerH = groupSize.y - padding.z - padding.w;
  float total = spacing * float(kids.size() - 1);
  // A child takes the room of its scaled width, so a growing child pushes its neighbours.
  auto footprint = [](const RectTransform* k) { return k->sizeDelta.x * std::fabs(k->LocalScale().x); };
  for (RectTransform* k : kids) total += footprint(k);

  const int a = static_cast<int>(childAlignment);
  const float hAlign = (a % 3) * 0.5f;  // 0 left, 0.5 centre, 1 right
  const float vAlign = (a / 3) * 0.5f;  // 0 top, 0.5 middle, 1 bottom
  float x = padding.x + (innerW - total) * hAlign;
  for (RectTransform* k : kids) {
    glm::vec2 size = k->sizeDelta;
    if (childControlHeight) size.y = innerH;
    const float y = padding.z + (innerH - size.y) * vAlign;  // from the top
    // Children are pinned to the group's top-left corner, as the layout inspector shows.
    k->anchorMin = k->anchorMax = glm::vec2(0.0f, 1.0f);
    k->sizeDelta = size;
    const float w = footprint(k);
    k->anchoredPosition = {x + w * k->pivot.x, -(y + size.y * (1.0f - k->pivot.y))};
    x += w + spacing;
  }
}

void HorizontalLayoutGroup::ForceRebuild() {
  if (RectTransform* rt = Owner().GetRectTransform()) ForceRebuildLayoutImmediate(*rt);
}

void ForceRebuildLayoutImmediate(RectTransform& rect) {
  UILayout::RebuildSubtree(rect);
}

}  // namespace rw
