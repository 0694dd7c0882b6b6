// Door: the gate's label, its slide and pulse during a run, the effects on the toy and the pop
// that removes it.
#include "game/gameplay/Door.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/content/Methods.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collider.h"
#include "engine/tween/TransformTweens.h"
#include "game/gameplay/LevelController.h"
#include "game/gameplay/TipTexts.h"
#include "game/gameplay/ToyCharacter.h"
#include "game/ui/UIGame.h"
#include "game/ui/UIPopTMP.h"
#include "game/ui/UIPopTip.h"
#include "game/utils/TextUtils.h"

namespace rw::game {

RW_REGISTER_COMPONENT(Door);

namespace {

constexpr Color32 kWhite{255, 255, 255, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kRed{255, 0, 0, 255};
constexpr float kMoneyTextSize = 0.65f;

// The shortest text that reads back as the same float: 2 is "2", one fifth is "0.2".
std::string Number(float v) {
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

void GeneralTip(const char* text, float size) {
  UIGame* screen = UIGame::instance.Get();
  if (UIPopTip* tips = screen ? screen->popTipGeneral.Get() : nullptr)
    tips->AddCustomText(text, kWhite, size);
}

void MoneyText(ToyCharacter& player, const std::string& text, Color32 color) {
  if (UIPopTMP* canvas = player.moneyChangeCanvas.Get())
    canvas->AddChangeMoneyTMP(text, color, kMoneyTextSize);
}

// Gates in the scene, for the signs to tell which row is the nearest ahead.
std::vector<Door*>& LiveDoors() {
  static std::vector<Door*> doors;
  return doors;
}

// Gates this close along the track stand in one row.
constexpr float kRowDepth = 1.5f;
// Space around the label on its plate, in world units.
constexpr float kPlatePadX = 0.55f;
constexpr float kPlatePadY = 0.3f;
// The widest a sign may be: the gate's own width, less a margin.
constexpr float kMaxSignWidth = 5.8f;
// How fast a sign grows or shrinks to its size for its row, per second.
constexpr float kSignRate = 5.0f;

void TraceDoor(DoorType type, float value) {
  Trace::Emit("door", {{"type", DoorTypeName(type)}, {"value", value}});
}

}  // namespace

void Door::Reflect(Fields& f) {
  f("enlargeScale", enlargeScale);
  f("enlargeDuration", enlargeDuration);
  f("shrinkDuration", shrinkDuration);
  f("isAutoMove", isAutoMove);
  f("isAutoScale", isAutoScale);
  f("leftX", leftX);
  f("rightX", rightX);
  f("nextX", nextX);
  f("moveDuration", moveDuration);
  f("moveInterval", moveInterval);
  f("moveTimer", moveTimer);
  f("isRandomMove", isRandomMove);
  f("minScale", minScale);
  f("maxScale", maxScale);
  f("nextScale", nextScale);
  f("scaleDuration", scaleDuration);
  f("scaleInterval", scaleInterval);
  f("scaleTimer", scaleTimer);
  f("isRandomScale", isRandomScale);
  f("doorType", doorType);
  f("addMoney", addMoney);
  f("multiplyMoney", multiplyMoney);
  f("speedMultiple", speedMultiple);
  f("speedEffectDuration", speedEffectDuration);
  f("scaleMultiple", scaleMultiple);
  f("priceTMP", priceTMP);
  f("isInGame", isInGame);
}

void Door::ReflectMethods(Methods& m) {
  m("StartGame", [this] { StartGame(); });
  m("GameOver", [this] { GameOver(); });
  m("DoorVanish", [this] { DoorVanish(); });
}

void Door::OnEnable() {
  LiveDoors().push_back(this);
}

void Door::OnDisable() {
  auto& doors = LiveDoors();
  doors.erase(std::remove(doors.begin(), doors.end(), this), doors.end());
}

void Door::Awake() {
  // The label is always the gate's own text, whatever was authored.
  priceTMP.Reset(GetComponentInChildren<TextMesh>(true));
  if (Transform* s = GetTransform().Find("Sign")) {
    sign.Reset(s);
    signScale = s->LocalScale();
  }
  if (TextMesh* label = priceTMP.Get())
    if (Transform* p = label->GetTransform().Find("Plate")) plate.Reset(p);
  originalScale = GetTransform().LocalScale();
  if (isRandomMove) nextX = Random::Value() > 0.5f ? leftX : rightX;
  if (isRandomScale) nextScale = Random::Value() > 0.5f ? minScale : maxScale;
}

void Door::Start() {
  if (TextMesh* label = priceTMP.Get())
    label->SetText(LabelFor(doorType, addMoney, multiplyMoney, speedMultiple, scaleMultiple));
  FitSign();
  LevelController* level = LevelController::instance.Get();
  if (!level) return;
  Ref<Door> self(this);
  level->startGame.AddListener([self] {
    if (self) self->StartGame();
  });
  level->gameOver.AddListener([self] {
    if (self) self->GameOver();
  });
}

std::string Door::LabelFor(DoorType type, float addMoney, float multiplyMoney, float speedMultiple,
                           float scaleMultiple) {
  switch (type) {
    case DoorType::ChangeMoney:
      return std::string(addMoney > 0 ? "+" : "-") + " $" +
             TextUtils::ParseFraction(std::fabs(addMoney));
    case DoorType::MultiplyMoney:
      return std::string(" $") + (multiplyMoney > 0 ? "×" : "÷") + Number(std::fabs(multiplyMoney));
    case DoorType::ChangeSpeed:
      return std::string("SPEED\n") + (speedMultiple > 0 ? "↑" : "↓") +
             Number(std::fabs(speedMultiple));
    case DoorType::ChangeScale:
      return std::string("SIZE\n") + (scaleMultiple > 0 ? "↑" : "↓") +
             Number(std::fabs(scaleMultiple));
    case DoorType::Random:
      return "???";
  }
  return "???";
}

void Door::FitSign() {
  TextMesh* label = priceTMP.Get();
  Transform* p = plate.Get();
  if (!label || !p) return;
  glm::vec2 size = label->Size();
  if (size.x <= 0.0f) return;
  // A long label is set smaller rather than reach over the gate beside it.
  const float room = kMaxSignWidth - 2.0f * kPlatePadX;
  if (size.x > room) {
    label->SetFontSize(label->FontSize() * room / size.x);
    size = label->Size();
  }
  const glm::vec3 s = p->LocalScale();
  p->SetLocalScale({size.x + 2.0f * kPlatePadX, size.y + 2.0f * kPlatePadY, s.z});
}

float Door::SignScaleFor(int rowsBefore) {
  if (rowsBefore <= 0) return 1.0f;
  if (rowsBefore == 1) return 0.72f;
  return 0.0f;
}

int Door::RowsBefore(float fromZ, float z) {
  // Row fronts already counted, nearest first; a level has far fewer rows than this.
  float rows[64];
  int count = 0;
  for (const Door* d : LiveDoors()) {
    if (!d->Owner().ActiveInHierarchy() || d->sign.Get() == nullptr) continue;
    const float dz = d->GetTransform().Position().z;
    if (dz <= fromZ || dz >= z - kRowDepth * 0.5f) continue;
    bool seen = false;
    for (int i = 0; i < count && !seen; ++i) seen = std::fabs(rows[i] - dz) < kRowDepth;
    if (!seen && count < 64) rows[count++] = dz;
  }
  return count;
}

void Door::UpdateSign(float dt) {
  Transform* s = sign.Get();
  if (!s) return;
  const LevelController* level = LevelController::instance.Get();
  const ToyCharacter* player = level ? level->player.Get() : nullptr;
  // Without a toy to run toward them, every sign shows in full; the toy has no more use for
  // the signs of a row it has passed, which would come between it and the camera.
  float target = 1.0f;
  if (player) {
    const float toyZ = player->GetTransform().Position().z;
    const float z = GetTransform().Position().z;
    target = z < toyZ - kRowDepth * 0.5f ? 0.0f : SignScaleFor(RowsBefore(toyZ, z));
  }
  if (signSize < 0.0f) {
    signSize = target;
  } else {
    const float step = kSignRate * dt;
    signSize =
        signSize < target ? std::min(target, signSize + step) : std::max(target, signSize - step);
  }
  s->SetLocalScale(signScale * signSize);
}

void Door::LateUpdate() {
  UpdateSign(Time::DeltaTime());
}

void Door::StartGame() {
  isInGame = true;
}

void Door::GameOver() {
  isInGame = false;
}

void Door::Update() {
  if (!isInGame) return;
  const float dt = Time::DeltaTime();
  if (isAutoMove) Slide(dt);
  if (isAutoScale && isInGame) Pulse(dt);
}

void Door::Slide(float dt) {
  moveTimer -= dt;
  if (moveTimer > 0.0f) return;
  nextX = nextX < rightX ? rightX : leftX;
  Transform& t = GetTransform();
  // A new slide cuts off whatever runs on the gate, the pulse included.
  TweenManager::Main().KillTarget(t);
  const float duration =
      isRandomMove ? Random::Range(0.5f * moveDuration, 2.0f * moveDuration) : moveDuration;
  LocalMoveXTo(t, nextX, duration).SetEase(Ease::Linear);
  moveTimer = moveInterval;
}

void Door::Pulse(float dt) {
  scaleTimer -= dt;
  if (scaleTimer > 0.0f) return;
  nextScale = nextScale < maxScale ? maxScale : minScale;
  Transform& t = GetTransform();
  TweenManager::Main().KillTarget(t);
  const float duration =
      isRandomScale ? Random::Range(0.5f * scaleDuration, 2.0f * scaleDuration) : scaleDuration;
  ScaleTo(t, originalScale * nextScale, duration).SetEase(Ease::Linear);
  scaleTimer = scaleInterval;
}

void Door::TriggerDoorEffect(ToyCharacter& player) {
  if (doorType == DoorType::Random) {
    // The gate becomes a fixed kind at contact, so two random gates may well differ.
    doorType = static_cast<DoorType>(Random::Range(0, 4));
    switch (doorType) {
      case DoorType::ChangeMoney:
        addMoney = Random::Range(-500.0f, 500.0f);
        break;
      case DoorType::MultiplyMoney:
        multiplyMoney = Random::Range(-5.0f, 5.0f);
        break;
      case DoorType::ChangeSpeed:
        speedMultiple = Random::Range(-0.7f, 0.7f);
        speedEffectDuration = Random::Range(-3.0f, 3.0f);
        break;
      default:
        scaleMultiple = Random::Range(-0.8f, 0.8f);
        break;
    }
    TriggerDoorEffect(player);
    return;
  }
  ApplyEffect(player);
  DoorVanish();
}

void Door::ApplyEffect(ToyCharacter& player) {
  LevelController* level = LevelController::instance.Get();
  switch (doorType) {
    case DoorType::ChangeMoney: {
      TraceDoor(doorType, addMoney);
      player.SetTotalPrice(player.TotalPrice() + addMoney);
      player.DisplayPrice();
      const std::string amount = TextUtils::ParseFraction(std::fabs(addMoney));
      if (addMoney > 0) {
        MoneyText(player, "+$" + amount, kGreen);
        if (level) level->CheckEvolution();
      } else if (addMoney < 0) {
        MoneyText(player, "-$" + amount, kRed);
        if (level) level->CheckDegenerate();
      }
      break;
    }
    case DoorType::MultiplyMoney: {
      TraceDoor(doorType, multiplyMoney);
      const float old = player.TotalPrice();
      if (multiplyMoney > 1) {
        player.SetTotalPrice(old * multiplyMoney);
        MoneyText(player, "+$" + TextUtils::ParseFraction(player.TotalPrice() - old), kGreen);
        if (level) level->CheckEvolution();
      } else if (multiplyMoney < -1) {
        player.SetTotalPrice(old / std::fabs(multiplyMoney));
        MoneyText(player, "-$" + TextUtils::ParseFraction(old - player.TotalPrice()), kRed);
        if (level) level->CheckDegenerate();
      }
      player.DisplayPrice();
      break;
    }
    case DoorType::ChangeSpeed: {
      TraceDoor(doorType, speedMultiple);
      const float cap = level ? level->maxSpeedF : std::numeric_limits<float>::infinity();
      const float m = speedMultiple;
      const float s = player.MoveSpeedF();
      if (m > 0) {
        player.SetMoveSpeedF(std::min(s + s * m, cap));
        GeneralTip(TipTexts::kSpeedUpForAWhile, TipTexts::kSpeedGateSize);
      } else if (m < 0) {
        player.SetMoveSpeedF(std::min(s - s * -m, cap));
        GeneralTip(TipTexts::kSpeedDownForAWhile, TipTexts::kSpeedGateSize);
      }
      player.EnterChangeSpeedEffect(speedEffectDuration);
      break;
    }
    case DoorType::ChangeScale: {
      TraceDoor(doorType, scaleMultiple);
      if (Toy* toy = player.toyModel.Get()) {
        Transform& t = toy->GetTransform();
        // Added on top rather than tweened to: the toy's own contact punch on the same scale
        // (a bubble's hop) then leaves the new size in place.
        ScaleBy(t, t.LocalScale() * scaleMultiple, 0.3f);
      }
      if (scaleMultiple > 0)
        GeneralTip(TipTexts::kSizeUp, TipTexts::kSizeGateSize);
      else if (scaleMultiple < 0)
        GeneralTip(TipTexts::kSizeDown, TipTexts::kSizeGateSize);
      break;
    }
    case DoorType::Random:
      break;
  }
}

void Door::DoorVanish() {
  Collider* collider = GetComponent<Collider>();
  if (!collider) collider = GetComponentInChildren<Collider>(true);
  if (collider) collider->SetEnabled(false);
  isAutoMove = false;
  isAutoScale = false;
  Transform& t = GetTransform();
  TweenManager::Main().KillTarget(t);
  if (TextMesh* label = priceTMP.Get()) label->Owner().SetActive(false);
  addMoney = 0.0f;
  Ref<Door> self(this);
  Sequence pop = TweenManager::Main().NewSequence();
  pop.Append(ScaleTo(t, t.LocalScale() * enlargeScale, enlargeDuration));
  pop.Append(ScaleTo(t, glm::vec3(0.0f), shrinkDuration));
  pop.SetTarget(t);
  pop.OnComplete([self] {
    if (self) Destroy(&self->Owner());
  });
}

}  // namespace rw::game
