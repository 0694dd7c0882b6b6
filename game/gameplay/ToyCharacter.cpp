// ToyCharacter: steering, running, the temporary speed effect and track contacts.
#include "game/gameplay/ToyCharacter.h"

#include <algorithm>

#include "engine/content/Fields.h"
#include "engine/content/Methods.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "game/gameplay/Door.h"
#include "game/gameplay/LevelController.h"
#include "game/gameplay/ToyTweens.h"
#include "game/ui/UIGame.h"
#include "game/ui/UIPopTMP.h"
#include "game/ui/UIPopTip.h"
#include "game/utils/TextUtils.h"

namespace rw::game {

RW_REGISTER_COMPONENT(ToyCharacter);

namespace {

constexpr Color32 kWhite{255, 255, 255, 255};

void AddGeneralTip(const char* text, Color32 color, float size) {
  UIGame* screen = UIGame::instance.Get();
  if (UIPopTip* tips = screen ? screen->popTipGeneral.Get() : nullptr)
    tips->AddCustomText(text, color, size);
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
  if (TextMesh* label = toy->priceTMP.Get())
    label->SetText("$ " + TextUtils::ParseFraction(totalPrice));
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
  if (Input::PointerPressed()) canMoveH = true;
}

void ToyCharacter::Run(float dt) {
  Transform& t = GetTransform();
  t.Translate(kForward * (moveSpeedF * dt), Space::World);
  if (!canMoveH) return;
  // The sideways step is the pointer's movement this frame, not a speed of its own.
  t.Translate(kRight * (playerInputH * moveSpeedH * dt), Space::World);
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
  AddGeneralTip("SPEED RECOVERY!!", kWhite, 120.0f);
}

void ToyCharacter::EnterChangeSpeedEffect(float duration) {
  // A new effect never shortens the running one; the elapsed time is wound back instead.
  if (speedEffectDuration < duration) speedEffectDuration = duration;
  speedEffectTimer = std::max(0.0f, speedEffectTimer - duration);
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
