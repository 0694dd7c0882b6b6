// Places the active children of an element side by side, left to right.
#pragma once

#include <glm/vec4.hpp>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace rw {

class RectTransform;

class HorizontalLayoutGroup : public Component {
 public:
  enum class ChildAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
  };

  // Left, right, top, bottom, in canvas units.
  glm::vec4 padding{0.0f};
  float spacing = 0.0f;
  ChildAlignment childAlignment = ChildAlignment::UpperLeft;
  // Stretch the children's heights to the group's inner height.
  bool childControlHeight = false;
  bool reverseArrangement = false;

  void Reflect(Fields& f) override;

  // Positions the children inside a group rectangle of the given size; the layout pass calls it
  // before laying out the children.
  void Arrange(glm::vec2 groupSize);
  // Arranges the children now and lays out the group's subtree, without waiting for the frame.
  void ForceRebuild();
};

// Arranges every layout group at and below an element and lays the subtree out at once.
void ForceRebuildLayoutImmediate(RectTransform& rect);

}  // namespace rw

RW_ENUM_NAMES(rw::HorizontalLayoutGroup::ChildAlignment, "UpperLeft", "UpperCenter", "UpperRight",
              "MiddleLeft", "MiddleCenter", "MiddleRight", "LowerLeft", "LowerCenter",
              "LowerRight");
