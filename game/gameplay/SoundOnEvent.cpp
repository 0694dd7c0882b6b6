// Sounds for gameplay moments, authored in the level instead of written into gameplay code.
#include "game/gameplay/SoundOnEvent.h"

#include "engine/content/Fields.h"
#include "engine/content/Methods.h"
#include "engine/core/Registry.h"
#include "game/gameplay/LevelController.h"

namespace rw::game {

// Plays the authored sound on a direct call to Play or by itself at a chosen moment of the level.
// LateUpdate polls the watch, which compares the level controller's rung and state with those of
// its previous poll. Play then sounds at once or leaves it to a routine that waits first.
RW_REGISTER_COMPONENT(SoundOnEvent);

bool LevelMomentWatch::Poll(LevelMoment moment) {
  if (moment == LevelMoment::None) return false;
  LevelController* lc = LevelController::instance.Get();
  if (!lc) return false;
  // A new controller (a reloaded scene) starts from its own state, not a change.
  if (!primed_ || level_.Get() != lc) {
    level_.Reset(lc);
    lastRung_ = lc->level;
    lastState_ = lc->State();
    primed_ = true;
    return false;
  }
  const int rung = lc->level;
  const std::string& state = lc->State();
  bool hit = false;
  switch (moment) {
    case LevelMoment::Evolution:
      hit = rung > lastRung_;
      break;
    case LevelMoment::Degeneration:
      hit = rung < lastRung_;
      break;
    case LevelMoment::Failed:
      hit = state == "failed" && lastState_ != "failed";
      break;
    case LevelMoment::Won:
      hit = state == "won" && lastState_ != "won";
      break;
    case LevelMoment::None:
      break;
  }
  // Both values move on whichever moment is asked for, so a change counts in one poll only: going
  // from rung 2 to 4 between polls gives a single Evolution, then 4 is compared with 4.
  lastRung_ = rung;
  if (state != lastState_) lastState_ = state;
  return hit;
}

void SoundOnEvent::Reflect(Fields& f) {
  f("sound", sound);
  f("delay", delay);
  f("on", on);
}

void SoundOnEvent::ReflectMethods(Methods& m) {
  m("Play", [this] { Play(); });
}

void SoundOnEvent::LateUpdate() {
  if (watch_.Poll(on)) Play();
}

void SoundOnEvent::Play() {
  if (!sound) return;
  if (delay > 0.0f) {
    StartRoutine(IEPlayDelayed(delay));
    return;
  }
  sound->Play();
}

Routine SoundOnEvent::IEPlayDelayed(float seconds) {
  co_await Wait(seconds);
  // Tested again because the reference may have emptied during the wait.
  if (sound) sound->Play();
}

}  // namespace rw::game
