// A touch area that shows a ring where it is pressed, with a haptic pattern.
#pragma once

#include <cstdint>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/PointerEvents.h"
#include "game/ui/UIClickCircle.h"

namespace rw::game {

class UIClickCircleArea : public Component, public IPointerDownHandler {
 public:
  Ref<UIClickCircle> clickCircle;
  int32_t hapticType = 0;  // Selection

  void Reflect(Fields& f) override;
  void Start() override;
  void OnPointerDown(PointerEventData& e) override;

 private:
  Ref<RectTransform> rectTransform;
};

}  // namespace rw::game
