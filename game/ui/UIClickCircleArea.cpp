// Moves the ring to the press point and replays it.
#include "game/ui/UIClickCircleArea.h"

#include "engine/core/Registry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UILayout.h"
#include "game/ui/UIButton.h"

namespace rw::game {

RW_REGISTER_COMPONENT(UIClickCircleArea);

void UIClickCircleArea::Reflect(Fields& f) {
  f("clickCircle", clickCircle);
  f("hapticType", hapticType);
}

void UIClickCircleArea::Start() {
  rectTransform.Reset(Owner().GetRectTransform());
}

void UIClickCircleArea::OnPointerDown(PointerEventData& e) {
  // Pressed before its first frame: look the rectangle up now.
  if (!rectTransform) rectTransform.Reset(Owner().GetRectTransform());
  RectTransform* area = rectTransform.Get();
  glm::vec2 local(0.0f);
  if (area) EventSystem::ScreenToLocalPoint(*area, e.position, local);
  if (UIClickCircle* circle = clickCircle.Get()) {
    if (RectTransform* ring = circle->Owner().GetRectTransform()) {
      // Interface elements are placed through their anchored position; the layout derives the
      // local position from it.
      SetLocalPoint(*ring, local);
    } else {
      circle->GetTransform().SetLocalPosition({local.x, local.y, 0.0f});
    }
    circle->Show();
  }
  UIButton::PlayHaptic(hapticType);
}

}  // namespace rw::game
