// A damage number thrown from near a hit point in a random direction, slowed by drag.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/UIText.h"

namespace rw::game {

class UIDamageNum : public Component {
 public:
  static constexpr Color kCriticalColor{1.0f, 0.75f, 0.15f, 1.0f};

  Ref<UIText> text;
  // Least and greatest distance from the hit point, in canvas units.
  glm::vec2 radius{0.0f, 0.0f};
  // Least and greatest initial speed, canvas units per second.
  glm::vec2 emitSpeed{0.0f, 0.0f};
  float drag = 0.0f;

  void Reflect(Fields& f) override;
  void Update() override;

  void Set(int damage, const glm::vec3& worldPos, bool critical);

  glm::vec2 UiPos() const { return uiPos; }
  glm::vec2 CurSpeedEmit() const { return curSpeedEmit; }

  // A direction drawn uniformly: a random point inside the unit circle, made unit length.
  static glm::vec2 RandomDirection();

 private:
  Ref<RectTransform> rectTransform;
  glm::vec2 uiPos{0.0f, 0.0f};
  glm::vec2 curSpeedEmit{0.0f, 0.0f};
};

}  // namespace rw::game
