// The table behind the quality levels.
#include "engine/render/Quality.h"

namespace rw {

QualitySettings SettingsFor(QualityLevel level) {
  QualitySettings s;
  switch (level) {
    case QualityLevel::Low:
      s = {0, ShadowMode::Blob, 0, 0, false, false, true, 1.5f, true};
      break;
    case QualityLevel::Medium:
      // No MSAA: where the driver can only round 2x up to 4x it costs a third of the frame.
      s = {0, ShadowMode::Map, 1024, 0, true, false, false};
      break;
    case QualityLevel::High:
      s = {4, ShadowMode::Map, 2048, 1, true, true, false};
      break;
    case QualityLevel::Ultra:
      s = {8, ShadowMode::Map, 4096, 2, true, true, false};
      break;
  }
  return s;
}

QualityLevel DefaultQualityLevel() {
#ifdef __EMSCRIPTEN__
  // A phone's browser, or a desktop one drawing with a software rasteriser, rarely holds
  // Medium's frame rate; stepping down from it costs the first seconds of play.
  return QualityLevel::Low;
#else
  return QualityLevel::Medium;
#endif
}

const char* QualityName(QualityLevel level) {
  switch (level) {
    case QualityLevel::Low:
      return "Low";
    case QualityLevel::Medium:
      return "Medium";
    case QualityLevel::High:
      return "High";
    case QualityLevel::Ultra:
      return "Ultra";
  }
  return "Unknown";
}

}  // namespace rw
