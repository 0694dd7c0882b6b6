// Maps haptic kinds to rumble and drives the first connected game controller.
#include "engine/services/Haptics.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace rw {
namespace {

// Held by instance id, not pointer: SDL closes every pad when its subsystem quits, and a stale
// pointer must never be touched.
SDL_JoystickID& PadId() {
  static SDL_JoystickID id = -1;
  return id;
}

// The pad stays open between plays; a pad that was unplugged is dropped and the next one taken.
SDL_GameController* ConnectedPad() {
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return nullptr;
  SDL_JoystickID& id = PadId();
  if (SDL_GameController* pad = id >= 0 ? SDL_GameControllerFromInstanceID(id) : nullptr) {
    if (SDL_GameControllerGetAttached(pad)) return pad;
    SDL_GameControllerClose(pad);
  }
  id = -1;
  const int count = SDL_NumJoysticks();
  for (int i = 0; i < count; ++i) {
    if (!SDL_IsGameController(i)) continue;
    if (SDL_GameController* pad = SDL_GameControllerOpen(i)) {
      id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
      return pad;
    }
  }
  return nullptr;
}

}  // namespace

HapticPattern Haptics::PatternOf(HapticKind kind) {
  // Notifications are longer and rounder than impacts; rigid impacts lean on the fast motor,
  // soft ones on the slow one.
  switch (kind) {
    case HapticKind::Selection:
      return {0x1800, 0x3000, 15};
    case HapticKind::Success:
      return {0x5000, 0x7000, 70};
    case HapticKind::Warning:
      return {0x7000, 0x5000, 100};
    case HapticKind::Failure:
      return {0xA000, 0x8000, 150};
    case HapticKind::LightImpact:
      return {0x3000, 0x4000, 25};
    case HapticKind::MediumImpact:
      return {0x6000, 0x6000, 40};
    case HapticKind::HeavyImpact:
      return {0xC000, 0x9000, 60};
    case HapticKind::RigidImpact:
      return {0x3000, 0xFFFF, 20};
    case HapticKind::SoftImpact:
      return {0x9000, 0x1800, 55};
    case HapticKind::None:
      break;
  }
  return {};
}

void Haptics::Play(HapticKind kind) {
  const auto value = static_cast<int32_t>(kind);
  if (value < 0 || value > static_cast<int32_t>(HapticKind::None)) {
    log::warn("haptics: unknown haptic kind {}; nothing played", value);
    return;
  }
  const HapticPattern pattern = PatternOf(kind);
  if (pattern.durationMs == 0) return;  // None: nothing to feel, nothing to trace
  // Traced whether or not a pad is there to rumble: the pattern is what the player gets.
  Trace::Emit("haptic", {{"kind", value}});
  SDL_GameController* pad = ConnectedPad();
  if (!pad) {
    log::debug("haptics: kind {} (no pad to rumble)", value);
    return;
  }
  if (SDL_GameControllerRumble(pad, pattern.lowFrequency, pattern.highFrequency,
                               pattern.durationMs) != 0)
    log::debug("haptics: pad cannot rumble: {}", SDL_GetError());
}

void Haptics::Shutdown() {
  SDL_JoystickID& id = PadId();
  if (id >= 0 && SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) {
    if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(id))
      SDL_GameControllerClose(pad);
  }
  id = -1;
}

}  // namespace rw
