// On/off button: state writes, press feedback and event publishing.
#include "game/ui/UIButtonSwitch.h"

#include "engine/core/Registry.h"
#include "engine/services/EventBus.h"
#include "game/ui/UIButton.h"

namespace rw::game {

// An on/off button that flips on press, not on click. OnPointerDown gives feedback through
// UIButton's helpers, raises PointerDown, toggles through SetState and then publishes the new
// state on the event bus. SetState is also bound as a command for content.
RW_REGISTER_COMPONENT(UIButtonSwitch);

void UIButtonSwitch::Reflect(Fields& f) {
  f("PointerEnter", PointerEnter);
  f("PointerExit", PointerExit);
  f("PointerDown", PointerDown);
  f("PointerUp", PointerUp);
  f("PointerClick", PointerClick);
  f("PointerClickDouble", PointerClickDouble);
  f("PointerMove", PointerMove);
  f("On", On);
  f("Off", Off);
  f("eventName", eventName);
  f("audioClick", audioClick);
  f("hapticType", hapticType);
  f("altKey", altKey);
}

void UIButtonSwitch::ReflectMethods(Methods& m) {
  m.Arg<bool>("SetState", [this](bool v) { SetState(v); });
}

void UIButtonSwitch::SetState(bool v) {
  // No change guard: setting true twice raises On twice.
  state = v;
  if (state) On.Invoke();
  // Read again: a listener of On may have switched it off.
  if (!state) Off.Invoke();
}

void UIButtonSwitch::OnPointerEnter(PointerEventData&) {
  PointerEnter.Invoke();
}
void UIButtonSwitch::OnPointerExit(PointerEventData&) {
  PointerExit.Invoke();
}
void UIButtonSwitch::OnPointerUp(PointerEventData&) {
  PointerUp.Invoke();
}
void UIButtonSwitch::OnMove(AxisEventData&) {
  PointerMove.Invoke();
}

void UIButtonSwitch::OnPointerDown(PointerEventData&) {
  UIButton::PlayHaptic(hapticType);
  UIButton::PlayClick(audioClick);
  PointerDown.Invoke();
  // Follows PointerDown, so its listeners still see the state from before the press.
  SetState(!state);
  if (!eventName.empty()) {
    // The data is stored before the event is emitted, so a bus listener can read the new state.
    EventBus::SetData(eventName, state);
    EventBus::Emit(eventName);
  }
}

void UIButtonSwitch::OnPointerClick(PointerEventData& e) {
  // Leaves the state alone, but emits eventName again if one is set.
  UIButton::Click(e, PointerClick, eventName, PointerClickDouble);
}

}  // namespace rw::game
