// FailureEffects: which ending a lost run gets, the sinking model, and the toy's parts turned
// into bodies that the burst's ragdoll lets go and its explosion throws.
#include "game/gameplay/FailureEffects.h"

#include <vector>

#include "engine/content/Fields.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/Trace.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/TransformTweens.h"
#include "game/fx/FXExplosion.h"
#include "game/fx/FXRagdoll.h"
#include "game/gameplay/LevelController.h"
#include "game/gameplay/Toy.h"
#include "game/gameplay/ToyCharacter.h"

namespace rw::game {

RW_REGISTER_COMPONENT(FailureEffects);

void FailureEffects::Reflect(Fields& f) {
  f("player", player);
  f("splash", splash);
  f("burst", burst);
  f("sinkDepth", sinkDepth);
  f("sinkReach", sinkReach);
  f("sinkDuration", sinkDuration);
  f("partMass", partMass);
  f("partLayer", partLayer);
}

void FailureEffects::Start() {
  if (!player) player.Reset(GetScene().FindFirst<ToyCharacter>());
}

void FailureEffects::Update() {
  if (played) return;
  const LevelController* level = LevelController::instance.Get();
  ToyCharacter* p = player.Get();
  if (!level || !p || level->State() != "failed") return;
  played = true;
  // A value below zero is the only loss at a gate; every other loss is the water.
  if (p->TotalPrice() < 0.0f)
    Burst();
  else
    Splash();
}

void FailureEffects::Splash() {
  ToyCharacter* p = player.Get();
  if (!p) return;
  const glm::vec3 at = p->GetTransform().Position();
  if (splash) {
    SceneObject* fx = Instantiate(splash, nullptr, GetScene());
    fx->GetTransform().SetPosition({at.x, 0.0f, at.z + sinkReach});
  }
  Trace::Emit("failure_fx", {{"kind", "splash"}});
  Toy* toy = p->toyModel.Get();
  if (!toy) return;
  Transform& t = toy->GetTransform();
  TweenManager::Main().KillTarget(t);
  // On into the water and down under its surface, tipping forward as it goes.
  const glm::vec3 from = t.Position();
  Sequence sink = TweenManager::Main().NewSequence();
  sink.Append(MoveTo(t, from + glm::vec3(0.0f, -0.2f, sinkReach), sinkDuration * 0.3f)
                  .SetEase(Ease::OutQuad));
  sink.Append(MoveYTo(t, from.y - sinkDepth, sinkDuration * 0.7f).SetEase(Ease::InQuad));
  sink.SetTarget(t);
  // The price label goes under with the toy, wherever it hangs.
  if (SceneObject* plate = toy->LabelPlate()) {
    Ref<SceneObject> label(plate);
    sink.InsertCallback(sinkDuration * 0.45f, [label] {
      if (label) label->SetActive(false);
    });
  }
  RotateTo(t, t.LocalEulerAngles() + glm::vec3(25.0f, 0.0f, 12.0f), sinkDuration);
}

void FailureEffects::Burst() {
  ToyCharacter* p = player.Get();
  if (!p) return;
  // The gate that broke the toy may also have started a swap to a cheaper model; there is no
  // toy left to swap.
  p->StopAllRoutines();
  Toy* toy = p->toyModel.Get();
  const glm::vec3 at = toy ? toy->GetTransform().Position() : p->GetTransform().Position();
  SceneObject* fx = burst ? Instantiate(burst, nullptr, GetScene()) : nullptr;
  if (fx) fx->GetTransform().SetPosition(at);
  FXRagdoll* ragdoll = fx ? fx->GetComponentInChildren<FXRagdoll>(true) : nullptr;
  burstParts = 0;
  const int layer = LayerMask::NameToLayer(partLayer);
  if (layer < 0)
    log::warn("FailureEffects on \"{}\": no layer named \"{}\" for the parts", Owner().Name(),
              partLayer);
  if (toy) {
    // Each visible part of the model becomes a free body in its place.
    std::vector<MeshRenderer*> parts = toy->Owner().GetComponentsInChildren<MeshRenderer>(false);
    for (MeshRenderer* part : parts) {
      Mesh* mesh = part->GetMesh();
      if (!mesh) continue;
      const Transform& src = part->GetTransform();
      SceneObject* piece = GetScene().CreateObject(part->Owner().Name() + " Part");
      piece->SetActive(false);
      if (layer >= 0) piece->SetLayer(layer);
      Transform& t = piece->GetTransform();
      t.SetPosition(src.Position());
      t.SetRotation(src.Rotation());
      t.SetLocalScale(src.LossyScale());
      auto* r = piece->AddComponent<MeshRenderer>();
      r->mesh = part->mesh;
      r->SetSharedMaterials(part->SharedMaterials());
      auto* box = piece->AddComponent<BoxCollider>();
      const Bounds& b = mesh->GetBounds();
      box->size = glm::max(b.Size(), glm::vec3(0.05f));
      box->center = b.Center();
      auto* body = piece->AddComponent<Rigidbody>();
      body->mass = partMass;
      body->isKinematic = true;
      piece->SetActive(true);
      if (ragdoll) ragdoll->rigidbodies.emplace_back(body);
      ++burstParts;
    }
    toy->Owner().SetActive(false);
  }
  Trace::Emit("failure_fx", {{"kind", "burst"}, {"parts", burstParts}});
  if (ragdoll) ragdoll->SetEnableRagdoll(true);
  if (FXExplosion* blast = fx ? fx->GetComponentInChildren<FXExplosion>(true) : nullptr)
    blast->Explode();
}

}  // namespace rw::game
