// Keeps an interface element over a scene object, plus offsets in the scene and on the canvas.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"

namespace rw::game {

class UISceneAnchor : public Component {
 public:
  Ref<Transform> target;
  glm::vec3 sceneOffset{0.0f, 0.0f, 0.0f};
  glm::vec2 uiOffset{0.0f, 0.0f};

  void Reflect(Fields& f) override;
  // After Update, so the element follows where its target moved this frame.
  void LateUpdate() override;

  RectTransform* GetRectTransform();
  glm::vec2 UiPos() const { return uiPos; }

 private:
  glm::vec2 uiPos{0.0f, 0.0f};
  Ref<RectTransform> rectTransform;
};

}  // namespace rw::game
