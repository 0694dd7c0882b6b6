// UIDamageNum: the random start around the hit, the thrown velocity and its exponential decay.
#include "game/ui/UIDamageNum.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "game/ui/UIGame.h"
#include "game/utils/VectorUtils.h"

namespace rw::game {

RW_REGISTER_COMPONENT(UIDamageNum);

void UIDamageNum::Reflect(Fields& f) {
  f("text", text)("radius", radius)("emitSpeed", emitSpeed)("drag", drag);
}

glm::vec2 UIDamageNum::RandomDirection() {
  // The centre itself has no direction, so it is drawn again.
  for (;;) {
    const glm::vec2 p{Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)};
    const float d2 = glm::dot(p, p);
    if (d2 > 1e-12f && d2 <= 1.0f) return p / std::sqrt(d2);
  }
}

void UIDamageNum::Set(int damage, const glm::vec3& worldPos, bool critical) {
  if (UIText* t = text.Get()) t->SetText(std::to_string(damage));
  // Without a game screen the hit maps to the canvas centre.
  const UIGame* game = UIGame::instance.Get();
  const glm::vec2 hit = game ? game->WorldToCanvas(worldPos) : glm::vec2(0.0f);
  const glm::vec2 d1 = RandomDirection();
  uiPos = hit + d1 * VectorUtils::Random(radius);
  const glm::vec2 d2 = RandomDirection();
  curSpeedEmit = d2 * VectorUtils::Random(emitSpeed);
  rectTransform.Reset(Owner().GetRectTransform());
  if (RectTransform* rect = rectTransform.Get()) rect->anchoredPosition = uiPos;
  if (critical) {
    if (UIText* t = text.Get()) t->SetColor(kCriticalColor);
  }
}

void UIDamageNum::Update() {
  const float dt = Time::DeltaTime();
  const float k = std::clamp(drag * dt, 0.0f, 1.0f);
  curSpeedEmit += (glm::vec2(0.0f) - curSpeedEmit) * k;
  uiPos += curSpeedEmit * dt;
  if (RectTransform* rect = rectTransform.Get()) rect->anchoredPosition = uiPos;
}

}  // namespace rw::game
