// Spawns point markers over scene positions, one template per marker type.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/content/Content.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"

namespace rw::game {

class UIHudItem;

class UIHudArea : public Component {
 public:
  enum class Type : int32_t { AddPoint = 0 };

  struct PrefabInfo {
    Type type = Type::AddPoint;
    TemplateRef prefab;
    void Reflect(Fields& f);
  };

  std::vector<PrefabInfo> prefabInfos;

  void Reflect(Fields& f) override;

  // A marker showing `value` over the scene point (worldPos.x, worldPos.y, 0). Null when no
  // template serves the type, there is no game screen, or the copy carries no UIHudItem.
  UIHudItem* Add(int value, glm::vec2 worldPos, Type type = Type::AddPoint);

 private:
  const TemplateRef* PrefabOf(Type type) const;
};

}  // namespace rw::game

RW_ENUM_NAMES(rw::game::UIHudArea::Type, "AddPoint");
