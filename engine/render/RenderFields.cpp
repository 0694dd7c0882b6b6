// Parsing of render assets from content JSON.
#include "engine/render/RenderFields.h"

#include "engine/content/ContentCheck.h"
#include "engine/content/DataTypes.h"

#include <map>

namespace rw {

namespace {

// Turns content JSON into materials, profiles, textures and particle values, and writes such
// values back. A material or profile field holds either a path, which goes through a per-type
// cache so that users of that path share one object, or an inline object, which is built anew. The
// cache also maps an object back to its path, and writing relies on that to put the path out
// again. Errors carry a JSON pointer that grows with each nesting level. Static initialisation
// registers checks that load materials and profiles on their own.
template <class T>
struct Cache {
  std::map<std::string, std::shared_ptr<T>> byPath;
  std::map<const T*, std::string> pathOf;
};

// One cache exists per asset type, made on first use, so it is ready even for a call during static
// initialisation.
template <class T>
Cache<T>& CacheOf() {
  static Cache<T> cache;
  return cache;
}

// AssetPath returns a reference, so its empty answer needs an object that outlives the call.
const std::string kNoPath;

Color ReadColor(const json& j, const std::string& p, const LoadContext& c) {
  Color v;
  ReadValue(j, v, p, c);
  return v;
}

float ReadFloat(const json& j, const std::string& p, const LoadContext& c) {
  float v = 0;
  ReadValue(j, v, p, c);
  return v;
}

bool ReadBool(const json& j, const std::string& p, const LoadContext& c) {
  bool v = false;
  ReadValue(j, v, p, c);
  return v;
}

// Walks the keys present instead of asking for known ones: keys left out keep what m already
// holds, and a misspelt one is reported at its own pointer.
void ReadMaterial(const json& j, Material& m, const std::string& p, const LoadContext& c) {
  if (!j.is_object())
    c.Fail(p, "expected a material object or path, got " + fields_detail::TypeOf(j));
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const std::string kp = p + "/" + key;
    if (key == "name") {
      ReadValue(*it, m.name, kp, c);
    } else if (key == "color") {
      m.SetColor(ToVec4(ReadColor(*it, kp, c)));
    } else if (key == "texture") {
      ReadValue(*it, m.texture, kp, c);
    } else if (key == "lit") {
      m.lit = ReadBool(*it, kp, c);
    } else if (key == "castShadows") {
      m.castShadows = ReadBool(*it, kp, c);
    } else if (key == "receiveShadows") {
      m.receiveShadows = ReadBool(*it, kp, c);
    } else if (key == "blend") {
      std::string b;
      ReadValue(*it, b, kp, c);
      if (b == "Opaque")
        m.blend = Material::BlendMode::Opaque;
      else if (b == "Transparent")
        m.blend = Material::BlendMode::Transparent;
      else if (b == "Additive")
        m.blend = Material::BlendMode::Additive;
      else
        c.Fail(kp, "expected one of Opaque, Transparent, Additive, got \"" + b + "\"");
    } else if (key == "emission") {
      // Emission and shade softness go into the property block, next to the free-form floats and
      // colors below, not into fields of the material.
      m.properties.SetColor(ShaderProperty::EmissionColor(), ToVec4(ReadColor(*it, kp, c)));
    } else if (key == "shadeSoftness") {
      m.properties.SetFloat(ShaderProperty::ShadeSoftness(), ReadFloat(*it, kp, c));
    } else if (key == "floats" || key == "colors") {
      if (!it->is_object())
        c.Fail(kp, "expected an object of named values, got " + fields_detail::TypeOf(*it));
      // Any key is taken as a property name here, so a misspelt one is not reported as an unknown
      // field.
      for (auto f = it->begin(); f != it->end(); ++f) {
        if (key == "floats")
          m.properties.SetFloat(f.key(), ReadFloat(*f, kp + "/" + f.key(), c));
        else
          m.properties.SetColor(f.key(), ToVec4(ReadColor(*f, kp + "/" + f.key(), c)));
      }
    } else if (key != "type") {
      // A "type" key is let through because standalone files carry it to say what they are.
      c.Fail(kp, "unknown field");
    }
  }
}

void ReadProfile(const json& j, PostProfile& v, const std::string& p, const LoadContext& c) {
  if (!j.is_object())
    c.Fail(p, "expected a profile object or path, got " + fields_detail::TypeOf(j));
  // Returns whether the section is present, which becomes the effect's switch. An empty "bloom"
  // object therefore turns bloom on with the values v already has, and one holding just
  // "intensity" changes that value alone. The body returns false for a key it does not know.
  auto section = [&](const char* name, auto&& body) {
    auto it = j.find(name);
    if (it == j.end()) return false;
    if (!it->is_object())
      c.Fail(p + "/" + name, "expected an object, got " + fields_detail::TypeOf(*it));
    for (auto f = it->begin(); f != it->end(); ++f) {
      if (!body(f.key(), *f, p + "/" + name + "/" + f.key()))
        c.Fail(p + "/" + name + "/" + f.key(), "unknown field");
    }
    return true;
  };
  // section looks up fixed names and would pass over a misspelt "blom", so the top level needs its
  // own check.
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "colorGrading" && it.key() != "vignette" && it.key() != "bloom" &&
        it.key() != "type" && it.key() != "name")
      c.Fail(p + "/" + it.key(), "unknown field");
  v.colorGrading =
      section("colorGrading", [&](const std::string& k, const json& f, const std::string& fp) {
        if (k == "postExposure")
          v.postExposure = ReadFloat(f, fp, c);
        else if (k == "contrast")
          v.contrast = ReadFloat(f, fp, c);
        else if (k == "saturation")
          v.saturation = ReadFloat(f, fp, c);
        else if (k == "colorFilter")
          v.colorFilter = ToVec4(ReadColor(f, fp, c));
        else
          return false;
        return true;
      });
  v.vignette = section("vignette", [&](const std::string& k, const json& f, const std::string& fp) {
    if (k == "intensity")
      v.vignetteIntensity = ReadFloat(f, fp, c);
    else if (k == "smoothness")
      v.vignetteSmoothness = ReadFloat(f, fp, c);
    else if (k == "color")
      v.vignetteColor = ToVec4(ReadColor(f, fp, c));
    else
      return false;
    return true;
  });
  v.bloom = section("bloom", [&](const std::string& k, const json& f, const std::string& fp) {
    if (k == "intensity")
      v.bloomIntensity = ReadFloat(f, fp, c);
    else if (k == "threshold")
      v.bloomThreshold = ReadFloat(f, fp, c);
    else if (k == "tint")
      v.bloomTint = ToVec4(ReadColor(f, fp, c));
    else
      return false;
    return true;
  });
}

