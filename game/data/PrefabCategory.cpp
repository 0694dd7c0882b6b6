// PrefabCategory: its authored fields.
#include "game/data/PrefabCategory.h"
#include "engine/content/DataTypes.h"

#include "engine/render/RenderFields.h"

namespace rw::game {

// Makes the set of effect templates, materials and sprites loadable as a data asset; Reflect binds
// each one under the same name as its field.
RW_REGISTER_DATA(PrefabCategory);

void PrefabCategory::Reflect(Fields& f) {
  f("evolutionParticle", evolutionParticle);
  f("degenerateParticle", degenerateParticle);
  f("unknownParticle", unknownParticle);
  f("evolutionMaterial", evolutionMaterial);
  f("degenerateMaterial", degenerateMaterial);
  f("giftBox", giftBox);
  f("happyEmojis", happyEmojis);
  f("collectBox", collectBox);
}

}  // namespace rw::game
