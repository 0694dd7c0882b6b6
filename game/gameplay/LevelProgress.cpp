// The bar follows the toy's distance along the track, from where it stood before the run.
#include "game/gameplay/LevelProgress.h"

#include <algorithm>

#include "engine/content/Fields.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "game/gameplay/LevelController.h"
#include "game/gameplay/ToyCharacter.h"

namespace rw::game {

RW_REGISTER_COMPONENT(LevelProgress);

void LevelProgress::Reflect(Fields& f) {
  f("player", player);
  f("tape", tape);
  f("bar", bar);
}

float LevelProgress::Progress(float startZ, float tapeZ, float z) {
  const float length = tapeZ - startZ;
  if (length <= 0.0f) return z >= tapeZ ? 1.0f : 0.0f;
  return std::clamp((z - startZ) / length, 0.0f, 1.0f);
}

void LevelProgress::Start() {
  if (!player) player.Reset(GetScene().FindFirst<ToyCharacter>());
  if (!tape) {
    // The tape is a trigger volume: its collider carries the tag.
    for (Collider* c : GetScene().FindAll<Collider>(true)) {
      if (c->Owner().Tag() == "Tape") {
        tape.Reset(&c->GetTransform());
        break;
      }
    }
  }
  if (ToyCharacter* p = player.Get()) startZ = p->GetTransform().Position().z;
  if (Slider* s = bar.Get()) s->SetValueWithoutNotify(0.0f);
}

void LevelProgress::LateUpdate() {
  ToyCharacter* p = player.Get();
  Slider* s = bar.Get();
  if (!p || !s || !tape) return;
  // The bar tells the way to the tape; once the tape is reached it gives the top to the
  // success page.
  const LevelController* level = LevelController::instance.Get();
  if (level && level->State() == "won") {
    if (s->Owner().ActiveSelf()) s->Owner().SetActive(false);
    return;
  }
  const float v = Progress(startZ, tape->Position().z, p->GetTransform().Position().z);
  // A slider raises its event only on a change; the bar has no listeners anyway.
  if (v != s->Value()) s->SetValueWithoutNotify(v);
}

}  // namespace rw::game