// Loads a JSON asset once per path and lets parse fill a default-made T. The key is the path
// string as given, so two spellings of one file make two objects.
template <class T, class Parse>
std::shared_ptr<T> LoadCached(const std::string& path, const std::string& from,
                              const std::string& pointer, Parse parse) {
  auto& cache = CacheOf<T>();
  if (auto it = cache.byPath.find(path); it != cache.byPath.end()) return it->second;
  auto j = Content::LoadJson(path, from, pointer);
  auto asset = std::make_shared<T>();
  // Faults inside the asset are to name its own file, with pointers starting at its root, not the
  // place that refers to it.
  LoadContext ctx{path, nullptr, nullptr};
  parse(*j, *asset, "", ctx);
  // Stored only after parsing, so a file whose parsing throws is tried again next time and no
  // half-read asset is handed out.
  cache.byPath.emplace(path, asset);
  // The raw pointer can serve as a key because byPath keeps the asset alive, so its address is not
  // reused.
  cache.pathOf.emplace(asset.get(), path);
  return asset;
}

}  // namespace

std::shared_ptr<Material> LoadMaterial(const std::string& path, const std::string& from,
                                       const std::string& pointer) {
  return LoadCached<Material>(
      path, from, pointer,
      [&](const json& j, Material& m, const std::string& p, const LoadContext& c) {
        // Set before reading so that a "name" in the file replaces the path.
        if (m.name.empty()) m.name = path;
        ReadMaterial(j, m, p, c);
      });
}

