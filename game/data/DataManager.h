// The data service: one copy of the "SYS Data Manager" resource, kept across scene loads, that
// hands out the shared data assets.
#pragma once

#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "game/data/GlobalData.h"
#include "game/data/PlayerData.h"
#include "game/data/PrefabCategory.h"
#include "game/data/QualityData.h"

namespace rw::game {

class DataManager : public Component {
 public:
  static constexpr const char* kResourceName = "SYS Data Manager";

  DataRef<game::PrefabCategory> prefabCategory;
  DataRef<game::GlobalData> globalData;
  DataRef<game::PlayerData> playerData;
  // The quality levels the settings page applies.
  DataRef<game::QualityData> qualityData;

  void Reflect(Fields& f) override;

  // Created from the resource on first use (or once the previous copy was destroyed). Throws
  // ContentError when the resource is missing or broken.
  static DataManager& Instance();
  // Each goes through Instance. Null only when the resource leaves the reference unset.
  static game::PrefabCategory* PrefabCategory();
  static game::GlobalData* GlobalData();
  static game::PlayerData* PlayerData();
  static game::QualityData* QualityData();

 private:
  static inline Ref<DataManager> instance;
};

}  // namespace rw::game
