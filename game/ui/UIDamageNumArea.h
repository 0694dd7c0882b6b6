// Spawns damage numbers near scene positions; a jittered form varies the shown number.
#pragma once

#include <glm/vec3.hpp>

#include "engine/content/Content.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"

namespace rw::game {

class UIDamageNum;

class UIDamageNumArea : public Component {
 public:
  TemplateRef damageNumPrefab;

  void Reflect(Fields& f) override;

  // Null when there is no template or the copy carries no UIDamageNum.
  UIDamageNum* Add(int damage, const glm::vec3& worldPos, bool critical);
  // Shows damage varied by up to ± damage · jitter.
  UIDamageNum* Add(int damage, float jitter, const glm::vec3& worldPos, bool critical);

  // damage + round-half-even(damage · jitter · 2 · (r − 0.5)) for r in [0, 1], kept within int.
  static int Jittered(int damage, float jitter, float r);
};

}  // namespace rw::game
