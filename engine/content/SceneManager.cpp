// Scene loading in build order.
#include "engine/content/SceneManager.h"

#include <filesystem>

#include "engine/content/Content.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Scene.h"

namespace rw {

// Keeps the list of scenes and changes scenes in two steps. LoadScene and LoadSceneFile only
// record an index and a path, a later request replacing an earlier one, and ApplyPendingLoad then
// clears the old objects and builds the new scene. The paths and names of the list are parallel,
// and IndexOf searches both. All of it lives in one instance, created on first use.
SceneManager& SceneManager::Get() {
  static SceneManager m;
  return m;
}

// Also drops the callbacks, the build list and any pending load. The instance keeps its address,
// so references from Get stay valid.
void SceneManager::Reset() {
  *this = SceneManager();
}

void SceneManager::LoadBuildList() {
  auto j = Content::LoadJson("build.json");
  if (!j->is_object())
    throw ContentError("build.json", "", "expected an object {\"scenes\": [...]}");
  for (auto it = j->begin(); it != j->end(); ++it) {
    if (it.key() != "scenes") throw ContentError("build.json", "/" + it.key(), "unknown field");
  }
  if (!j->contains("scenes") || !(*j)["scenes"].is_array()) {
    throw ContentError("build.json", "/scenes", "expected an array of scene paths");
  }
  // Cleared only after the outer shape of the file has been checked, so a malformed build.json
  // leaves the former list in place.
  build_.clear();
  names_.clear();
  const json& scenes = (*j)["scenes"];
  for (size_t i = 0; i < scenes.size(); ++i) {
    const std::string ptr = "/scenes/" + std::to_string(i);
    if (!scenes[i].is_string()) throw ContentError("build.json", ptr, "expected a scene path");
    const std::string path = scenes[i].get<std::string>();
    Content::Resolve(path, "build.json", ptr);  // a missing scene fails at start-up, not mid-game
    build_.push_back(path);
    auto sj = Content::LoadJson(path, "build.json", ptr);
    // Follows the naming rule of the scene loader, stem first and then "name", so that IndexOf
    // accepts the name the scene will carry once loaded.
    std::string name = std::filesystem::path(path).stem().string();
    if (sj->is_object() && sj->contains("name") && (*sj)["name"].is_string())
      name = (*sj)["name"].get<std::string>();
    names_.push_back(name);
  }
}

int SceneManager::IndexOf(const std::string& nameOrPath) const {
  for (size_t i = 0; i < build_.size(); ++i) {
    // SetBuildList fills only the paths, so names_ can be shorter than build_ and needs its own
    // bound. The lowest matching index wins.
    if (build_[i] == nameOrPath || (i < names_.size() && names_[i] == nameOrPath))
      return static_cast<int>(i);
  }
  return -1;
}

void SceneManager::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= SceneCount()) {
    throw ContentError("build.json", "/scenes",
                       "no scene with build index " + std::to_string(buildIndex));
  }
  pending_ = true;
  pendingIndex_ = buildIndex;
  pendingPath_ = build_[static_cast<size_t>(buildIndex)];
}

void SceneManager::LoadSceneFile(const std::string& relPath) {
  pending_ = true;
  pendingIndex_ = IndexOf(relPath);
  pendingPath_ = relPath;
}

void SceneManager::ApplyPendingLoad(Scene& scene) {
  if (!pending_) return;
  // Cleared before any work, so a failed load is not repeated and a load requested by a waking
  // component stays pending for the next call.
  pending_ = false;
  if (onUnloading) onUnloading();
  scene.DestroyNonSurvivors();
  // Set before the build, so components that wake during it already see the new index and path.
  activeIndex_ = pendingIndex_;
  activePath_ = pendingPath_;
  SceneFile file = LoadSceneObjects(pendingPath_, scene);
  activeName_ = file.name;
  if (onLoaded) onLoaded(activeIndex_, activeName_);
}

}  // namespace rw
