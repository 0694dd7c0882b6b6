// Post-processing settings (colour grading, vignette, bloom) and their blending by weight.
#pragma once

#include <glm/vec4.hpp>

namespace rw {

struct PostProfile {
  // Colour grading.
  bool colorGrading = false;
  float postExposure = 0.0f;  // stops
  float contrast = 0.0f;      // -100 .. 100
  float saturation = 0.0f;    // -100 .. 100
  glm::vec4 colorFilter{1.0f};
  // Vignette.
  bool vignette = false;
  float vignetteIntensity = 0.0f;   // 0 .. 1
  float vignetteSmoothness = 0.2f;  // 0.01 .. 1
  glm::vec4 vignetteColor{0.0f, 0.0f, 0.0f, 1.0f};
  // Bloom.
  bool bloom = false;
  float bloomIntensity = 0.0f;
  float bloomThreshold = 0.9f;
  glm::vec4 bloomTint{1.0f};

  // A profile that changes nothing.
  static PostProfile Neutral() { return {}; }
  bool Active() const {
    return (colorGrading && (postExposure != 0 || contrast != 0 || saturation != 0 ||
                             colorFilter != glm::vec4(1.0f))) ||
           (vignette && vignetteIntensity > 0) || (bloom && bloomIntensity > 0);
  }
};

// Moves base toward profile by weight (0 keeps base, 1 gives profile). Effects switched off in
// the profile leave base's settings as they are.
PostProfile BlendProfile(const PostProfile& base, const PostProfile& profile, float weight);

}  // namespace rw
