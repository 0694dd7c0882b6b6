// UIPage: the delayed in and out steps, the deferred deactivation and the start-up trigger.
#include "game/ui/UIPage.h"

#include "engine/content/Methods.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Trace.h"

namespace rw::game {

RW_REGISTER_COMPONENT(UIPage);

void UIPage::Reflect(Fields& f) {
  f("triggerInOnStart", triggerInOnStart);
  f("activeWhenIn", activeWhenIn);
  f("disactiveWhenOut", disactiveWhenOut);
  f("delayDisactive", delayDisactive);
  f("delayIn", delayIn);
  f("delayOut", delayOut);
  f("audioIn", audioIn);
  f("audioOut", audioOut);
  f("onIn", onIn);
  f("onOut", onOut);
}

void UIPage::ReflectMethods(Methods& m) {
  m("In", [this] { In(); });
  m("Out", [this] { Out(); });
  m.Arg<bool>("SetState", [this](bool v) { SetState(v); });
}

void UIPage::Start() {
  // Only the listeners: no delay, no sound, no activation, and the page still counts as out.
  if (triggerInOnStart) onIn.Invoke();
}

void UIPage::SetState(bool v) {
  state = v;
  if (v) {
    In();
  } else {
    Out();
  }
}

void UIPage::In() {
  if (activeWhenIn) Owner().SetActive(true);
  StopAllRoutines();
  StartRoutine(In_Internal());
}

void UIPage::Out() {
  StopAllRoutines();
  StartRoutine(Out_Internal());
}

Routine UIPage::In_Internal() {
  co_await Wait(delayIn);
  state = true;
  Emit(true);
  if (audioIn) audioIn->Play();
  onIn.Invoke();
}

Routine UIPage::Out_Internal() {
  co_await Wait(delayOut);
  state = false;
  Emit(false);
  if (audioOut) audioOut->Play();
  if (disactiveWhenOut) StartRoutine(Disactive());
  onOut.Invoke();
}

Routine UIPage::Disactive() {
  co_await Wait(delayDisactive);
  Owner().SetActive(false);
}

void UIPage::Emit(bool in) {
  Trace::Emit("page", {{"name", Owner().Name()}, {"state", in}});
}

}  // namespace rw::game
