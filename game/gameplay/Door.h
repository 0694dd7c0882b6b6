// A gate across the track: changes the passing toy's value, speed or size, shows the change on
// its label, slides and pulses during a run, and pops away once used.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/TextMesh.h"
#include "game/gameplay/DoorType.h"

namespace rw::game {

class ToyCharacter;

class Door : public Component {
 public:
  float enlargeScale = 1.2f;
  float enlargeDuration = 0.2f;
  float shrinkDuration = 0.8f;
  bool isAutoMove = false;
  bool isAutoScale = false;
  float leftX = -2.5f;
  float rightX = 3.5f;
  float nextX = 0.0f;
  float moveDuration = 2.0f;
  float moveInterval = 2.0f;
  float moveTimer = 0.0f;
  bool isRandomMove = false;
  float minScale = 0.5f;
  float maxScale = 1.0f;
  float nextScale = 0.0f;
  float scaleDuration = 1.5f;
  float scaleInterval = 3.0f;
  float scaleTimer = 0.0f;
  bool isRandomScale = false;
  DoorType doorType = DoorType::ChangeMoney;
  float addMoney = 0.5f;
  float multiplyMoney = 2.0f;
  float speedMultiple = 0.2f;
  float speedEffectDuration = 2.0f;
  float scaleMultiple = 0.1f;
  Ref<TextMesh> priceTMP;
  bool isInGame = false;

  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnEnable() override;
  void OnDisable() override;
  void Reflect(Fields& f) override;
  void ReflectMethods(Methods& m) override;

  // Applies the effect to the character, then vanishes.
  void TriggerDoorEffect(ToyCharacter& player);
  // Switches the gate off and plays its pop, after which it is destroyed.
  void DoorVanish();
  void StartGame();
  void GameOver();

  // The label for the authored values, as the gate shows it before a run.
  static std::string LabelFor(DoorType type, float addMoney, float multiplyMoney,
                              float speedMultiple, float scaleMultiple);
  const glm::vec3& OriginalScale() const { return originalScale; }

  // How large the sign shows for a gate `rowsBefore` rows of gates beyond the nearest row ahead
  // of the toy: full size for the nearest row, smaller for the next, hidden further on, so the
  // signs of one row never cover those of the row behind it.
  static float SignScaleFor(int rowsBefore);
  // Rows of live gates that lie between the toy at `fromZ` and a gate at `z` (0: the gate is in
  // the nearest row ahead).
  static int RowsBefore(float fromZ, float z);

 private:
  void Slide(float dt);
  void Pulse(float dt);
  void ApplyEffect(ToyCharacter& player);
  void FitSign();
  void UpdateSign(float dt);

  glm::vec3 originalScale{1.0f};
  // The turning sign that carries the label, and its plate sized to the label.
  Ref<Transform> sign;
  Ref<Transform> plate;
  glm::vec3 signScale{1.0f};
  float signSize = -1.0f;
};

}  // namespace rw::game
