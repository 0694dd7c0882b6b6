// Keeps the social SDK's state and forwards window visibility to the game.
#include "engine/services/SocialSdk.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace rw {
namespace {

struct SocialState {
  bool initialized = false;
  bool initFails = false;
  // Starts as shown, so a first NotifyShown(true) changes nothing and calls nobody.
  bool shown = true;
  SocialSdk::InitCallback onInitialized;
  SocialSdk::ShownCallback onShownChanged;
};

SocialState& State() {
  static SocialState s;
  return s;
}

}  // namespace

bool SocialSdk::IsInitialized() {
  return State().initialized;
}

// The callback runs on failure too, so it has to ask IsInitialized for the outcome. It comes last,
// when the state is already complete.
void SocialSdk::Init(InitCallback onInitialized, ShownCallback onShownChanged) {
  SocialState& s = State();
  s.onInitialized = std::move(onInitialized);
  s.onShownChanged = std::move(onShownChanged);
  s.initialized = !s.initFails;
  log::info("social: {}", s.initialized ? "initialised" : "initialisation failed");
  Trace::Emit("social_init", {{"ok", s.initialized}});
  // Copy: the callback may call Init again and replace itself.
  if (InitCallback callback = s.onInitialized) callback();
}

// Early activation only draws a warning; the trace event is emitted either way.
void SocialSdk::ActivateApp() {
  if (!IsInitialized()) log::warn("social: app activation reported before initialisation");
  log::info("social: app activated");
  Trace::Emit("social_activate");
}

void SocialSdk::NotifyShown(bool shown) {
  SocialState& s = State();
  // Repeated values are dropped, so the game hears only of changes.
  if (shown == s.shown) return;
  // Stored before the callback runs, so IsShown called from inside it already gives the new value.
  s.shown = shown;
  Trace::Emit("social_shown", {{"shown", shown}});
  if (ShownCallback callback = s.onShownChanged) callback(shown);
}

bool SocialSdk::IsShown() {
  return State().shown;
}

void SocialSdk::SetInitFailsForTest(bool fails) {
  State().initFails = fails;
}

// Drops both callbacks and also resets the test switch and the visibility to their defaults.
void SocialSdk::Shutdown() {
  State() = SocialState{};
}

}  // namespace rw
