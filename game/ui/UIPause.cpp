// UIPause: the pause and settings pages and the clock and sound they stop.
#include "game/ui/UIPause.h"

#include "engine/app/RunHooks.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/input/Input.h"

namespace rw::game {

// Derives the clock and the sound from two flags, one for the player's pause and one for the
// window being away; every change of either is followed by Apply, which keeps the outputs
// matching. The flags are static and outlive a scene, while the current instance supplies the
// pages. Pause works only during a run, and a second call does nothing.
RW_REGISTER_COMPONENT(UIPause);

void UIPause::Reflect(Fields& f) {
  f("pagePause", pagePause);
  f("pageOptions", pageOptions);
}

void UIPause::ReflectMethods(Methods& m) {
  m("Pause", [this] { Pause(); });
  m("Resume", [this] { Resume(); });
  m("OpenSettings", [this] { OpenSettings(); });
  m("CloseSettings", [this] { CloseSettings(); });
}

void UIPause::Awake() {
  instance.Reset(this);
  RunHooks::focusLost = &UIPause::FocusLost;
  // A scene load (a restart from the pause page) starts unpaused.
  paused = false;
  // The hidden flag is left as it is, so a scene loaded while the window is away stays stopped.
  runInProgress = false;
  Apply();
}

void UIPause::OnDestroy() {
  // If another instance has taken over in its Awake, the old one's end must not clear it or undo
  // its pause.
  if (instance.Get() != this) return;
  instance.Reset();
  paused = false;
  Apply();
}

void UIPause::Apply() {
  const bool stop = paused || hidden;
  Time::SetTimeScale(stop ? 0.0f : 1.0f);
  AudioDevice::SetPaused(stop);
  AudioDevice::SetSilenced(hidden);
}

void UIPause::SetRunInProgress(bool running) {
  runInProgress = running;
}

void UIPause::SetHidden(bool h) {
  // Pausing here is what keeps the run stopped on return: hidden goes back to false, but paused is
  // still true, so Apply sets the time scale to 0 again.
  if (h && runInProgress) {
    if (UIPause* p = Current()) p->Pause();
  }
  hidden = h;
  Apply();
}

void UIPause::FocusLost() {
  if (!runInProgress) return;
  if (UIPause* p = Current()) p->Pause();
}

void UIPause::Pause() {
  if (paused || !runInProgress) return;
  paused = true;
  Apply();
  Trace::Emit("pause", {{"paused", true}});
  if (UIPage* page = pagePause.Get()) page->SetState(true);
}

void UIPause::Resume() {
  // Done before the paused check, because the settings page can be open outside a run, when
  // nothing is paused.
  if (UIPage* options = pageOptions.Get(); options && options->State()) options->SetState(false);
  if (!paused) return;
  paused = false;
  Apply();
  Trace::Emit("pause", {{"paused", false}});
  if (UIPage* page = pagePause.Get()) page->SetState(false);
}

void UIPause::OpenSettings() {
  if (runInProgress) Pause();
  if (UIPage* options = pageOptions.Get()) options->SetState(true);
}

void UIPause::CloseSettings() {
  if (UIPage* options = pageOptions.Get(); options && options->State()) options->SetState(false);
}

void UIPause::Update() {
  const bool back = Input::KeyPressed(Input::Key::Back);
  const bool pause = Input::KeyPressed(Input::Key::Pause);
  if (!back && !pause) return;
  // The topmost page goes first: with settings open over a paused run, one press closes settings
  // and the next resumes. SetState changes State at once, so the second press already sees the
  // settings page as out.
  if (UIPage* options = pageOptions.Get(); options && options->State()) {
    CloseSettings();
  } else if (paused) {
    Resume();
  } else {
    Pause();
  }
}

}  // namespace rw::game
