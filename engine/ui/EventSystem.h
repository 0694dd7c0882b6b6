// Pointer and navigation events for interface elements: hit testing, press, release, click
// counting, enter and exit.
#pragma once

#include <functional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerEvents.h"

namespace rw {

class RectTransform;
class UISystem;
struct UIElement;

class EventSystem {
 public:
  // A click counts as the next of a series when it lands this soon and this close (reference
  // pixels) after the previous click on the same element.
  static constexpr double kMultiClickTime = 0.3;
  static constexpr float kMultiClickDistance = 10.0f;

  explicit EventSystem(UISystem& ui);
  ~EventSystem();
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  // The event system of the running interface, or null.
  static EventSystem* Current() { return current_; }

  // Reads this frame's primary pointer from the input module and dispatches.
  void Process();

  // Pointer events at a point of the reference screen (pixels, y down), as a driver or a test
  // feeds them.
  void PointerDown(glm::vec2 screen);
  void PointerUp(glm::vec2 screen);
  void PointerMove(glm::vec2 screen);

  // A tap at the element's centre, taken by whatever a player's tap there would reach (down, up
  // and click in one go). True when the element itself took it; false when it is inactive, takes
  // no press, or lies hidden or covered (then what covers it takes the tap, as for a player).
  bool PressAt(RectTransform& rect);
  // Whether a tap at the element's centre would reach it.
  bool TapReaches(RectTransform& rect);
  // A tap at a point of the reference screen, through the hit test.
  void TapAt(glm::vec2 screen);

  // The element the submit button (gamepad A, Enter, Space) presses, as a tap at its centre;
  // set by the game, null for none.
  static inline std::function<RectTransform*()> submitTarget;

  // A navigation move for the selected element (the last one pressed).
  void SendMove(MoveDirection direction);
  SceneObject* Selected() const { return selected_.Get(); }
  void SetSelected(SceneObject* object) { selected_.Reset(object); }

  // The topmost element under a point that stops the pointer, or null.
  SceneObject* Raycast(glm::vec2 screen);

  // A reference-screen point in a rectangle's own space (canvas units, y up, origin at its
  // pivot), for elements on overlay canvases. False when the element is not on a canvas.
  static bool ScreenToLocalPoint(const RectTransform& rect, glm::vec2 screen, glm::vec2& local);
  // The centre of an element on the reference screen.
  static bool ScreenCenterOf(const RectTransform& rect, glm::vec2& screen);

  // Forgets hover, press and click state (scene loads).
  void Reset();

 private:
  void Press(SceneObject* hit, glm::vec2 screen);
  void Release(SceneObject* hit, glm::vec2 screen);
  void UpdateHover(SceneObject* hit, glm::vec2 screen);
  void Submit();
  SceneObject* HitTest(glm::vec2 screen) const;

  static inline EventSystem* current_ = nullptr;
  UISystem& ui_;
  PointerEventData data_;
  Ref<SceneObject> press_;       // took the press: receives up
  Ref<SceneObject> pressClick_;  // would take the click if released over it
  Ref<SceneObject> lastClick_;
  glm::vec2 lastClickPos_{0.0f};
  double lastClickTime_ = -1e9;
  int clickCount_ = 0;
  Ref<SceneObject> selected_;
  std::vector<Ref<SceneObject>> hovered_;
  std::vector<Ref<SceneObject>> hoverScratch_;
  glm::vec2 lastPointer_{0.0f};
  bool pointerSeen_ = false;
  bool pointerKnown_ = false;
};

// Every enabled handler of type H on one object.
template <class H>
void HandlersOn(const SceneObject& object, std::vector<H*>& out) {
  for (auto& c : object.Components()) {
    if (SceneObject::IsComponentDead(c.get()) || !c->IsActiveAndEnabled()) continue;
    if (auto* h = dynamic_cast<H*>(c.get())) out.push_back(h);
  }
}

template <class H>
bool HasHandler(const SceneObject& object) {
  for (auto& c : object.Components()) {
    if (SceneObject::IsComponentDead(c.get()) || !c->IsActiveAndEnabled()) continue;
    if (dynamic_cast<H*>(c.get())) return true;
  }
  return false;
}

// The nearest object at or above `from` with an enabled handler of type H; null when there is
// none, or when a canvas group has switched that object's events off.
template <class H>
SceneObject* FindHandlerObject(SceneObject* from) {
  for (SceneObject* o = from; o;) {
    if (HasHandler<H>(*o)) return GroupStateOf(*o).interactable ? o : nullptr;
    Transform* parent = o->GetTransform().Parent();
    o = parent ? &parent->Owner() : nullptr;
  }
  return nullptr;
}

}  // namespace rw
