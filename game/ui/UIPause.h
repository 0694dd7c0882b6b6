// The game's pause: the pause page during a run, the settings page over any page, and the
// stopped clock and sounds while either the player paused or the window is away.
#pragma once

#include "engine/content/Fields.h"
#include "engine/content/Methods.h"
#include "engine/core/Component.h"
#include "game/ui/UIPage.h"

namespace rw::game {

class UIPause : public Component {
 public:
  Ref<UIPage> pagePause;
  Ref<UIPage> pageOptions;

  void Awake() override;
  void OnDestroy() override;
  // Escape, P, Start and the gamepad's B.
  void Update() override;
  void Reflect(Fields& f) override;
  // "Pause", "Resume", "OpenSettings", "CloseSettings" for the pages' buttons.
  void ReflectMethods(Methods& m) override;

  // Stops the run and shows the pause page; only while a run is in progress.
  void Pause();
  // Takes the pause page (and the settings page) away and lets the run go on.
  void Resume();
  // Shows the settings page; during a run it pauses first, so closing it leaves the pause page.
  void OpenSettings();
  void CloseSettings();

  // The live game screen's pause, or null.
  static UIPause* Current() { return instance.Get(); }
  static bool IsPaused() { return paused; }
  // The level flow says whether a run is going on: only a run can be paused by the player.
  static void SetRunInProgress(bool running);
  // The window was minimised (or the app hidden) or came back: the clock and sounds stop while
  // away; a run in progress is paused, and stays paused on return until the player resumes.
  static void SetHidden(bool hidden);
  // The window lost the focus: a run in progress pauses.
  static void FocusLost();

 private:
  // Time scale and sound follow the pause and the window.
  static void Apply();

  static inline Ref<UIPause> instance;
  static inline bool paused = false;
  static inline bool hidden = false;
  static inline bool runInProgress = false;
};

}  // namespace rw::game
