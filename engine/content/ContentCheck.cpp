// Every file of the content folder loaded once, every fault kept, unused files named.
#include "engine/content/ContentCheck.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "engine/content/Content.h"
#include "engine/content/DataTypes.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Scene.h"

namespace rw {
namespace {

namespace fs = std::filesystem;

std::vector<std::pair<std::string, std::function<void(const std::string&, Faults&)>>>& Kinds() {
  static std::vector<std::pair<std::string, std::function<void(const std::string&, Faults&)>>>
      kinds;
  return kinds;
}

bool StartsWith(const std::string& s, std::string_view prefix) {
  return s.rfind(prefix, 0) == 0;
}

// Every .json file under the authored folder, as content paths, sorted.
std::vector<std::string> Files(const fs::path& root) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file(ec)) out.push_back(fs::relative(it->path(), root, ec).generic_string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

template <class Fn>
void Keep(Faults& faults, Fn&& fn) {
  try {
    fn();
  } catch (const ContentError& e) {
    faults.Add(e);
  }
}

void CheckBuild(Faults& faults, std::set<std::string>& scenes) {
  Keep(faults, [&] {
    auto build = Content::LoadJson("build.json");
    if (!build->is_object() || !build->contains("scenes") || !(*build)["scenes"].is_array()) {
      throw ContentError("build.json", "", "expected {\"scenes\": [\"scenes/...json\", ...]}");
    }
    const json& list = (*build)["scenes"];
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string p = "/scenes/" + std::to_string(i);
      if (!list[i].is_string()) {
        faults.Add(ContentError("build.json", p,
                                "expected a scene path, got " + fields_detail::TypeOf(list[i])));
        continue;
      }
      const std::string scene = list[i].get<std::string>();
      if (!Content::Exists(scene)) {
        faults.Add(ContentError("build.json", p, "missing file \"" + scene + "\""));
        continue;
      }
      scenes.insert(scene);
    }
  });
}

void CheckResources(Faults& faults, std::set<std::string>& templates,
                    std::set<std::string>& named) {
  if (!Content::Exists("resources.json")) return;
  Keep(faults, [&] {
    auto table = Content::LoadJson("resources.json");
    if (!table->is_object())
      throw ContentError("resources.json", "", "expected an object of resource names");
    for (auto it = table->begin(); it != table->end(); ++it) {
      const std::string p = "/" + it.key();
      if (!it->is_string()) {
        faults.Add(ContentError("resources.json", p, "expected a template path"));
      } else if (!Content::Exists(it->get<std::string>())) {
        faults.Add(
            ContentError("resources.json", p, "missing file \"" + it->get<std::string>() + "\""));
      } else {
        templates.insert(it->get<std::string>());
        named.insert(it->get<std::string>());
      }
    }
  });
}

// A text table: one object of text keys to texts.
void CheckTexts(const std::string& file, Faults& faults) {
  Keep(faults, [&] {
    auto j = Content::LoadJson(file);
    if (!j->is_object()) throw ContentError(file, "", "expected an object of text keys to texts");
    for (auto it = j->begin(); it != j->end(); ++it) {
      if (!it->is_string())
        faults.Add(ContentError(file, "/" + it.key(),
                                "expected a text, got " + fields_detail::TypeOf(*it)));
    }
  });
}

// A file whose top level names its "type" is a data asset or a material, wherever it lives.
bool IsTypedAsset(const std::string& f) {
  try {
    auto j = Content::LoadJson(f);
    return j->is_object() && j->contains("type") && (*j)["type"].is_string();
  } catch (const ContentError&) {
    return false;  // the template check reports it
  }
}

// Files read by the engine itself, by name.
bool IsFixedFile(const std::string& f) {
  return f == "build.json" || f == "resources.json" || f == "layers.json" || f == "input.json";
}

}  // namespace

void RegisterContentKind(std::string prefix,
                         std::function<void(const std::string&, Faults&)> check) {
  Kinds().emplace_back(std::move(prefix), std::move(check));
}

CheckReport CheckContent() {
  CheckReport report;
  Faults faults;
  if (Content::Roots().empty()) return report;
  const fs::path authored = Content::Roots().front();
  Content::ClearCache();
  Content::TrackUse(true);

  // Tables the scenes lean on (layer names, say) come first.
  for (auto& [prefix, check] : Kinds()) {
    if (IsFixedFile(prefix) && Content::Exists(prefix)) check(prefix, faults);
  }
  std::set<std::string> built, scenes, templates, named;
  CheckBuild(faults, built);
  scenes = built;
  CheckResources(faults, templates, named);
  const std::vector<std::string> files = Files(authored);
  for (const auto& f : files) {
    if (!f.ends_with(".json")) continue;
    if (StartsWith(f, "scenes/")) scenes.insert(f);
    if (StartsWith(f, "templates/") && !IsTypedAsset(f)) templates.insert(f);
  }
  {
    // The scratch scene must not stay the current one once it is gone.
    Scene* current = Scene::Current();
    {
      Scene scratch;
      for (const auto& s : scenes) CheckSceneObjects(s, scratch, faults);
      for (const auto& t : templates) CheckTemplateFile(t, scratch, faults);
    }
    Scene::SetCurrent(current);
  }
  for (const auto& f : files) {
    if (!f.ends_with(".json") || IsFixedFile(f) || scenes.count(f) || templates.count(f)) continue;
    if (StartsWith(f, "loc/")) {
      CheckTexts(f, faults);
      continue;
    }
    bool claimed = false;
    for (auto& [prefix, check] : Kinds()) {
      if (StartsWith(f, prefix)) {
        check(f, faults);
        claimed = true;
        break;
      }
    }
    if (claimed) continue;
    Keep(faults, [&] {
      auto j = Content::LoadJson(f);
      if (!j->is_object() || !j->contains("type") || !(*j)["type"].is_string())
        return;  // read by a field
      const std::string type = (*j)["type"].get<std::string>();
      if (auto* check = DataTypes::Find(type)) {
        (*check)(f, faults);
      } else {
        faults.Add(ContentError(f, "/type", "unknown data asset type \"" + type + "\""));
      }
    });
  }

  // Whatever no scene, template or data asset reached is dead weight in the build.
  const std::set<std::string> used = Content::UsedFiles();
  for (const auto& f : files) {
    if (IsFixedFile(f) || built.count(f) || StartsWith(f, "loc/") || used.count(f) ||
        named.count(f))
      continue;
    if (StartsWith(f, "scenes/")) {
      // Scenes that only tests play live in scenes/fixtures/.
      if (!StartsWith(f, "scenes/fixtures/"))
        report.warnings.push_back({f, "the scene is not in build.json"});
      continue;
    }
    report.warnings.push_back({f, "nothing references this file"});
  }
  Content::TrackUse(false);
  Content::ClearCache();
  // A file reached from a scene and checked on its own again says the same twice.
  std::set<std::string> seen;
  for (const auto& e : faults.List()) {
    if (seen.insert(e.what()).second) report.faults.push_back(e);
  }
  return report;
}

}  // namespace rw
