// UIPopTipItem: the snap to the path's start, one step along it, the fade out, and the text.
#include "game/ui/UIPopTipItem.h"

#include "engine/core/RectTransform.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "game/tween/TweenAlpha.h"
#include "game/tween/TweenPosition.h"
#include "game/tween/TweenScale.h"
#include "game/utils/TextUtils.h"

namespace rw::game {

// Plays one tip along the step list held by the UIPopTip on its parent object. Writing the type or
// the value rebuilds the text, while FitText is a separate call that sizes the tip around it.
// Reset puts the tip at step 0, Step tweens it to the following step and restarts the stay timer,
// and Update fades it and hands it back once it has stayed too long. None of these movements
// happen until Ready finds a path of at least two steps and all three tweens.
RW_REGISTER_COMPONENT(UIPopTipItem);

void UIPopTipItem::Reflect(Fields& f) {
  f("text", text);
  f("audioIn", audioIn);
  f("maxWidth", maxWidth);
  f("padding", padding);
}

void UIPopTipItem::Awake() {
  tweenAlpha.Reset(GetComponent<TweenAlpha>());
  tweenScale.Reset(GetComponent<TweenScale>());
  tweenPosition.Reset(GetComponent<TweenPosition>());
  if (!text) text.Reset(GetComponentInChildren<UIText>(true));
  PopTip();
}

// A failed lookup is not remembered, so a tip that wakes before it has a parent can still find its
// UIPopTip on a later call.
UIPopTip* UIPopTipItem::PopTip() {
  if (!popTip) {
    if (Transform* parent = GetTransform().Parent()) {
      popTip.Reset(parent->Owner().GetComponent<UIPopTip>());
    }
  }
  return popTip.Get();
}

// The tip needs its path and its three tweens; without them it stays where it is.
bool UIPopTipItem::Ready() {
  UIPopTip* tip = PopTip();
  return tip && tip->stepInfos.size() >= 2 && tweenAlpha && tweenScale && tweenPosition;
}

void UIPopTipItem::SetValue(PopTipPayload v) {
  value = std::move(v);
  UpdateContent();
}

void UIPopTipItem::SetType(PopTipType t) {
  type = t;
  UpdateContent();
}

// Type and value are written separately, so after the first write one may be new and the other
// old; the second write puts the text right, in either order. Type None leaves the label as it
// was.
void UIPopTipItem::UpdateContent() {
  if (!text) return;
  switch (type) {
    case PopTipType::PureText:
    case PopTipType::CustomText:
      text->SetText(value.text.value_or(""));
      break;
    case PopTipType::Level:
      if (!value.level) {
        text->SetText("");
      } else {
        // "Level {0} Starts" in the player's language, in capitals.
        std::string shown = TextUtils::LocUpper("level_starts");
        const size_t at = shown.find("{0}");
        // "LEVEL {0} STARTS" with level 12 becomes "LEVEL 12 STARTS". A translation without the
        // placeholder is shown without the number.
        if (at != std::string::npos) shown.replace(at, 3, std::to_string(*value.level));
        text->SetText(shown);
      }
      break;
    case PopTipType::None:
      break;
  }
}

void UIPopTipItem::FitText(float fontSize) {
  UIText* label = text.Get();
  RectTransform* rect = Owner().GetRectTransform();
  if (!label || !rect || maxWidth <= 0.0f || fontSize <= 0.0f) return;
  // Starting from the size asked for keeps an earlier shrink from carrying over to the next text.
  label->SetFontSize(fontSize);
  const float room = maxWidth - 2.0f * padding.x;
  glm::vec2 size = label->PreferredSize();
  // Glyph widths do not quite scale with the size (hinting), so measure again after a shrink.
  for (int i = 0; i < 4 && size.x > room && size.x > 0.0f; ++i) {
    // With maxWidth 600 and padding 60 the room is 480: a text 600 wide at size 50 is set to 40.
    // If it still measures over 480, later rounds take a further 2% off so the loop closes in.
    label->SetFontSize(label->FontSize() * room / size.x * (i == 0 ? 1.0f : 0.98f));
    size = label->PreferredSize();
  }
  rect->sizeDelta = size + 2.0f * padding;
}

void UIPopTipItem::Reset() {
  step = 0;
  if (!Ready()) return;
  const UIPopTip::StepInfo& first = popTip->stepInfos[0];
  tweenAlpha->valueOut = first.alpha;
  tweenAlpha->ForceSetState(false);
  tweenPosition->valueOut = glm::vec3(first.offset, 0.0f);
  tweenPosition->ForceSetState(false);
  // Every tip grows out of nothing, whatever step 0's scale says.
  tweenScale->valueOut = glm::vec3(0.0f);
  tweenScale->ForceSetState(false);
}

void UIPopTipItem::Step() {
  if (!Ready()) return;
  const auto& steps = popTip->stepInfos;
  const int s = step;
  // A path of three steps allows two moves, 0 to 1 and 1 to 2. A further call changes nothing, not
  // even the stay timer.
  if (s + 1 >= static_cast<int>(steps.size())) return;
  const UIPopTip::StepInfo& from = steps[s];
  const UIPopTip::StepInfo& to = steps[s + 1];
  const float t = popTip->timeStep;

  tweenAlpha->valueOut = from.alpha;
  tweenAlpha->valueIn = to.alpha;
  tweenAlpha->timeIn = t;
  tweenAlpha->ForceIn();

  tweenPosition->valueOut = glm::vec3(from.offset, 0.0f);
  tweenPosition->valueIn = glm::vec3(to.offset, 0.0f);
  tweenPosition->timeIn = t;
  tweenPosition->ForceIn();

  tweenScale->valueOut = glm::vec3(from.scale);
  tweenScale->valueIn = glm::vec3(to.scale);
  tweenScale->timeIn = t;
  tweenScale->ForceIn();

  stayTimer = 0.0f;
  step = s + 1;
}

void UIPopTipItem::Out() {
  if (!Ready()) return;
  const auto& steps = popTip->stepInfos;
  // Clamped because the step list is public and may have become shorter than the stored index.
  const UIPopTip::StepInfo& here = steps[std::min<size_t>(step, steps.size() - 1)];
  const float t = popTip->timeStep;

  tweenAlpha->valueIn = here.alpha;
  tweenAlpha->valueOut = 0.0f;
  tweenAlpha->timeOut = t;
  tweenAlpha->ForceOut();

  tweenScale->valueIn = glm::vec3(here.scale);
  tweenScale->valueOut = glm::vec3(here.scale * 0.5f);
  tweenScale->timeOut = t;
  tweenScale->ForceOut();

  step = static_cast<int>(steps.size()) - 2;
}

void UIPopTipItem::Update() {
  if (!isActive || !Ready()) return;
  stayTimer += Time::DeltaTime();
  const auto& steps = popTip->stepInfos;
  const UIPopTip::StepInfo& here = steps[std::min<size_t>(step, steps.size() - 1)];
  // The timer restarts when the tween towards this step begins, so the travel counts as part of
  // the stay: with stayTime 2 and timeStep 0.3 the tip rests for about 1.7 seconds.
  if (stayTimer > here.stayTime) {
    Out();
    popTip->Release(*this);
  }
}

}  // namespace rw::game
