// Content formats of render assets: materials, textures, post-processing profiles and particle
// curves, as authored fields of components and data assets.
#pragma once

#include <memory>
#include <string>

#include "engine/content/Content.h"
#include "engine/content/Fields.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSim.h"
#include "engine/render/PostProfile.h"
#include "engine/render/Texture.h"

namespace rw {

// Shared per content path; a missing or broken file throws ContentError naming from/pointer.
std::shared_ptr<Material> LoadMaterial(const std::string& path, const std::string& from = {},
                                       const std::string& pointer = {});
std::shared_ptr<Texture> LoadTexture(const std::string& path, const std::string& from = {},
                                     const std::string& pointer = {});
std::shared_ptr<PostProfile> LoadPostProfile(const std::string& path, const std::string& from = {},
                                             const std::string& pointer = {});
// The content path an asset was loaded from, or empty for inline and code-made ones.
const std::string& AssetPath(const Material* material);
const std::string& AssetPath(const PostProfile* profile);

inline glm::vec4 ToVec4(const Color& c) {
  return {c.r, c.g, c.b, c.a};
}
inline Color ToColor(const glm::vec4& v) {
  return {v.x, v.y, v.z, v.w};
}

// A material: a content path ("materials/red.json") or an inline object
// {"color": ..., "texture": "sprites/x.png", "lit": true, "blend": "Opaque"|"Transparent"|
//  "Additive", "castShadows", "receiveShadows", "emission", "shadeSoftness",
//  "floats": {"_Name": 1}, "colors": {"_Name": [r, g, b, a]}}.
template <>
struct ValueIO<std::shared_ptr<Material>> {
  static void Read(const json& j, std::shared_ptr<Material>& v, const std::string& p,
                   const LoadContext& c);
  static json Write(const std::shared_ptr<Material>& v);
};

template <>
struct ValueIO<std::shared_ptr<Texture>> {
  static void Read(const json& j, std::shared_ptr<Texture>& v, const std::string& p,
                   const LoadContext& c);
  static json Write(const std::shared_ptr<Texture>& v);
};

// A profile: a content path or an inline object {"colorGrading": {...}, "vignette": {...},
// "bloom": {...}}; each effect present is switched on.
template <>
struct ValueIO<std::shared_ptr<PostProfile>> {
  static void Read(const json& j, std::shared_ptr<PostProfile>& v, const std::string& p,
                   const LoadContext& c);
  static json Write(const std::shared_ptr<PostProfile>& v);
};

// A number (constant) or [min, max].
template <>
struct ValueIO<MinMax> {
  static void Read(const json& j, MinMax& v, const std::string& p, const LoadContext& c);
  static json Write(const MinMax& v) { return json::array({v.min, v.max}); }
};

// [[time, value], ...] over normalised life.
template <>
struct ValueIO<Curve> {
  static void Read(const json& j, Curve& v, const std::string& p, const LoadContext& c);
  static json Write(const Curve& v);
};

// [{"time": t, "color": colour}, ...] over normalised life.
template <>
struct ValueIO<Gradient> {
  static void Read(const json& j, Gradient& v, const std::string& p, const LoadContext& c);
  static json Write(const Gradient& v);
};

// {"time": t, "count": n}
template <>
struct ValueIO<ParticleBurst> {
  static void Read(const json& j, ParticleBurst& v, const std::string& p, const LoadContext& c);
  static json Write(const ParticleBurst& v) { return {{"time", v.time}, {"count", v.count}}; }
};

}  // namespace rw