std::shared_ptr<PostProfile> LoadPostProfile(const std::string& path, const std::string& from,
                                             const std::string& pointer) {
  return LoadCached<PostProfile>(path, from, pointer, ReadProfile);
}

std::shared_ptr<Texture> LoadTexture(const std::string& path, const std::string& from,
                                     const std::string& pointer) {
  // Follows the pattern of LoadCached, but an image is not JSON, so the path is resolved and the
  // file loaded here.
  auto& cache = CacheOf<Texture>();
  if (auto it = cache.byPath.find(path); it != cache.byPath.end()) return it->second;
  std::filesystem::path file = Content::Resolve(path, from, pointer);
  std::string error;
  auto texture = Texture::Load(file.string(), error);
  // Blames the file that names the image, where the pointer applies, or the image path when no
  // such file is given.
  if (!texture) throw ContentError(from.empty() ? path : from, pointer, error);
  cache.byPath.emplace(path, texture);
  cache.pathOf.emplace(texture.get(), path);
  return texture;
}

const std::string& AssetPath(const Material* m) {
  auto& cache = CacheOf<Material>();
  auto it = cache.pathOf.find(m);
  return it == cache.pathOf.end() ? kNoPath : it->second;
}

const std::string& AssetPath(const PostProfile* p) {
  auto& cache = CacheOf<PostProfile>();
  auto it = cache.pathOf.find(p);
  return it == cache.pathOf.end() ? kNoPath : it->second;
}

void ValueIO<std::shared_ptr<Material>>::Read(const json& j, std::shared_ptr<Material>& v,
                                              const std::string& p, const LoadContext& c) {
  if (j.is_null()) {
    v.reset();
  } else if (j.is_string()) {
    // Shared with other users of the same path, so changing the material through one changes it
    // for them as well.
    v = LoadMaterial(j.get<std::string>(), c.file, p);
  } else {
    auto m = std::make_shared<Material>();
    ReadMaterial(j, *m, p, c);
    v = m;
  }
}

json ValueIO<std::shared_ptr<Material>>::Write(const std::shared_ptr<Material>& v) {
  if (!v) return nullptr;
  const std::string& path = AssetPath(v.get());
  // A path reads back as the shared material; one built inline has none and is written as an
  // object.
  if (!path.empty()) return path;
  glm::vec4 col = v->GetColor();
  return {{"name", v->name}, {"color", {col.r, col.g, col.b, col.a}}, {"lit", v->lit}};
}

void ValueIO<std::shared_ptr<Texture>>::Read(const json& j, std::shared_ptr<Texture>& v,
                                             const std::string& p, const LoadContext& c) {
  if (j.is_null()) {
    v.reset();
    return;
  }
  if (!j.is_string()) c.Fail(p, "expected an image path, got " + fields_detail::TypeOf(j));
  v = LoadTexture(j.get<std::string>(), c.file, p);
}

json ValueIO<std::shared_ptr<Texture>>::Write(const std::shared_ptr<Texture>& v) {
  if (!v) return nullptr;
  auto& cache = CacheOf<Texture>();
  auto it = cache.pathOf.find(v.get());
  // A texture that did not come through LoadTexture has no path to give and is written as null.
  return it == cache.pathOf.end() ? json() : json(it->second);
}

void ValueIO<std::shared_ptr<PostProfile>>::Read(const json& j, std::shared_ptr<PostProfile>& v,
                                                 const std::string& p, const LoadContext& c) {
  if (j.is_null()) {
    v.reset();
  } else if (j.is_string()) {
    v = LoadPostProfile(j.get<std::string>(), c.file, p);
  } else {
    auto profile = std::make_shared<PostProfile>();
    ReadProfile(j, *profile, p, c);
    v = profile;
  }
}

json ValueIO<std::shared_ptr<PostProfile>>::Write(const std::shared_ptr<PostProfile>& v) {
  if (!v) return nullptr;
  const std::string& path = AssetPath(v.get());
  return path.empty() ? json() : json(path);
}

