// DataManager: creating the service from its resource and reaching the assets.
#include "game/data/DataManager.h"

#include "engine/content/ContentError.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"

namespace rw::game {

// Keeps one data service alive and hands out its assets. The static getters go through Instance(),
// which reuses the held component or builds one from the resource in the current scene, so the
// first call can throw. Reflect binds the four references that the getters later read.
RW_REGISTER_COMPONENT(DataManager);

void DataManager::Reflect(Fields& f) {
  f("prefabCategory", prefabCategory);
  f("globalData", globalData);
  f("playerData", playerData);
  f("qualityData", qualityData);
}

DataManager& DataManager::Instance() {
  if (!instance) {
    Scene* scene = Scene::Current();
    if (!scene) throw ContentError(kResourceName, "", "no scene to create the data manager in");
    SceneObject* copy = InstantiateResource(kResourceName, *scene);
    DataManager* manager = copy->GetComponent<DataManager>();
    if (!manager) {
      // Removes the useless copy before throwing. The held reference is still unset here, so the
      // next call tries again from the start.
      scene->DestroyImmediate(copy);
      throw ContentError(kResourceName, "", "the resource has no DataManager component");
    }
    copy->MarkSurviveLoad();
    instance.Reset(manager);
  }
  return *instance;
}

game::PrefabCategory* DataManager::PrefabCategory() {
  return Instance().prefabCategory.Get();
}
game::GlobalData* DataManager::GlobalData() {
  return Instance().globalData.Get();
}
game::PlayerData* DataManager::PlayerData() {
  return Instance().playerData.Get();
}
game::QualityData* DataManager::QualityData() {
  return Instance().qualityData.Get();
}

}  // namespace rw::game
