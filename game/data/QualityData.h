// Graphics quality levels, each with its post-processing profile, applied to the engine and the
// scene's camera manager.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/render/PostProfile.h"

namespace rw::game {

class QualityData {
 public:
  enum class QualityLevelType : int32_t { Low = 0, Medium = 1, High = 2, Ultra = 3 };

  struct QualityInfo {
    QualityLevelType level = QualityLevelType::Low;
    std::shared_ptr<PostProfile> profile;
    void Reflect(Fields& f);
  };

  std::vector<QualityInfo> qualityInfos;

  void Reflect(Fields& f);

  QualityLevelType QualityLevel() const { return qualityLevel; }
  // Stores the level, sets the engine's quality index and, when the scene has a camera manager,
  // the profile of its post-processing volume.
  void SetQualityLevel(QualityLevelType value);
  // Applies the first entry whose level is named exactly `quality` ("Low" ... "Ultra"); an
  // unknown name changes nothing.
  void SetQuality(std::string_view quality);

 private:
  QualityLevelType qualityLevel = QualityLevelType::Low;
};

}  // namespace rw::game

RW_ENUM_NAMES(rw::game::QualityData::QualityLevelType, "Low", "Medium", "High", "Ultra");
