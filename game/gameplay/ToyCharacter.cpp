// ToyCharacter: steering, running, the temporary speed effect and track contacts.
#include "game/gameplay/ToyCharacter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/content/Fields.h"
#include "engine/content/Methods.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/WaitFor.h"
#include "game/data/DataManager.h"
#include "game/data/PrefabCategory.h"
#include "game/gameplay/Door.h"
#include "game/gameplay/LevelController.h"
#include "game/gameplay/TipTexts.h"
#include "game/gameplay/ToyTweens.h"
#include "game/ui/UIGame.h"
#include "game/ui/UIPopTMP.h"
#include "game/ui/UIPopTip.h"
#include "game/utils/TextUtils.h"

namespace rw::game {

RW_REGISTER_COMPONENT(ToyCharacter);

namespace {

constexpr Color32 kWhite{255, 255, 255, 255};
constexpr Color32 kYellow{255, 235, 4, 255};
constexpr Color32 kRed{255, 0, 0, 255};

void AddGeneralTip(const char* text, Color32 color, float size) {
  UIGame* screen = UIGame::instance.Get();
  if (UIPopTip* tips = screen ? screen->popTipGeneral.Get() : nullptr)
    tips->AddCustomText(text, color, size);
}

void AddNotificationTip(const char* text, Color32 color, float size) {
  UIGame* screen = UIGame::instance.Get();
  if (UIPopTip* tips = screen ? screen->popTipNotification.Get() : nullptr)
    tips->AddCustomText(text, color, size);
}

void SetColliderOn(Component* owner, bool on) {
  if (!owner) return;
  if (Collider* c = owner->GetComponentInChildren<Collider>(true)) c->SetEnabled(on);
}

// Every slot of the renderer shows `material`.
void FlashSlots(MeshRenderer* renderer, const std::shared_ptr<Material>& material) {
  if (!renderer || !material) return;
  const int slots = std::max(1, renderer->MaterialSlotCount());
  renderer->SetSharedMaterials(std::vector<std::shared_ptr<Material>>(slots, material));
}

}  // namespace

void ToyCharacter::Reflect(Fields& f) {
  f("minH", minH);
  f("maxH", maxH);
  f("shrinkDuration", shrinkDuration);
  f("effectDuration", effectDuration);
  f("growDuration", growDuration);
  f("evolutionTextSize", evolutionTextSize);
  f("flattenScale1", flattenScale1);
  f("flattenScale2", flattenScale2);
  f("toyModel", toyModel);
  f("canMove", canMove);
  f("canMoveH", canMoveH);
  f("playerInputH", playerInputH);
  f("showPoint", showPoint);
  f("moneyChangeCanvas", moneyChangeCanvas);
}

void ToyCharacter::ReflectMethods(Methods& m) {
  m("StartGame", [this] { StartGame(); });
  m("GameOver", [this] { GameOver(); });
  m("DisplayPrice", [this] { DisplayPrice(); });
}

void ToyCharacter::Awake() {
  if (!showPoint) showPoint.Reset(GetTransform().Find("ShowPoint"));
  if (!moneyChangeCanvas) {
    if (Transform* canvas = GetTransform().Find("MoneyChangeCanvas"))
      moneyChangeCanvas.Reset(canvas->Owner().GetComponent<UIPopTMP>());
  }
  // The model's own collider takes the contacts; this one stands in while the model is swapped.
  if (Collider* own = GetComponent<Collider>()) own->SetEnabled(false);
}

void ToyCharacter::Start() {
  LevelController* level = LevelController::instance.Get();
  if (!level) return;
  Ref<ToyCharacter> self(this);
  level->startGame.AddListener([self] {
    if (self) self->StartGame();
  });
  level->gameOver.AddListener([self] {
    if (self) self->GameOver();
  });
}

void ToyCharacter::SetInfo(Toy* toy, float speedF, float speedH) {
  toyModel.Reset(toy);
  if (toy) {
    if (Collider* c = toy->GetComponentInChildren<Collider>(true)) c->SetEnabled(true);
    if (Outline* o = toy->GetComponentInChildren<Outline>(true)) o->SetEnabled(true);
  }
  moveSpeedF = speedF;
  moveSpeedH = speedH;
  baseMoveSpeedF = speedF;
  LevelController* level = LevelController::instance.Get();
  if (level && level->level >= 0 && level->level < static_cast<int>(level->toys.size()))
    SetTotalPrice(totalPrice + level->toys[static_cast<size_t>(level->level)].toyPrice);
  DisplayPrice();
  PlaceMoneyCanvas();
}

void ToyCharacter::PlaceMoneyCanvas() {
  Toy* toy = toyModel.Get();
  UIPopTMP* canvas = moneyChangeCanvas.Get();
  if (!toy || !canvas) return;
  Transform* marker = toy->GetTransform().Find("GO_ChangeMoneyTMP");
  if (!marker) return;
  Transform& t = canvas->GetTransform();
  const glm::vec3 p = t.LocalPosition();
  t.SetLocalPosition({p.x, marker->Position().y, p.z});
}

void ToyCharacter::DisplayPrice() {
  Toy* toy = toyModel.Get();
  if (!toy) return;
  if (SceneObject* plate = toy->LabelPlate()) plate->SetActive(true);
  if (TextMesh* label = toy->priceTMP.Get()) {
    label->SetText("$ " + TextUtils::ParseFraction(totalPrice));
    FitPricePlate(*toy, *label);
  }
}

void ToyCharacter::FitPricePlate(Toy& toy, TextMesh& label) {
  SceneObject* holder = toy.LabelPlate();
  Transform* plate = holder ? holder->GetTransform().Find("Plate") : nullptr;
  if (!plate) return;
  if (fittedPlate.Get() != plate) {
    fittedPlate.Reset(plate);
    plateMinWidth = plate->LocalScale().x;
  }
  // The plate is a unit box scaled to size; the text is measured before its own scale.
  constexpr float kMargin = 0.55f;
  const float textWidth = label.Size().x * label.GetTransform().LocalScale().x;
  glm::vec3 scale = plate->LocalScale();
  scale.x = std::max(plateMinWidth, textWidth + kMargin);
  plate->SetLocalScale(scale);
}

void ToyCharacter::SetTotalPrice(float v) {
  totalPrice = v;
  DisplayPrice();
  TracePrice();
}

void ToyCharacter::TracePrice() const {
  if (!Trace::Enabled()) return;
  const Toy* toy = toyModel.Get();
  const TextMesh* label = toy ? toy->priceTMP.Get() : nullptr;
  Trace::Emit("price", {{"value", totalPrice}, {"label", label ? label->Text() : std::string()}});
}

void ToyCharacter::Update() {
  const float dt = Time::DeltaTime();
  ReadInput();
  if (canMove) Run(dt);
  TickSpeedEffect(dt);
}

void ToyCharacter::ReadInput() {
  if (Input::PointerReleased()) {
    canMoveH = false;
    playerInputH = 0.0f;
  } else {
    playerInputH = Input::GetAxis("Mouse X");
  }
  // A press released within the same frame (a tap, a quick click, a slow frame) holds nothing,
  // so it leaves no steering on.
  if (Input::PointerPressed() && Input::PointerHeld()) canMoveH = true;
}

void ToyCharacter::Run(float dt) {
  Transform& t = GetTransform();
  t.Translate(kForward * (moveSpeedF * dt), Space::World);
  // The stick, the d-pad and the steering keys steer on their own; the pointer while held.
  if (!canMoveH && Input::SteerDirection() == 0.0f) return;
  // "Mouse X" is already a movement over this frame, so the step is taken over the axis's own
  // reference time rather than this frame's: a drag moves the toy as far at any frame rate.
  // A paused game does not steer.
  if (dt > 0.0f)
    t.Translate(kRight * (playerInputH * moveSpeedH * Input::kAxisFrameTime), Space::World);
  glm::vec3 p = t.Position();
  p.x = std::clamp(p.x, minH, maxH);
  t.SetPosition(p);
}

void ToyCharacter::TickSpeedEffect(float dt) {
  if (speedEffectDuration <= 0.0f) return;
  speedEffectTimer += dt;
  if (speedEffectTimer < speedEffectDuration) return;
  speedEffectTimer = 0.0f;
  speedEffectDuration = 0.0f;
  moveSpeedF = baseMoveSpeedF;
  AddGeneralTip(TipTexts::kSpeedRecovery, kWhite, TipTexts::kSpeedRecoverySize);
}

void ToyCharacter::EnterChangeSpeedEffect(float duration) {
  // Every change is temporary: a negative duration (authored, or drawn by a random gate) counts
  // by its length.
  duration = std::fabs(duration);
  // A new effect never shortens the running one; the elapsed time is wound back instead.
  if (speedEffectDuration < duration) speedEffectDuration = duration;
  speedEffectTimer = std::max(0.0f, speedEffectTimer - duration);
  // None at all still ends: the next frame's time reaches the shortest duration there is.
  if (!(speedEffectDuration > 0.0f)) speedEffectDuration = std::numeric_limits<float>::min();
}

ParticleSystem* ToyCharacter::EvolutionParticle() const {
  return evolutionParticle.Get();
}

ParticleSystem* ToyCharacter::DegenerateParticle() const {
  return degenerateParticle.Get();
}

void ToyCharacter::ToyEvolution() {
  StopAllRoutines();
  StartRoutine(IEToyEvolution(true));
}

void ToyCharacter::ToyDegenerate() {
  StopAllRoutines();
  StartRoutine(IEToyEvolution(false));
}

Routine ToyCharacter::IEToyEvolution(bool isEvolution) {
  LevelController* level = LevelController::instance.Get();
  PrefabCategory* prefabs = DataManager::PrefabCategory();

  // 1. The old model is squashed flat and flashes; the character's own collider takes over so
  // contacts keep arriving while no model can take them.
  isInEvolution = true;
  Ref<Toy> old = toyModel;
  if (Toy* m = old.Get()) {
    SetColliderOn(m, false);
    SceneObject* plate = m->LabelPlate();
    Transform& t = m->GetTransform();
    // A swap cut short leaves its tweens here; they jump to their ends without their callbacks,
    // so a half-grown model neither stays half-grown nor starts its reaction.
    TweenManager::Main().CompleteTarget(t, false);
    if (plate) TweenManager::Main().CompleteTarget(plate->GetTransform(), false);
    m->canDynamic = false;
    t.SetLocalPosition(t.LocalPosition() + glm::vec3(0.0f, 0.5f, 0.0f));
    Ref<SceneObject> obj(&m->Owner());
    Sequence squash = TweenManager::Main().NewSequence();
    squash.Append(ScaleTo(t, flattenScale1, shrinkDuration * 0.5f));
    squash.Append(ScaleTo(t, flattenScale2, shrinkDuration * 0.5f).OnComplete([obj] {
      if (obj) obj->SetActive(false);
    }));
    squash.SetTarget(t);
    if (prefabs) {
      const auto& material = isEvolution ? prefabs->evolutionMaterial : prefabs->degenerateMaterial;
      if (m->toyTrans)
        FlashSlots(m->toyTrans->Owner().GetComponentInChildren<MeshRenderer>(true), material);
      if (plate) FlashSlots(plate->GetComponent<MeshRenderer>(), material);
    }
    if (TextMesh* label = m->priceTMP.Get()) label->Owner().SetActive(false);
  }
  if (Collider* own = GetComponent<Collider>()) own->SetEnabled(true);
  co_await Wait(shrinkDuration * 0.9f);

  // 2. The base speed follows the rung, the notices and the particles.
  const float gain = level ? level->speedFGain : 0.1f;
  const float cap = level ? level->maxSpeedF : 18.0f;
  const float speed = std::min(baseMoveSpeedF * (isEvolution ? 1.0f + gain : 1.0f - gain), cap);
  moveSpeedF = speed;
  baseMoveSpeedF = speed;
  AddGeneralTip(isEvolution ? TipTexts::kRungSpeedUp : TipTexts::kRungSpeedDown, kWhite,
                TipTexts::kRungSpeedSize);
  Ref<ParticleSystem>& particle = isEvolution ? evolutionParticle : degenerateParticle;
  if (!particle && prefabs && showPoint) {
    const TemplateRef& fx = isEvolution ? prefabs->evolutionParticle : prefabs->degenerateParticle;
    if (fx) {
      SceneObject* copy = Instantiate(fx, showPoint.Get(), GetScene());
      particle.Reset(copy->GetComponentInChildren<ParticleSystem>(true));
      copy->GetTransform().SetLocalPosition(glm::vec3(0.0f));
      copy->GetTransform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    }
  }
  if (ParticleSystem* ps = particle.Get()) ps->Play();
  if (isEvolution)
    AddNotificationTip(TipTexts::kEvolution, kYellow, evolutionTextSize);
  else
    AddNotificationTip(TipTexts::kDegenerate, kRed, evolutionTextSize);
  co_await Wait(effectDuration);

  // 3. A copy of the rung reached by now grows in the old model's place.
  glm::vec3 toyScale(1.0f);
  glm::vec3 labelScale(1.0f);
  Ref<Transform> plateTrans;
  level = LevelController::instance.Get();
  const LevelController::LevelToy* rung =
      level && level->level >= 0 && level->level < static_cast<int>(level->toys.size())
          ? &level->toys[static_cast<size_t>(level->level)]
          : nullptr;
  if (rung && rung->toy) {
    SceneObject* copy = Instantiate(rung->toy, &GetTransform(), GetScene());
    Toy* fresh = copy->GetComponent<Toy>();
    if (Collider* c = copy->GetComponentInChildren<Collider>(true)) c->SetEnabled(false);
    Transform& t = copy->GetTransform();
    toyScale = t.LocalScale();
    t.SetLocalPosition({0.0f, 0.8f, 0.0f});
    t.SetLocalRotation(glm::quat(1, 0, 0, 0));
    t.SetLocalScale(glm::vec3(0.0f));
    if (SceneObject* plate = fresh ? fresh->LabelPlate() : nullptr) {
      plateTrans.Reset(&plate->GetTransform());
      labelScale = plateTrans->LocalScale();
      plateTrans->SetLocalScale(labelScale * 0.4f);
    }
    if (Toy* m = old.Get()) Destroy(&m->Owner());
    toyModel.Reset(fresh);
    if (fresh) {
      if (Outline* o = fresh->GetComponentInChildren<Outline>(true)) o->SetEnabled(true);
    }
    DisplayPrice();
    // The punch after the growth gives the new model a visible bounce.
    Sequence grow = TweenManager::Main().NewSequence();
    grow.Append(ScaleTo(t, toyScale, growDuration * 0.8f));
    grow.Append(PunchScale(t, toyScale * 0.3f, growDuration * 0.2f, 5, 1.0f));
    grow.SetTarget(t);
    Ref<Toy> landed(fresh);
    LocalMoveYTo(t, 0.0f, growDuration).OnComplete([landed] {
      if (landed) landed->DynamicEffect();
    });
  }
  co_await Wait(growDuration * 0.8f);

  // 4. The new model takes the contacts back and the money texts move to its height.
  Toy* model = toyModel.Get();
  if (!model) {
    // Nothing could take over the contacts, so the character keeps its own collider.
    isInEvolution = false;
    co_return;
  }
  if (Collider* own = GetComponent<Collider>()) own->SetEnabled(false);
  SetColliderOn(model, true);
  PlaceMoneyCanvas();
  if (plateTrans) {
    Tween back = ScaleTo(*plateTrans, labelScale, growDuration * 0.3f);
    co_await WaitFor(back);
  }

  // 5. Settle on the authored sizes, whatever the tweens left.
  if (plateTrans) plateTrans->SetLocalScale(labelScale);
  if (Toy* m = toyModel.Get()) m->GetTransform().SetLocalScale(toyScale);
  isInEvolution = false;
}

void ToyCharacter::StartGame() {
  canMove = true;
}

void ToyCharacter::GameOver() {
  canMove = false;
  Toy* toy = toyModel.Get();
  if (toy && toy->toyTrans)
    LocalRotateTo(*toy->toyTrans, QuatFromEuler(toy->originalRotation), 0.5f);
}

void ToyCharacter::OnTriggerEnter(Collider& other) {
  LevelController* level = LevelController::instance.Get();
  SceneObject& hit = other.Owner();
  if (hit.CompareTag("Door")) {
    if (!isInEvolution && toyModel) toyModel->DynamicEffect();
    if (Door* door = hit.GetComponent<Door>()) door->TriggerDoorEffect(*this);
    if (totalPrice < 0.0f) {
      if (level) level->LevelFailed(kLostToyReason);
      return;
    }
  }
  if (hit.CompareTag("Water")) {
    if (level) level->LevelFailed(kWaterReason);
  }
  if (hit.CompareTag("Tape") && level && level->isInGame) level->LevelVictory();
}

}  // namespace rw::game
