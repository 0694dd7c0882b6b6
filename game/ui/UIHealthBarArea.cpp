// UIHealthBarArea: copying the bar's template and pointing its anchor at the target.
#include "game/ui/UIHealthBarArea.h"

#include "engine/content/SceneLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "game/ui/UIHealthBarHUD.h"
#include "game/ui/UISceneAnchor.h"

namespace rw::game {

// Makes a health bar for a target: copies the template under this transform, checks that the copy
// has both needed components, then aims its anchor at the target and returns the bar for the
// caller to drive. The early exits log the reason and give null.
RW_REGISTER_COMPONENT(UIHealthBarArea);

void UIHealthBarArea::Reflect(Fields& f) {
  f("healthBarPrefab", healthBarPrefab);
}

UIHealthBarHUD* UIHealthBarArea::AddHealthBar(Transform* target, const glm::vec3& offset) {
  if (!healthBarPrefab) {
    log::warn("UIHealthBarArea on \"{}\": no healthBarPrefab", Owner().Name());
    return nullptr;
  }
  SceneObject* copy = nullptr;
  try {
    copy = Instantiate(healthBarPrefab, &GetTransform(), GetScene());
  } catch (const ContentError& e) {
    log::error("UIHealthBarArea on \"{}\": {}", Owner().Name(), e.what());
    return nullptr;
  }
  UISceneAnchor* anchor = copy->GetComponent<UISceneAnchor>();
  UIHealthBarHUD* bar = copy->GetComponent<UIHealthBarHUD>();
  if (!anchor || !bar) {
    log::error(
        "UIHealthBarArea on \"{}\": the template {} needs a UIHealthBarHUD and a UISceneAnchor on "
        "its root",
        Owner().Name(), healthBarPrefab.path);
    // The components can only be checked on the live copy, so one lacking either must be taken out
    // of the scene again.
    GetScene().Destroy(copy);
    return nullptr;
  }
  anchor->target.Reset(target);
  anchor->sceneOffset = offset;
  return bar;
}

}  // namespace rw::game
