// Creates HUD health bars over scene objects from one template.
#pragma once

#include <glm/vec3.hpp>

#include "engine/content/Content.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"

namespace rw::game {

class UIHealthBarHUD;

class UIHealthBarArea : public Component {
 public:
  TemplateRef healthBarPrefab;

  void Reflect(Fields& f) override;

  // A new bar following `target` raised by `offset`; null when the template is missing or its
  // copy lacks the bar or the anchor. The caller owns the bar's end.
  UIHealthBarHUD* AddHealthBar(Transform* target, const glm::vec3& offset);
};

}  // namespace rw::game
