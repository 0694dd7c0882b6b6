// A post-processing volume: its profile is blended into the picture by its weight.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/PostProfile.h"

namespace rw {

class PostProcessVolume : public Component {
 public:
  std::shared_ptr<PostProfile> profile;
  float weight = 1.0f;
  // Volumes apply from low to high priority, later ones over earlier ones.
  float priority = 0.0f;

  void Reflect(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

  float Weight() const { return weight; }
  void SetWeight(float w) { weight = w < 0 ? 0 : (w > 1 ? 1 : w); }
  const std::shared_ptr<PostProfile>& Profile() const { return profile; }
  void SetProfile(std::shared_ptr<PostProfile> p) { profile = std::move(p); }

  // The blend of every live volume over a neutral picture.
  static PostProfile Blended();
};

}  // namespace rw
