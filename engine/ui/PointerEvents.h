// Pointer and navigation events and the handler interfaces interface components implement.
#pragma once

#include <glm/vec2.hpp>

namespace rw {

class SceneObject;

struct PointerEventData {
  // Reference-screen pixels (1080 x 1920, origin top-left, y down).
  glm::vec2 position{0.0f};
  glm::vec2 pressPosition{0.0f};
  // 1 for a single click, 2 for the second of a quick pair, 3 for a third, ...
  int clickCount = 0;
  // Unscaled seconds of the last click.
  double clickTime = 0;
  // The element the event went to, and the one that took the press.
  SceneObject* target = nullptr;
  SceneObject* pointerPress = nullptr;
};

enum class MoveDirection { Left, Up, Right, Down, None };

struct AxisEventData {
  MoveDirection moveDir = MoveDirection::None;
  glm::vec2 moveVector{0.0f};
  SceneObject* target = nullptr;
};

// A component receives an event kind by deriving from its handler. The event system delivers to
// the topmost element under the pointer, or the nearest of its parents that handles the kind.
class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
// Navigation (arrow keys, d-pad) sent to the selected element.
class IMoveHandler {
 public:
  virtual ~IMoveHandler() = default;
  virtual void OnMove(AxisEventData& e) = 0;
};

}  // namespace rw
