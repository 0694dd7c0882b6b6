// Materials (shared look of a surface) and per-renderer property overrides.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace rw {

// Named float and colour values, kept in a tiny flat list: materials carry a handful each.
class PropertySet {
 public:
  void SetFloat(int id, float v);
  void SetColor(int id, const glm::vec4& c);
  void SetFloat(std::string_view name, float v) { SetFloat(ShaderProperty::ToID(name), v); }
  void SetColor(std::string_view name, const glm::vec4& c) {
    SetColor(ShaderProperty::ToID(name), c);
  }

  bool HasFloat(int id) const;
  bool HasColor(int id) const;
  // Returns fallback when the property is not set.
  float GetFloat(int id, float fallback = 0.0f) const;
  glm::vec4 GetColor(int id, const glm::vec4& fallback = glm::vec4(1.0f)) const;
  float GetFloat(std::string_view name, float fallback = 0.0f) const {
    return GetFloat(ShaderProperty::ToID(name), fallback);
  }
  glm::vec4 GetColor(std::string_view name, const glm::vec4& fallback = glm::vec4(1.0f)) const {
    return GetColor(ShaderProperty::ToID(name), fallback);
  }

  void Clear() { values_.clear(); }
  bool Empty() const { return values_.empty(); }

 private:
  struct Value {
    int id;
    bool isColor;
    glm::vec4 value;
  };
  const Value* Find(int id, bool isColor) const;
  std::vector<Value> values_;
};

class Material {
 public:
  enum class BlendMode { Opaque, Transparent, Additive };

  Material() = default;
  explicit Material(std::string name) : name(std::move(name)) {}

  std::string name;
  std::shared_ptr<Texture> texture;
  // Lit surfaces get soft toon shading from the scene's light; unlit ones show their colour.
  bool lit = true;
  BlendMode blend = BlendMode::Opaque;
  bool castShadows = true;
  bool receiveShadows = true;
  PropertySet properties;

  glm::vec4 GetColor() const {
    return properties.GetColor(ShaderProperty::MainColor(), glm::vec4(1.0f));
  }
  void SetColor(const glm::vec4& c) { properties.SetColor(ShaderProperty::MainColor(), c); }
  bool Transparent() const { return blend != BlendMode::Opaque; }

  // A lit, white, opaque material for renderers that have none.
  static std::shared_ptr<Material> Default();
};

}  // namespace rw
