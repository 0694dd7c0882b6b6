// The layout pass: every canvas's rectangles placed inside their parents, in draw order.
#pragma once

#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/core/Math.h"
#include "engine/ui/CanvasGroup.h"

namespace rw {

class Canvas;
class RectTransform;
class Scene;

// One laid-out interface element.
struct UIElement {
  RectTransform* rect = nullptr;
  Canvas* canvas = nullptr;
  // Element space (canvas units, y up, origin at the pivot) to canvas space (origin at the
  // canvas's lower left for overlays, at the root's pivot for world canvases).
  glm::mat4 toCanvas{1.0f};
  // The rectangle in element space: min = -size * pivot.
  Rect local;
  GroupState group;
};

class UILayout {
 public:
  // Lays out every canvas of the scene. Elements come in draw order: world canvases first,
  // then overlays by sorting order; inside a canvas, parents before children, siblings in order.
  static void Run(Scene& scene, std::vector<UIElement>& out);
  // The canvases that start a hierarchy, in draw order.
  static void RootCanvases(Scene& scene, std::vector<Canvas*>& out);
  // Places one element by walking down from its canvas; false when no canvas holds it.
  static bool Resolve(const RectTransform& rect, UIElement& out);
  // Arranges the layout groups at and below an element and lays its subtree out now.
  static void RebuildSubtree(RectTransform& rect);
  // The axis-aligned bounds of an element in canvas space.
  static Rect Bounds(const UIElement& e);
  // A point of element space in canvas space, and back.
  static glm::vec2 ToCanvas(const UIElement& e, glm::vec2 local);
  static glm::vec2 ToLocal(const UIElement& e, glm::vec2 canvasPoint);
};

// Moves an element so that its pivot lands on a point of its parent's space (canvas units from
// the parent's pivot), as writing its local position would: the anchored position follows.
void SetLocalPoint(RectTransform& rect, glm::vec2 point);

}  // namespace rw
