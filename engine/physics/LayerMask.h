// Layer names, layer masks and tags, authored in content/layers.json.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace rw {

// A 32-bit set of layers: bit n stands for layer n.
struct LayerMask {
  static constexpr int kLayerCount = 32;
  static constexpr uint32_t kEverything = 0xffffffffu;

  uint32_t value = 0;

  constexpr LayerMask() = default;
  constexpr explicit LayerMask(uint32_t v) : value(v) {}
  constexpr bool Includes(int layer) const { return (value >> (layer & 31)) & 1u; }
  constexpr operator uint32_t() const { return value; }
  bool operator==(const LayerMask&) const = default;

  // The layer number of a name, or -1 when no layer has that name.
  static int NameToLayer(std::string_view name);
  // The name of a layer, empty when it has none.
  static const std::string& LayerToName(int layer);
  // The mask of the named layers; unknown names add nothing.
  static LayerMask GetMask(std::initializer_list<std::string_view> names);
  static LayerMask GetMask(const std::vector<std::string>& names);

  // Replaces the layer names with those of a document { "layers": { "Name": n }, "tags": [...] }.
  // Throws ContentError naming `file` and the JSON pointer; on error nothing changes.
  static void Load(const nlohmann::json& doc, const std::string& file);
  static void LoadFile(const std::string& path);
  // Layer 0 named "Default", nothing else.
  static void ResetToDefaults();
};

// The tags a scene object may carry, from the same file.
struct Tags {
  static bool IsDefined(std::string_view tag);
  static const std::vector<std::string>& All();
};

}  // namespace rw
