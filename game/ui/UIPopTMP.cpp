// UIPopTMP: the queue drained once per addTime and the swell, rise, shrink and fade of a text.
#include "game/ui/UIPopTMP.h"

#include <algorithm>

#include "engine/content/SceneLoader.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/tween/Tween.h"

namespace rw::game {

RW_REGISTER_COMPONENT(UIPopTMP);

namespace {

// Interface texts are placed by their anchored position (the layout pass derives the local
// position from it); other objects by their local position.
float LocalY(const Transform& t) {
  if (t.IsRect()) return static_cast<const RectTransform&>(t).anchoredPosition.y;
  return t.LocalPosition().y;
}

void SetLocalY(Transform& t, float y) {
  if (t.IsRect()) static_cast<RectTransform&>(t).anchoredPosition.y = y;
  glm::vec3 p = t.LocalPosition();
  p.y = y;
  t.SetLocalPosition(p);
}

Tween ScaleTween(Transform& t, float end, float duration, Ease ease) {
  Tween tw = TweenManager::Main().To<glm::vec3>([&t] { return t.LocalScale(); },
                                                [&t](glm::vec3 s) { t.SetLocalScale(s); },
                                                glm::vec3(end), duration);
  tw.SetEase(ease).SetTarget(t);
  return tw;
}

}  // namespace

void UIPopTMP::Reflect(Fields& f) {
  f("addTime", addTime);
  f("stayTime", stayTime);
  f("moveHeight", moveHeight);
  f("enlargeScale", enlargeScale);
  f("shrinkEndScale", shrinkEndScale);
  f("fadeEndValue", fadeEndValue);
  f("addMoneyTMPPrefab", addMoneyTMPPrefab);
}

// The very first message of the component's life shows on the next frame.
void UIPopTMP::Awake() {
  addTimer = addTime;
}

void UIPopTMP::AddChangeMoneyTMP(std::string content, Color32 color, float size) {
  showTMPs.push_back(TextInfo{std::move(content), color, size});
}

void UIPopTMP::Update() {
  if (showTMPs.empty()) return;
  addTimer += Time::DeltaTime();
  if (addTimer < addTime) return;
  addTimer = 0.0f;
  TextInfo info = std::move(showTMPs.front());
  showTMPs.pop_front();

  UIText* text = ObtainText();
  if (!text) {
    if (!warnedNoText) {
      log::warn("UIPopTMP on \"{}\": no idle text and no addMoneyTMPPrefab", Owner().Name());
    }
    warnedNoText = true;
    return;
  }
  text->SetText(std::move(info.textContent));
  text->SetColor(info.textColor.ToColor());
  text->SetFontSize(info.textSize);
  ResetTMP(*text);
  DisplayTMP(*text);
  activeItems.emplace_back(text);
  Trace::Emit("money_text", {{"text", text->Text()}});
}

UIText* UIPopTMP::ObtainText() {
  while (!idleItems.empty()) {
    UIText* text = idleItems.front().Get();
    idleItems.pop_front();
    if (text && !text->Owner().DestroyRequested()) return text;
  }
  if (!addMoneyTMPPrefab) return nullptr;
  SceneObject* copy = Instantiate(addMoneyTMPPrefab, &GetTransform(), GetScene());
  UIText* text = copy ? copy->GetComponentInChildren<UIText>(true) : nullptr;
  if (!text) {
    log::warn("UIPopTMP on \"{}\": {} has no UIText", Owner().Name(), addMoneyTMPPrefab.path);
    if (copy) GetScene().Destroy(copy);
  }
  return text;
}

void UIPopTMP::ResetTMP(UIText& text) {
  SceneObject& o = text.Owner();
  o.SetActive(true);
  text.SetAlpha(1.0f);
  Transform& t = o.GetTransform();
  if (t.IsRect()) static_cast<RectTransform&>(t).anchoredPosition = {0.0f, 0.0f};
  t.SetLocalPosition({0.0f, 0.0f, 0.0f});
  t.SetLocalScale({1.0f, 1.0f, 1.0f});
}

void UIPopTMP::DisplayTMP(UIText& text) {
  Transform& t = text.Owner().GetTransform();
  const float st = stayTime;
  TweenManager& tm = TweenManager::Main();

  Tween rise = tm.To<float>([&t] { return LocalY(t); }, [&t](float y) { SetLocalY(t, y); },
                            moveHeight, 0.4f * st);
  rise.SetEase(Ease::Linear).SetTarget(t);

  Ref<UIText> target(&text);
  Tween fade = tm.To<float>([target] { return target ? target->Alpha() : 0.0f; },
                            [target](float a) {
                              if (target) target->SetAlpha(a);
                            },
                            0.0f, 0.5f * st);
  fade.SetEase(Ease::Linear).SetTarget(text);
  fade.OnComplete([this, target] { Finished(target.Get()); });

  Sequence seq = tm.NewSequence();
  seq.Append(ScaleTween(t, enlargeScale, 0.4f * st, Ease::OutQuart));
  seq.Join(rise);
  seq.AppendInterval(0.1f * st);
  // The shrink and the fade start with the interval, not after it.
  seq.Insert(0.4f * st, ScaleTween(t, shrinkEndScale, 0.4f * st, Ease::Linear));
  seq.Insert(0.4f * st, fade);
  seq.SetTarget(*this);
}

void UIPopTMP::Finished(UIText* text) {
  if (!text) return;
  text->Owner().SetActive(false);
  // Every sequence lasts as long, so this is the oldest running text. Looking it up rather than
  // taking the front keeps the queues right if a text was destroyed while it ran.
  auto it = std::find_if(activeItems.begin(), activeItems.end(),
                         [text](const Ref<UIText>& r) { return r.Get() == text; });
  if (it != activeItems.end()) activeItems.erase(it);
  std::erase_if(activeItems, [](const Ref<UIText>& r) { return !r; });
  idleItems.emplace_back(text);
}

}  // namespace rw::game
