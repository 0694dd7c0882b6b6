// The toy models and their dynamic effects.
#include "game/gameplay/Toy.h"

#include "engine/content/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/tween/TransformTweens.h"
#include "game/gameplay/ToyTweens.h"

namespace rw::game {

// Gives toy models small idle animations at irregular intervals. The base class holds the shared
// fields and a routine that keeps calling DynamicEffect, for which the ball, bubble, cube and
// spinner each start their own tween on toyTrans. Awake settles that transform before Start reads
// its rotation. isInDynamic is raised when an effect starts and lowered by the completion callback
// of its tween.
RW_REGISTER_COMPONENT(Toy);
RW_REGISTER_COMPONENT(ToyBall);
RW_REGISTER_COMPONENT(ToyBubble);
RW_REGISTER_COMPONENT(ToyMagicCube);
RW_REGISTER_COMPONENT(ToySpinner);

namespace {

constexpr const char* kModelChild = "FBX Item-Model";

// An authored model reference wins; the lookup by name only fills an empty one.
void FindModelChild(Toy& toy) {
  if (!toy.toyTrans) toy.toyTrans.Reset(toy.GetTransform().Find(kModelChild));
}

}  // namespace

// ---- Toy ----

void Toy::Reflect(Fields& f) {
  f("toyPrice", toyPrice);
  f("toyName", toyName);
  f("interval", interval);
  f("scaleInGiftBox", scaleInGiftBox);
  f("rotateInGiftBox", rotateInGiftBox);
  f("offsetInGiftBox", offsetInGiftBox);
  f("showScale", showScale);
  f("showOffset", showOffset);
  f("canDynamic", canDynamic);
  f("isInDynamic", isInDynamic);
  f("originalRotation", originalRotation);
  f("priceTMP", priceTMP);
  f("toyTrans", toyTrans);
}

void Toy::Awake() {
  if (!priceTMP) priceTMP.Reset(GetComponentInChildren<TextMesh>(true));
}

// Replaces any reflected originalRotation with the model's actual local angles, provided there is
// a model.
void Toy::Start() {
  if (toyTrans) originalRotation = toyTrans->LocalEulerAngles();
}

// The plate is the label's parent object; null when there is no label or the label has no parent.
SceneObject* Toy::LabelPlate() const {
  TextMesh* label = priceTMP.Get();
  if (!label) return nullptr;
  Transform* plate = label->GetTransform().Parent();
  return plate ? &plate->Owner() : nullptr;
}

// Never finishes by itself. The pause comes before the effect and is drawn anew each round: an
// interval of 2 gives 1.6 to 3 seconds.
Routine Toy::IEDynamicEffect() {
  for (;;) {
    co_await Wait(Random::Range(0.8f * interval, 1.5f * interval));
    DynamicEffect();
  }
}

void Toy::ClearDynamicOnComplete(Tween& tween) {
  // The tween may complete after the toy is gone, so the callback holds a Ref and tests it instead
  // of capturing a bare pointer.
  tween.OnComplete([self = Ref<Toy>(this)] {
    if (self) self->isInDynamic = false;
  });
}

// ---- ToyBall ----

void ToyBall::Reflect(Fields& f) {
  // An override must call the base, or the shared fields such as interval and toyTrans are left
  // out.
  Toy::Reflect(f);
  f("punchScale", punchScale);
  f("punchDuration", punchDuration);
  f("punchVibrato", punchVibrato);
  f("punchElastic", punchElastic);
  f("isRandomScale", isRandomScale);
}

void ToyBall::Awake() {
  Toy::Awake();
  FindModelChild(*this);
}

void ToyBall::DynamicEffect() {
  if (!MayPlay()) return;
  isInDynamic = true;
  // Ends tweens still running on the model, so the new punch does not start from a half-way scale.
  TweenManager::Main().CompleteTarget(*toyTrans);
  glm::vec3 punch = punchScale;
  if (isRandomScale) {
    // Each axis is drawn separately between half and double its authored value: 0.2 becomes 0.1 to
    // 0.4.
    punch.x = Random::Range(punch.x * 0.5f, punch.x * 2.0f);
    punch.y = Random::Range(punch.y * 0.5f, punch.y * 2.0f);
    punch.z = Random::Range(punch.z * 0.5f, punch.z * 2.0f);
  }
  Tween t = PunchScale(*toyTrans, punch, punchDuration, punchVibrato, punchElastic);
  ClearDynamicOnComplete(t);
}

// ---- ToyBubble ----

void ToyBubble::Reflect(Fields& f) {
  Toy::Reflect(f);
  f("jumpPower", jumpPower);
  f("jumpDuration", jumpDuration);
  f("punchScale", punchScale);
  f("punchDuration", punchDuration);
  f("punchVibrato", punchVibrato);
  f("punchElastic", punchElastic);
}

void ToyBubble::Awake() {
  Toy::Awake();
  // The whole bubble hops, whatever was authored.
  toyTrans.Reset(&GetTransform());
}

void ToyBubble::DynamicEffect() {
  if (!MayPlay()) return;
  isInDynamic = true;
  Transform& t = GetTransform();
  TweenManager& m = TweenManager::Main();
  m.CompleteTarget(t);
  Sequence seq = m.NewSequence();
  seq.SetTarget(t);
  seq.Append(LocalJumpTo(t, glm::vec3(0.0f), jumpPower, 1, jumpDuration));
  seq.Join(PunchScale(t, {0, punchScale, 0}, jumpDuration, punchVibrato, punchElastic));
  // With a jumpDuration of 0.4 the hop and stretch fill 0 to 0.4, this pause runs on to 0.78, and
  // the squash is inserted at 0.4, the moment of landing. The squash's completion, not the
  // sequence's, lowers isInDynamic.
  seq.AppendInterval(0.95f * jumpDuration);
  Tween squash = PunchScale(t, {0, -punchScale, 0}, punchDuration, punchVibrato, punchElastic);
  ClearDynamicOnComplete(squash);
  seq.Insert(jumpDuration, squash);
}

// ---- ToyMagicCube ----

void ToyMagicCube::Reflect(Fields& f) {
  Toy::Reflect(f);
  f("rotateRangeX", rotateRangeX);
  f("rotateRangeY", rotateRangeY);
  f("rotateRangeZ", rotateRangeZ);
  f("rotateDuration", rotateDuration);
}

void ToyMagicCube::Awake() {
  Toy::Awake();
  FindModelChild(*this);
}

void ToyMagicCube::DynamicEffect() {
  if (!MayPlay()) return;
  isInDynamic = true;
  TweenManager::Main().CompleteTarget(*toyTrans);
  // Each range vector holds its low bound in x and its high bound in y.
  const float rx = Random::Range(rotateRangeX.x, rotateRangeX.y);
  const float ry = Random::Range(rotateRangeY.x, rotateRangeY.y);
  const float rz = Random::Range(rotateRangeZ.x, rotateRangeZ.y);
  Tween t = RotateByLocal(*toyTrans, {rx, ry, rz}, rotateDuration);
  ClearDynamicOnComplete(t);
}

// ---- ToySpinner ----

void ToySpinner::Reflect(Fields& f) {
  Toy::Reflect(f);
  f("rotateSpeed", rotateSpeed);
  f("floatDuration", floatDuration);
  f("punchPower", punchPower);
  f("punchVibrato", punchVibrato);
  f("punchElastic", punchElastic);
}

void ToySpinner::Awake() {
  Toy::Awake();
  FindModelChild(*this);
}

void ToySpinner::Update() {
  // This spin runs every frame while canDynamic is set, apart from DynamicEffect: a speed of 360
  // over a 0.02 second frame turns the model by -7.2 degrees about its own z axis.
  if (canDynamic && toyTrans)
    toyTrans->Rotate({0, 0, -rotateSpeed * Time::DeltaTime()}, Space::Self);
}

void ToySpinner::DynamicEffect() {
  // Only a running bob stops another: a model on display still bobs.
  if (isInDynamic || !toyTrans) return;
  isInDynamic = true;
  // The bob changes position only, so it can overlap the spin done in Update.
  Tween t = PunchPosition(*toyTrans, {0, punchPower, punchPower}, floatDuration, punchVibrato,
                          punchElastic, false);
  ClearDynamicOnComplete(t);
}

}  // namespace rw::game
