// Material property storage.
#include "engine/render/Material.h"

namespace rw {

// Keeps float and colour properties in one flat list, keyed by id and kind together. Setters,
// getters and the Has checks share this linear search, and a setter appends only when nothing
// matches, so a key never appears twice. A float and a colour may still share an id.
const PropertySet::Value* PropertySet::Find(int id, bool isColor) const {
  for (const auto& v : values_)
    if (v.id == id && v.isColor == isColor) return &v;
  return nullptr;
}

void PropertySet::SetFloat(int id, float v) {
  if (auto* found = const_cast<Value*>(Find(id, false))) {
    found->value.x = v;
    return;
  }
  values_.push_back({id, false, glm::vec4(v, 0, 0, 0)});
}

void PropertySet::SetColor(int id, const glm::vec4& c) {
  if (auto* found = const_cast<Value*>(Find(id, true))) {
    found->value = c;
    return;
  }
  values_.push_back({id, true, c});
}

bool PropertySet::HasFloat(int id) const {
  return Find(id, false) != nullptr;
}
bool PropertySet::HasColor(int id) const {
  return Find(id, true) != nullptr;
}

float PropertySet::GetFloat(int id, float fallback) const {
  const Value* v = Find(id, false);
  return v ? v->value.x : fallback;
}

glm::vec4 PropertySet::GetColor(int id, const glm::vec4& fallback) const {
  const Value* v = Find(id, true);
  return v ? v->value : fallback;
}

std::shared_ptr<Material> Material::Default() {
  // Built once on the first call and shared, so editing it changes each renderer that falls back
  // to it.
  static auto material = std::make_shared<Material>("Default");
  return material;
}

}  // namespace rw
