// The build list of scenes, the active scene, and loads that happen after the current frame.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace rw {

class Scene;

class SceneManager {
 public:
  static SceneManager& Get();

  // Reads content/build.json: {"scenes": ["scenes/level_01.json", ...]}.
  void LoadBuildList();
  void SetBuildList(std::vector<std::string> scenes) { build_ = std::move(scenes); }
  const std::vector<std::string>& BuildList() const { return build_; }

  int SceneCount() const { return static_cast<int>(build_.size()); }
  // -1 for a scene loaded from a file outside the build list.
  int ActiveSceneIndex() const { return activeIndex_; }
  const std::string& ActiveSceneName() const { return activeName_; }
  const std::string& ActiveScenePath() const { return activePath_; }
  // The build index of a scene name or path, or -1.
  int IndexOf(const std::string& nameOrPath) const;

  // Requested now, carried out by ApplyPendingLoad at the end of the frame.
  void LoadScene(int buildIndex);
  void LoadSceneFile(const std::string& relPath);
  bool HasPendingLoad() const { return pending_; }
  // Destroys the objects not marked to survive, then builds the requested scene.
  // Throws ContentError for a broken scene; the old objects are gone by then.
  void ApplyPendingLoad(Scene& scene);

  // Called after every load with the scene's index and name.
  std::function<void(int index, const std::string& name)> onLoaded;
  // Called before the old objects are destroyed.
  std::function<void()> onUnloading;

  void Reset();

 private:
  std::vector<std::string> build_;
  int activeIndex_ = -1;
  std::string activeName_;
  std::string activePath_;
  bool pending_ = false;
  int pendingIndex_ = -1;
  std::string pendingPath_;
  std::vector<std::string> names_;
};

}  // namespace rw
