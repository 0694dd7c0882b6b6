// Authored content on disk: safe paths, cached JSON, templates, named resources and data assets.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Fields.h"

namespace rw {

class Scene;

// A parsed object tree, instantiated as many times as needed.
struct Template {
  std::string file;
  json root;
};

// A field that names a template file: "templates/gate.json".
struct TemplateRef {
  std::string path;
  std::shared_ptr<const Template> tmpl;
  explicit operator bool() const { return tmpl != nullptr; }
};

// A field that names a data asset file; one shared instance per path.
template <class T>
struct DataRef {
  std::string path;
  std::shared_ptr<T> asset;
  T* operator->() const { return asset.get(); }
  T* Get() const { return asset.get(); }
  explicit operator bool() const { return asset != nullptr; }
};

// Generous ceilings on what content may ask for, so a few hundred hostile bytes cannot cost
// gigabytes or the stack; docs/content.md lists them.
struct ContentLimits {
  static constexpr int kMaxJsonDepth = 128;   // nested arrays/objects in one file
  static constexpr int kMaxObjectDepth = 64;  // scene objects nested, through templates too
  static constexpr size_t kMaxObjectsPerBuild =
      50000;  // objects one scene file or template copy makes
  static constexpr uintmax_t kMaxFileBytes = 64u << 20;
};

class Content {
 public:
  // Folders searched in order for a content path (the authored folder, then generated ones).
  static void SetRoots(std::vector<std::filesystem::path> roots);
  static void AddRoot(std::filesystem::path root);
  static const std::vector<std::filesystem::path>& Roots();

  // A relative content path made absolute. Absolute paths, ".." and links that lead out of the
  // content folder are refused: content stays inside its folders. Throws ContentError naming
  // `from` and `pointer`.
  static std::filesystem::path Resolve(std::string_view relPath, const std::string& from = {},
                                       const std::string& pointer = {});
  static bool Exists(std::string_view relPath);
  static std::string ReadText(std::string_view relPath, const std::string& from = {},
                              const std::string& pointer = {});

  // Parses JSON text; a syntax error, a NUL byte or nesting beyond kMaxJsonDepth is a
  // ContentError naming `label` and the line and column (or the JSON pointer).
  static json ParseText(const std::string& text, const std::string& label);
  // Parsed once and cached. Syntax errors name the line and column.
  static std::shared_ptr<const json> LoadJson(std::string_view relPath,
                                              const std::string& from = {},
                                              const std::string& pointer = {});
  static std::shared_ptr<const Template> LoadTemplate(std::string_view relPath,
                                                      const std::string& from = {},
                                                      const std::string& pointer = {});
  // "SYS Data Manager" -> its template, through content/resources.json.
  static std::shared_ptr<const Template> LoadResource(std::string_view name);

  template <class T>
  static std::shared_ptr<T> LoadData(std::string_view relPath, const std::string& from = {},
                                     const std::string& pointer = {}) {
    auto& cache = DataCache<T>();
    auto it = cache.find(std::string(relPath));
    if (it != cache.end()) return it->second;
    auto j = LoadJson(relPath, from, pointer);
    auto asset = std::make_shared<T>();
    LoadContext ctx{std::string(relPath), nullptr, nullptr};
    ReadRecord(*j, *asset, "", ctx, {"type"});
    cache.emplace(std::string(relPath), asset);
    return asset;
  }

  static void ClearCache();

  // Layer names used by "layer": "Name" in object files; the physics module installs the table.
  static void SetLayerNames(std::vector<std::string> names);
  static int LayerFromName(std::string_view name);

 private:
  template <class T>
  static std::map<std::string, std::shared_ptr<T>>& DataCache() {
    static std::map<std::string, std::shared_ptr<T>> cache;
    RegisterCacheClear([] { DataCache<T>().clear(); });
    return cache;
  }
  static void RegisterCacheClear(void (*fn)());
};

template <>
struct ValueIO<TemplateRef> {
  static void Read(const json& j, TemplateRef& v, const std::string& p, const LoadContext& c);
  static json Write(const TemplateRef& v) { return v.path.empty() ? json() : json(v.path); }
};

template <class T>
struct ValueIO<DataRef<T>> {
  static void Read(const json& j, DataRef<T>& v, const std::string& p, const LoadContext& c) {
    if (j.is_null()) {
      v = {};
      return;
    }
    if (!j.is_string()) c.Fail(p, "expected a data asset path, got " + fields_detail::TypeOf(j));
    v.path = j.get<std::string>();
    v.asset = Content::LoadData<T>(v.path, c.file, p);
  }
  static json Write(const DataRef<T>& v) { return v.path.empty() ? json() : json(v.path); }
};

}  // namespace rw
