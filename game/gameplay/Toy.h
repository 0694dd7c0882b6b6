// A toy model: its price label, placement values for the victory screens, and a short reaction
// (the dynamic effect) that each kind plays in its own way.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/Tween.h"

namespace rw::game {

class Toy : public Component {
 public:
  float toyPrice = 0.0f;
  std::string toyName;
  float interval = 1.5f;
  glm::vec3 scaleInGiftBox{1, 1, 1};
  glm::vec3 rotateInGiftBox{0, 0, 0};
  glm::vec3 offsetInGiftBox{0, 0.5f, 0};
  glm::vec3 showScale{1, 1, 1};
  glm::vec3 showOffset{0, -0.1f, 0};
  bool canDynamic = true;
  bool isInDynamic = false;
  glm::vec3 originalRotation{0, 0, 0};
  Ref<TextMesh> priceTMP;
  Ref<Transform> toyTrans;

  void Awake() override;
  void Start() override;
  void Reflect(Fields& f) override;

  // Plays the reaction once; the base model has none.
  virtual void DynamicEffect() {}
  // The label plate: the object that carries the price label.
  SceneObject* LabelPlate() const;

 protected:
  // Plays the effect over and over at random spacing, until stopped.
  virtual Routine IEDynamicEffect();
  // Makes the effect's last tween clear isInDynamic when it completes.
  void ClearDynamicOnComplete(Tween& tween);
  bool MayPlay() const { return !isInDynamic && canDynamic && toyTrans; }
};

// Punches its scale.
class ToyBall : public Toy {
 public:
  glm::vec3 punchScale{0.3f, 0.3f, 0.3f};
  float punchDuration = 0.8f;
  int punchVibrato = 8;
  float punchElastic = 1.0f;
  bool isRandomScale = false;

  void Awake() override;
  void Reflect(Fields& f) override;
  void DynamicEffect() override;
};

// Hops back to its local origin, stretching up and then squashing.
class ToyBubble : public Toy {
 public:
  float jumpPower = 1.0f;
  float jumpDuration = 0.5f;
  float punchScale = 0.3f;
  float punchDuration = 0.3f;
  int punchVibrato = 5;
  float punchElastic = 1.0f;

  void Awake() override;
  void Reflect(Fields& f) override;
  void DynamicEffect() override;
};

// Turns by a random amount about its own axes.
class ToyMagicCube : public Toy {
 public:
  glm::vec2 rotateRangeX{-360, 360};
  glm::vec2 rotateRangeY{-360, 360};
  glm::vec2 rotateRangeZ{-360, 360};
  float rotateDuration = 0.8f;

  void Awake() override;
  void Reflect(Fields& f) override;
  void DynamicEffect() override;
};

// Spins all the time while it may play effects, and bobs as its reaction (even when it may not).
class ToySpinner : public Toy {
 public:
  float rotateSpeed = 80.0f;
  float floatDuration = 0.5f;
  float punchPower = 0.3f;
  int punchVibrato = 3;
  float punchElastic = 1.0f;

  void Awake() override;
  void Update() override;
  void Reflect(Fields& f) override;
  void DynamicEffect() override;
};

}  // namespace rw::game
