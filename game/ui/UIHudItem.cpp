// UIHudItem: the "+ N" text and the step-by-step fade, move and scale in real time.
#include "game/ui/UIHudItem.h"

#include <string>

#include "engine/content/Methods.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "game/tween/TweenAlpha.h"
#include "game/tween/TweenPosition.h"
#include "game/tween/TweenScale.h"

namespace rw::game {

// Shows a number and plays a chain of key points through whichever tween components sit on the
// same object. In starts the sound and a routine; for each pair of neighbouring key points the
// routine loads start, end, time and ease into the tweens, restarts them and waits for that same
// time. After the last pair it destroys the owner.
RW_REGISTER_COMPONENT(UIHudItem);

void UIHudItem::StepInfo::Reflect(Fields& f) {
  f("alpha", alpha)("scale", scale)("offset", offset)("ease", ease)("time", time);
}

void UIHudItem::Reflect(Fields& f) {
  f("text", text);
  f("audio", audio);
  f("stepInfos", stepInfos);
}

void UIHudItem::ReflectMethods(Methods& m) {
  m("In", [this] { In(); });
}

void UIHudItem::SetPoint(int v) {
  point = v;
  if (UIText* t = text.Get()) t->SetText("+ " + std::to_string(v));
}

void UIHudItem::In() {
  if (audio) audio->Play();
  StartRoutine(PlayAnimation());
}

Routine UIHudItem::PlayAnimation() {
  TweenAlpha* alpha = GetComponent<TweenAlpha>();
  TweenScale* scale = GetComponent<TweenScale>();
  TweenPosition* position = GetComponent<TweenPosition>();
  // The steps are copied: the list may be edited while the marker plays.
  const std::vector<StepInfo> steps = stepInfos;
  // Three key points make two moves, 0 to 1 and 1 to 2, and the last point's time and ease are not
  // read. With one point or none the loop is skipped and the marker goes straight to its
  // destruction. Adding to i, rather than subtracting from the unsigned size, keeps an empty list
  // from wrapping round.
  for (size_t i = 0; i + 1 < steps.size(); ++i) {
    const StepInfo& from = steps[i];
    const StepInfo& to = steps[i + 1];
    if (alpha) {
      alpha->valueOut = from.alpha;
      alpha->valueIn = to.alpha;
      alpha->timeIn = from.time;
      alpha->easeIn = from.ease;
      alpha->ForceIn();
    }
    if (position) {
      position->valueOut = glm::vec3(from.offset, 0.0f);
      position->valueIn = glm::vec3(to.offset, 0.0f);
      position->timeIn = from.time;
      position->easeIn = from.ease;
      position->ForceIn();
    }
    if (scale) {
      scale->valueOut = glm::vec3(from.scale);
      scale->valueIn = glm::vec3(to.scale);
      scale->timeIn = from.time;
      scale->easeIn = from.ease;
      scale->ForceIn();
    }
    co_await WaitRealtime(from.time);
  }
  GetScene().Destroy(&Owner());
}

}  // namespace rw::game
