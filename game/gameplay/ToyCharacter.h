// The player's running toy: carries the current toy model, runs forward during a run, steers
// with a horizontal drag, holds the toy's money value and turns track contacts into game events.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "game/gameplay/TipTexts.h"
#include "game/gameplay/Toy.h"

namespace rw {
class ParticleSystem;
}

namespace rw::game {

class UIPopTMP;

class ToyCharacter : public Component {
 public:
  static constexpr const char* kLostToyReason = "You Lost Your Toy...";
  static constexpr const char* kWaterReason = "Slow Down!\nYou Don't Have a Ring!";

  float minH = -6.0f;
  float maxH = 6.0f;
  float shrinkDuration = 0.2f;
  float effectDuration = 0.5f;
  float growDuration = 0.25f;
  float evolutionTextSize = TipTexts::kNoticeSize;
  glm::vec3 flattenScale1{1.5f, 0.0f, 1.0f};
  glm::vec3 flattenScale2{0.0f, 1.5f, 1.0f};
  Ref<Toy> toyModel;
  bool canMove = false;
  bool canMoveH = false;
  float playerInputH = 0.0f;
  Ref<Transform> showPoint;
  Ref<UIPopTMP> moneyChangeCanvas;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void Reflect(Fields& f) override;
  void ReflectMethods(Methods& m) override;

  // Makes `toy` (already placed under the character) the current model, sets the speeds and
  // adds the current rung's price to the value.
  void SetInfo(Toy* toy, float speedF, float speedH);
  void StartGame();
  void GameOver();
  void DisplayPrice();
  // Begins or extends a temporary speed change that ends by going back to the base speed. A
  // negative duration counts as its length; 0 goes back at the next frame.
  void EnterChangeSpeedEffect(float duration);
  // Swap the model for the rung the level controller has just reached, up or down. A swap
  // already running is cut short and the new one starts over on the current model.
  void ToyEvolution();
  void ToyDegenerate();
  Routine IEToyEvolution(bool isEvolution);

  float MoveSpeedF() const { return moveSpeedF; }
  void SetMoveSpeedF(float v) { moveSpeedF = v; }
  float MoveSpeedH() const { return moveSpeedH; }
  float BaseMoveSpeedF() const { return baseMoveSpeedF; }
  void SetBaseMoveSpeedF(float v) { baseMoveSpeedF = v; }
  float TotalPrice() const { return totalPrice; }
  // Stores the value and shows it on the model's label.
  void SetTotalPrice(float v);
  float SpeedEffectTimer() const { return speedEffectTimer; }
  float SpeedEffectDuration() const { return speedEffectDuration; }
  bool IsInEvolution() const { return isInEvolution; }
  ParticleSystem* EvolutionParticle() const;
  ParticleSystem* DegenerateParticle() const;
  void SetIsInEvolution(bool v) { isInEvolution = v; }

 private:
  void ReadInput();
  void Run(float dt);
  void TickSpeedEffect(float dt);
  void PlaceMoneyCanvas();
  void TracePrice() const;
  // The price label's plate widens with its text ("$ 93.3K" stays inside it).
  void FitPricePlate(Toy& toy, TextMesh& label);

  float moveSpeedF = 4.0f;
  float moveSpeedH = 25.0f;
  float baseMoveSpeedF = 0.0f;
  float totalPrice = 0.0f;
  Ref<ParticleSystem> evolutionParticle;
  Ref<ParticleSystem> degenerateParticle;
  float speedEffectTimer = 0.0f;
  float speedEffectDuration = 0.0f;
  bool isInEvolution = false;
  Ref<Transform> fittedPlate;
  float plateMinWidth = 0.0f;
};

}  // namespace rw::game
