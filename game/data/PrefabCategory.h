// Templates, materials and sprites that the evolution effect and the victory sequence create or
// apply.
#pragma once

#include <memory>
#include <vector>

#include "engine/content/Content.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace rw::game {

struct PrefabCategory {
  TemplateRef evolutionParticle;
  TemplateRef degenerateParticle;
  TemplateRef unknownParticle;
  std::shared_ptr<Material> evolutionMaterial;
  std::shared_ptr<Material> degenerateMaterial;
  TemplateRef giftBox;
  std::vector<std::shared_ptr<Texture>> happyEmojis;
  TemplateRef collectBox;

  void Reflect(Fields& f);
};

}  // namespace rw::game
