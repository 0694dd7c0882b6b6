// TweenMaterial: an instant material switch; the materials are shared assets, not owned here.
#include "game/tween/TweenMaterial.h"

#include "engine/core/Registry.h"
#include "engine/render/RenderFields.h"
#include "game/tween/TweenCommon.h"

namespace rw::game {

// Switches the mesh renderer between two shared materials at once, with no tween in between. Start
// shows startState; after that SetState acts only on a change, while the Force calls write the
// state first and so reapply a material. Each path ends in Show, which finds the renderer through
// Target.
void TweenMaterial::Start() {
  state = startState;
  Show(startState);
}

MeshRenderer* TweenMaterial::Target() {
  if (!renderer) renderer.Reset(GetComponent<MeshRenderer>());
  return renderer.Get();
}

void TweenMaterial::Show(bool in) {
  if (MeshRenderer* r = Target()) r->SetSharedMaterial(in ? valueIn : valueOut);
}

void TweenMaterial::SetState(bool value) {
  if (value == state) return;
  state = value;
  Show(value);
}

void TweenMaterial::In() {
  if (!state) SetState(true);
}

void TweenMaterial::Out() {
  if (state) SetState(false);
}

void TweenMaterial::ForceSetState(bool s) {
  state = s;
  Show(s);
}

void TweenMaterial::ForceIn() {
  // Shows valueOut first so that In finds state false and passes its guard, which puts valueIn
  // back even if it was already the current end.
  ForceSetState(false);
  In();
}

void TweenMaterial::ForceOut() {
  ForceSetState(true);
  Out();
}

void TweenMaterial::Reflect(Fields& f) {
  f("valueIn", valueIn)("valueOut", valueOut)("startState", startState)("state", state);
}

void TweenMaterial::ReflectMethods(Methods& m) {
  AddTweenCommands(m, *this);
}

RW_REGISTER_COMPONENT(TweenMaterial);

}  // namespace rw::game
