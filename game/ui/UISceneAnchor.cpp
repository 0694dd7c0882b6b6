// UISceneAnchor: the target's world position on the canvas, every frame while it exists.
#include "game/ui/UISceneAnchor.h"

#include "engine/core/Registry.h"
#include "game/ui/UIGame.h"

namespace rw::game {

RW_REGISTER_COMPONENT(UISceneAnchor);

void UISceneAnchor::Reflect(Fields& f) {
  f("target", target)("sceneOffset", sceneOffset)("uiOffset", uiOffset);
}

RectTransform* UISceneAnchor::GetRectTransform() {
  if (!rectTransform) rectTransform.Reset(Owner().GetRectTransform());
  return rectTransform.Get();
}

void UISceneAnchor::LateUpdate() {
  Transform* t = target.Get();
  const UIGame* game = UIGame::instance.Get();
  if (!t || !game) return;
  uiPos = game->WorldToCanvas(t->Position() + sceneOffset) + uiOffset;
  if (RectTransform* rect = GetRectTransform()) rect->anchoredPosition = uiPos;
}

}  // namespace rw::game
