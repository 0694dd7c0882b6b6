// Profile blending.
#include "engine/render/PostProfile.h"

#include <algorithm>

#include <glm/common.hpp>

namespace rw {

// Mixes each effect linearly and on its own, so a result can serve as the base of the next call
// and profiles stack. Exposure 2 at weight 0.25 over neutral gives 0.5, and 4 at weight 0.5 over
// that gives 2.25.
PostProfile BlendProfile(const PostProfile& base, const PostProfile& p, float weight) {
  float w = std::clamp(weight, 0.0f, 1.0f);
  PostProfile out = base;
  // Leaves before the switches below, so a weight of 0 turns no effect on.
  if (w <= 0.0f) return out;
  if (p.colorGrading) {
    // Effects the base does not have start from their neutral values.
    PostProfile from = base.colorGrading ? base : PostProfile::Neutral();
    out.colorGrading = true;
    out.postExposure = glm::mix(from.postExposure, p.postExposure, w);
    out.contrast = glm::mix(from.contrast, p.contrast, w);
    out.saturation = glm::mix(from.saturation, p.saturation, w);
    out.colorFilter = glm::mix(from.colorFilter, p.colorFilter, w);
  }
  if (p.vignette) {
    PostProfile from = base.vignette ? base : PostProfile::Neutral();
    out.vignette = true;
    out.vignetteIntensity = glm::mix(from.vignetteIntensity, p.vignetteIntensity, w);
    out.vignetteSmoothness = glm::mix(from.vignetteSmoothness, p.vignetteSmoothness, w);
    out.vignetteColor = glm::mix(from.vignetteColor, p.vignetteColor, w);
  }
  if (p.bloom) {
    PostProfile from = base.bloom ? base : PostProfile::Neutral();
    // The threshold holds at once while the intensity fades in; mixed from the neutral 0.9, a
    // threshold of 1.1 at half weight would come out as 1.0.
    if (!base.bloom) from.bloomThreshold = p.bloomThreshold;
    out.bloom = true;
    out.bloomIntensity = glm::mix(from.bloomIntensity, p.bloomIntensity, w);
    out.bloomThreshold = glm::mix(from.bloomThreshold, p.bloomThreshold, w);
    out.bloomTint = glm::mix(from.bloomTint, p.bloomTint, w);
  }
  return out;
}

}  // namespace rw
