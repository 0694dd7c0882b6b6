// UIHudArea: choosing the marker's template, placing the copy on the canvas and starting it.
#include "game/ui/UIHudArea.h"

#include "engine/content/SceneLoader.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "game/ui/UIGame.h"
#include "game/ui/UIHudItem.h"

namespace rw::game {

// Turns a value and a scene point into a running marker: Add picks the template for the type,
// converts the point to canvas coordinates, copies the template under this object, then sets the
// number and the place and starts it. The template and the game screen are checked before anything
// is created, and a failed check logs and returns null.
RW_REGISTER_COMPONENT(UIHudArea);

void UIHudArea::PrefabInfo::Reflect(Fields& f) {
  f("type", type)("prefab", prefab);
}

void UIHudArea::Reflect(Fields& f) {
  f("prefabInfos", prefabInfos);
}

const TemplateRef* UIHudArea::PrefabOf(Type type) const {
  for (const PrefabInfo& info : prefabInfos) {
    // The first entry for the type decides: if its prefab is unset the result is null, even when a
    // later entry of the same type has one.
    if (info.type == type) return info.prefab ? &info.prefab : nullptr;
  }
  return nullptr;
}

UIHudItem* UIHudArea::Add(int value, glm::vec2 worldPos, Type type) {
  const TemplateRef* prefab = PrefabOf(type);
  if (!prefab) {
    log::warn("UIHudArea on \"{}\": no marker template for type {}", Owner().Name(),
              static_cast<int>(type));
    return nullptr;
  }
  UIGame* game = UIGame::instance.Get();
  if (!game) {
    log::warn("UIHudArea on \"{}\": no game screen to place a marker on", Owner().Name());
    return nullptr;
  }
  const glm::vec2 pos = game->WorldToCanvas({worldPos.x, worldPos.y, 0.0f});
  SceneObject* copy = nullptr;
  try {
    copy = Instantiate(*prefab, &GetTransform(), GetScene());
  } catch (const ContentError& e) {
    log::error("UIHudArea on \"{}\": {}", Owner().Name(), e.what());
    return nullptr;
  }
  UIHudItem* item = copy->GetComponent<UIHudItem>();
  if (!item) {
    log::error("UIHudArea on \"{}\": the marker template {} carries no UIHudItem", Owner().Name(),
               prefab->path);
    // The copy is already in the scene, so returning without this would leave it there with
    // nothing to end it.
    GetScene().Destroy(copy);
    return nullptr;
  }
  item->SetPoint(value);
  if (RectTransform* rect = copy->GetRectTransform()) {
    rect->anchoredPosition = pos;
  } else {
    copy->GetTransform().SetLocalPosition({pos.x, pos.y, 0.0f});
  }
  // Comes last, so the text and the position are set before the sound and the animation start.
  item->In();
  return item;
}

}  // namespace rw::game
