// Layer names, layer masks and tags, authored in content/layers.json.
#include "engine/physics/LayerMask.h"

#include <algorithm>
#include <fstream>

#include "engine/content/Content.h"
#include "engine/content/ContentError.h"

namespace rw {

namespace {

// Keeps one table for the whole program, with 32 layer names and a tag list, and answers lookups
// between names, numbers and masks from it. Loading checks a JSON document into a separate table
// and replaces the shared one only once everything has passed, then hands the new names to the
// content loader. LoadFile adds only opening and parsing before that same path. References
// returned by LayerToName and Tags::All point into shared storage, so a later load or reset
// changes what they show.
struct LayerTable {
  std::array<std::string, LayerMask::kLayerCount> names;
  std::vector<std::string> tags;
  LayerTable() { names[0] = "Default"; }
};

LayerTable& Table() {
  static LayerTable table;
  return table;
}

// Works in one pass, so the '~' it writes is not escaped again: "a/b~c" becomes "a~1b~0c".
std::string Escape(std::string_view key) {
  // JSON pointer escaping of a key.
  std::string s;
  for (char ch : key) {
    if (ch == '~')
      s += "~0";
    else if (ch == '/')
      s += "~1";
    else
      s += ch;
  }
  return s;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
  if (name.empty()) return -1;
  const auto& names = Table().names;
  for (int i = 0; i < kLayerCount; ++i)
    if (names[i] == name) return i;
  return -1;
}

const std::string& LayerMask::LayerToName(int layer) {
  static const std::string none;
  if (layer < 0 || layer >= kLayerCount) return none;
  return Table().names[layer];
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  LayerMask m;
  for (std::string_view n : names) {
    const int layer = NameToLayer(n);
    // Layers 0 and 3 give 1 | 8 = 9; the unsigned 1 keeps the shift to bit 31 well defined.
    if (layer >= 0) m.value |= 1u << layer;
  }
  return m;
}

LayerMask LayerMask::GetMask(const std::vector<std::string>& names) {
  LayerMask m;
  for (const auto& n : names) {
    const int layer = NameToLayer(n);
    if (layer >= 0) m.value |= 1u << layer;
  }
  return m;
}

void LayerMask::Load(const nlohmann::json& doc, const std::string& file) {
  if (!doc.is_object()) throw ContentError(file, "", "expected an object");
  LayerTable next;
  // Drops the constructor's "Default" so the document can name layer 0 itself without hitting the
  // already-named check below.
  next.names[0].clear();
  for (const auto& [key, value] : doc.items()) {
    if (key != "layers" && key != "tags")
      throw ContentError(file, "/" + Escape(key), "unknown field");
  }
  if (doc.contains("layers")) {
    const auto& layers = doc["layers"];
    if (!layers.is_object()) throw ContentError(file, "/layers", "expected an object of names");
    for (const auto& [name, number] : layers.items()) {
      const std::string where = "/layers/" + Escape(name);
      if (name.empty()) throw ContentError(file, where, "a layer name cannot be empty");
      // Tested before get<int>(), which would quietly truncate 3.7 to 3.
      if (!number.is_number_integer())
        throw ContentError(file, where, "expected a layer number from 0 to 31");
      const int n = number.get<int>();
      if (n < 0 || n >= kLayerCount)
        throw ContentError(file, where, "layer " + std::to_string(n) + " is outside 0 to 31");
      // Two names may not share a number: with "A": 3 and "B": 3, the error points at /layers/B.
      if (!next.names[n].empty())
        throw ContentError(
            file, where,
            "layer " + std::to_string(n) + " is already named \"" + next.names[n] + "\"");
      next.names[n] = name;
    }
  }
  if (doc.contains("tags")) {
    const auto& tags = doc["tags"];
    if (!tags.is_array()) throw ContentError(file, "/tags", "expected an array of tag names");
    for (size_t i = 0; i < tags.size(); ++i) {
      const std::string where = "/tags/" + std::to_string(i);
      // The type test must come first, as get<std::string>() on a non-string throws the JSON
      // library's own exception, not a ContentError.
      if (!tags[i].is_string() || tags[i].get<std::string>().empty())
        throw ContentError(file, where, "expected a tag name");
      const std::string tag = tags[i].get<std::string>();
      if (std::find(next.tags.begin(), next.tags.end(), tag) != next.tags.end())
        throw ContentError(file, where, "tag \"" + tag + "\" is listed twice");
      next.tags.push_back(tag);
    }
  }
  // Nothing above has touched the shared table. The move comes before SetLayerNames, which reads
  // the names back from it.
  Table() = std::move(next);
  // Object files name layers too ("layer": "Player").
  Content::SetLayerNames({Table().names.begin(), Table().names.end()});
}

void LayerMask::LoadFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw ContentError(path, "", "cannot open the file");
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(in);
  } catch (const nlohmann::json::parse_error& e) {
    throw ContentError(path, "", std::string("not valid JSON: ") + e.what());
  }
  Load(doc, path);
}

void LayerMask::ResetToDefaults() {
  Table() = LayerTable();
}

bool Tags::IsDefined(std::string_view tag) {
  const auto& tags = Table().tags;
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

const std::vector<std::string>& Tags::All() {
  return Table().tags;
}

}  // namespace rw
