// Haptics for gameplay moments, authored in the level; the haptic manager's switch still applies.
#include "game/gameplay/HapticOnEvent.h"

#include "engine/content/Fields.h"
#include "engine/content/Methods.h"
#include "engine/core/Registry.h"
#include "game/services/HapticManager.h"

namespace rw::game {

RW_REGISTER_COMPONENT(HapticOnEvent);

void HapticOnEvent::Reflect(Fields& f) {
  f("kind", kind);
  f("on", on);
}

void HapticOnEvent::ReflectMethods(Methods& m) {
  m("Play", [this] { Play(); });
}

void HapticOnEvent::LateUpdate() {
  if (watch_.Poll(on)) Play();
}

void HapticOnEvent::Play() {
  HapticManager::Instance().Trigger(kind);
}

}  // namespace rw::game
