// The transform of an interface element: anchors, pivot, anchored position and size.
#pragma once

#include "engine/core/Transform.h"

namespace rw {

class RectTransform : public Transform {
 public:
  using Transform::Transform;
  bool IsRect() const override { return true; }

  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0, 0};
  glm::vec2 sizeDelta{100, 100};

  // The rectangle in the parent's space, given the parent's rectangle (y up, canvas units).
  Rect ComputeRect(const Rect& parentRect) const;
  // The size once laid out inside a parent rectangle.
  glm::vec2 SizeIn(const Rect& parentRect) const { return ComputeRect(parentRect).size; }

  // Edge offsets from the anchors, as the layout inspector shows them.
  glm::vec2 OffsetMin() const { return anchoredPosition - sizeDelta * pivot; }
  glm::vec2 OffsetMax() const { return anchoredPosition + sizeDelta * (glm::vec2(1) - pivot); }
  void SetOffsetMin(const glm::vec2& v);
  void SetOffsetMax(const glm::vec2& v);

  // The rectangle after layout, in canvas units; the canvas keeps it current.
  Rect worldRect{};
};

}  // namespace rw
