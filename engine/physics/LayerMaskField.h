// Authored layer masks: a number (bit n is layer n), "Everything", "Nothing", or a list of layer
// names or numbers.
#pragma once

#include <string>

#include "engine/content/Fields.h"
#include "engine/physics/LayerMask.h"

// Converts a layer mask between its JSON forms and its 32 bits. Names are looked up in the current
// layer table, so that must be loaded before a list naming layers is read.
template <>
struct rw::ValueIO<rw::LayerMask> {
  static void Read(const json& j, LayerMask& v, const std::string& p, const LoadContext& c) {
    if (j.is_number()) {
      uint32_t bits = 0;
      ReadValue(j, bits, p, c);
      v = LayerMask(bits);
      return;
    }
    if (j.is_string()) {
      const std::string s = j.get<std::string>();
      if (s == "Everything") return void(v = LayerMask(LayerMask::kEverything));
      if (s == "Nothing") return void(v = LayerMask(0));
    }
    // A string other than the two words above also ends up here and is reported.
    if (!j.is_array())
      c.Fail(p,
             "expected a layer mask (a number, \"Everything\", \"Nothing\" or a list of layers), "
             "got " +
                 fields_detail::TypeOf(j));
    uint32_t bits = 0;
    for (size_t i = 0; i < j.size(); ++i) {
      const std::string ip = p + "/" + std::to_string(i);
      int layer = -1;
      if (j[i].is_string()) {
        layer = LayerMask::NameToLayer(j[i].get<std::string>());
        if (layer < 0) c.Fail(ip, "unknown layer \"" + j[i].get<std::string>() + "\"");
      } else {
        ReadValue(j[i], layer, ip, c);
        if (layer < 0 || layer >= LayerMask::kLayerCount) c.Fail(ip, "a layer is 0 to 31");
      }
      // Repeats are harmless: [0, 3, 3] gives 9, and an empty list gives 0.
      bits |= 1u << layer;
    }
    v = LayerMask(bits);
  }
  // Written as a plain number, which reads back to the same mask whatever the layers are called.
  static json Write(const LayerMask& v) { return v.value; }
};