void ValueIO<MinMax>::Read(const json& j, MinMax& v, const std::string& p, const LoadContext& c) {
  if (j.is_number()) {
    // A single number is a range of no width: 5 gives 5 to 5, while [2, 4] with a random draw of
    // 0.5 gives 3.
    v.min = v.max = j.get<float>();
    return;
  }
  if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
    v.min = j[0].get<float>();
    v.max = j[1].get<float>();
    return;
  }
  c.Fail(p, "expected a number or [min, max], got " + fields_detail::TypeOf(j));
}

void ValueIO<Curve>::Read(const json& j, Curve& v, const std::string& p, const LoadContext& c) {
  if (!j.is_array()) c.Fail(p, "expected [[time, value], ...], got " + fields_detail::TypeOf(j));
  // Cleared so that a second read replaces the keys instead of adding to them.
  v.keys.clear();
  for (size_t i = 0; i < j.size(); ++i) {
    const json& k = j[i];
    if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number())
      c.Fail(p + "/" + std::to_string(i),
             "expected [time, value], got " + fields_detail::TypeOf(k));
    // Kept in written order, which Evaluate takes as ascending time.
    v.keys.push_back({k[0].get<float>(), k[1].get<float>()});
  }
}

json ValueIO<Curve>::Write(const Curve& v) {
  json a = json::array();
  for (const auto& k : v.keys) a.push_back({k.time, k.value});
  return a;
}

void ValueIO<Gradient>::Read(const json& j, Gradient& v, const std::string& p,
                             const LoadContext& c) {
  if (!j.is_array())
    c.Fail(p, "expected [{\"time\", \"color\"}, ...], got " + fields_detail::TypeOf(j));
  v.keys.clear();
  for (size_t i = 0; i < j.size(); ++i) {
    const std::string kp = p + "/" + std::to_string(i);
    const json& k = j[i];
    if (!k.is_object())
      c.Fail(kp, "expected {\"time\": t, \"color\": c}, got " + fields_detail::TypeOf(k));
    // Declared afresh for each key, so one without "time" sits at 0 and does not inherit from the
    // key before.
    float time = 0;
    Color color;
    for (auto it = k.begin(); it != k.end(); ++it) {
      if (it.key() == "time")
        ReadValue(*it, time, kp + "/time", c);
      else if (it.key() == "color")
        ReadValue(*it, color, kp + "/color", c);
      else
        c.Fail(kp + "/" + it.key(), "unknown field");
    }
    v.keys.push_back({time, ToVec4(color)});
  }
}

json ValueIO<Gradient>::Write(const Gradient& v) {
  json a = json::array();
  for (const auto& k : v.keys)
    a.push_back({{"time", k.time}, {"color", {k.color.r, k.color.g, k.color.b, k.color.a}}});
  return a;
}

void ValueIO<ParticleBurst>::Read(const json& j, ParticleBurst& v, const std::string& p,
                                  const LoadContext& c) {
  if (!j.is_object())
    c.Fail(p, "expected {\"time\": t, \"count\": n}, got " + fields_detail::TypeOf(j));
  // Missing fields keep what v holds: for a new burst, a lone "time" of 1 means 10 particles at
  // one second.
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() == "time")
      ReadValue(*it, v.time, p + "/time", c);
    else if (it.key() == "count")
      ReadValue(*it, v.count, p + "/count", c);
    else
      c.Fail(p + "/" + it.key(), "unknown field");
  }
}

// The checker loads every material and post-processing profile file, also the ones no field
// names yet: those in materials/ and those elsewhere that say their "type".
[[maybe_unused]] static const bool rw_materials_checked = [] {
  // Loads the way a field would, so a check meets the same content errors as real use. The caught
  // error is added to the list, which lets checking go on to the next file.
  auto check = [](const std::string& file, Faults& faults) {
    try {
      LoadMaterial(file, "", "");
    } catch (const ContentError& e) {
      faults.Add(e);
    }
  };
  RegisterContentKind("materials/", check);
  DataTypes::Add("Material", check);
  DataTypes::Add("PostProfile", [](const std::string& file, Faults& faults) {
    try {
      LoadPostProfile(file, "", "");
    } catch (const ContentError& e) {
      faults.Add(e);
    }
  });
  // The value only gives the lambda a static initialiser to run in, so registration needs no
  // explicit call.
  return true;
}();

}  // namespace rw
