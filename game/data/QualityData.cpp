// QualityData: choosing a quality level by value or by name.
#include "game/data/QualityData.h"

#include "engine/render/PostProcessVolume.h"
#include "engine/render/RenderFields.h"
#include "engine/render/RenderSystem.h"
#include "game/services/CameraManager.h"

namespace rw::game {

void QualityData::QualityInfo::Reflect(Fields& f) {
  f("level", level);
  f("profile", profile);
}

void QualityData::Reflect(Fields& f) {
  f("qualityInfos", qualityInfos);
}

void QualityData::SetQualityLevel(QualityLevelType value) {
  qualityLevel = value;
  rw::SetQualityLevel(static_cast<rw::QualityLevel>(value));
  CameraManager* cameras = CameraManager::instance.Get();
  if (!cameras) return;
  const auto index = static_cast<size_t>(value);
  PostProcessVolume* volume = cameras->postProcessVolume.Get();
  // A list without the level's entry leaves the volume's profile as it is.
  if (volume && index < qualityInfos.size()) volume->SetProfile(qualityInfos[index].profile);
}

void QualityData::SetQuality(std::string_view quality) {
  const auto& names = EnumNames<QualityLevelType>::names;
  for (const QualityInfo& info : qualityInfos) {
    const auto i = static_cast<size_t>(info.level);
    if (i < std::size(names) && quality == names[i]) {
      SetQualityLevel(info.level);
      return;
    }
  }
}

}  // namespace rw::game
