// UIPopTip: the waiting queue drained once per addTime, the path steps and the idle pool.
#include "game/ui/UIPopTip.h"

#include <algorithm>

#include "engine/content/Methods.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "game/ui/UIPopTipItem.h"
#include "game/utils/TextUtils.h"

namespace rw::game {

RW_REGISTER_COMPONENT(UIPopTip);

void UIPopTip::StepInfo::Reflect(Fields& f) {
  f("alpha", alpha);
  f("scale", scale);
  f("offset", offset);
  f("stayTime", stayTime);
}

void UIPopTip::Reflect(Fields& f) {
  f("addTime", addTime);
  f("stayTime", stayTime);
  f("timeStep", timeStep);
  f("stepInfos", stepInfos);
  f("popTipItemPrefab", popTipItemPrefab);
  // A tip starts on step 0 and leaves from the last one: fewer than two steps is no path.
  if (f.Reading() && stepInfos.size() < 2) {
    f.Context().Fail(f.Pointer() + "/stepInfos", "a pop tip path needs at least two steps, got " +
                                                     std::to_string(stepInfos.size()));
  }
}

void UIPopTip::ReflectMethods(Methods& m) {
  m("Clear", [this] { Clear(); });
  m.WithArg("AddPureText", [this](const nlohmann::json& arg) {
    AddPureText(arg.is_string() ? arg.get<std::string>() : std::string("TEXT"));
  });
}

void UIPopTip::Awake() {
  rectTransform.Reset(Owner().GetRectTransform());
}

void UIPopTip::Add(PopTipType type, PopTipPayload value) {
  infos.push_back(Info{type, std::move(value), Color32{}, 0.0f});
}

void UIPopTip::AddPureText(std::string text) {
  Add(PopTipType::PureText, PopTipPayload{std::move(text), std::nullopt});
}

void UIPopTip::AddCustomText(std::string text, Color32 color, float size) {
  infos.push_back(
      Info{PopTipType::CustomText, PopTipPayload{std::move(text), std::nullopt}, color, size});
}

void UIPopTip::Update() {
  if (infos.empty()) return;
  addTimer += Time::DeltaTime();
  if (addTimer < addTime) return;
  if (stepInfos.size() < 2) {
    if (!warnedNoTip) log::warn("UIPopTip on \"{}\": no path of two or more steps", Owner().Name());
    warnedNoTip = true;
    return;
  }
  addTimer = 0.0f;
  Info info = std::move(infos.front());
  infos.pop_front();

  UIPopTipItem* item = ObtainItem();
  if (!item) {
    // Nothing to show it on: the tip is dropped rather than blocking the ones behind it.
    if (!warnedNoTip) {
      log::warn("UIPopTip on \"{}\": no idle tip and no popTipItemPrefab", Owner().Name());
    }
    warnedNoTip = true;
    return;
  }
  if (item->audioIn) item->audioIn->Play();
  item->SetValue(info.value);
  item->SetType(info.type);
  if (info.type == PopTipType::CustomText && item->text) {
    item->text->SetColor(info.textColor.ToColor());
    item->text->SetFontSize(info.textSize);
    item->FitText(info.textSize);
  }
  item->Reset();
  // The tip is shown in the player's language; the trace keeps the English.
  const std::string english = item->text ? item->text->Text() : "";
  if (item->text) item->text->SetText(TextUtils::LocEnglish(english));
  Trace::Emit("pop_tip", {{"queue", Owner().Name()}, {"text", english}});
  item->isActive = true;
  activeItems.emplace_back(item);
  MoveAll();
}

UIPopTipItem* UIPopTip::ObtainItem() {
  Prune(idleItems);
  if (!idleItems.empty()) {
    UIPopTipItem* item = idleItems.front().Get();
    idleItems.pop_front();
    return item;
  }
  if (!popTipItemPrefab) return nullptr;
  SceneObject* copy = Instantiate(popTipItemPrefab, &GetTransform(), GetScene());
  UIPopTipItem* item = copy ? copy->GetComponent<UIPopTipItem>() : nullptr;
  if (!item) {
    log::warn("UIPopTip on \"{}\": {} has no UIPopTipItem", Owner().Name(), popTipItemPrefab.path);
    if (copy) GetScene().Destroy(copy);
  }
  return item;
}

void UIPopTip::MoveAll() {
  Prune(activeItems);
  // Stepping never changes the queue, so it can be walked directly.
  for (auto& ref : activeItems) ref->Step();
  if (activeItems.empty()) return;
  UIPopTipItem* oldest = activeItems.front().Get();
  if (oldest->step + 1 == static_cast<int>(stepInfos.size())) {
    activeItems.pop_front();
    oldest->isActive = false;
    idleItems.emplace_back(oldest);
  }
}

void UIPopTip::Release(UIPopTipItem& item) {
  // The expired tip itself leaves the path. With stay times that shrink along the path it is
  // always the oldest; with growing ones, releasing another tip would strand this one.
  auto it = std::find_if(activeItems.begin(), activeItems.end(),
                         [&item](const Ref<UIPopTipItem>& r) { return r.Get() == &item; });
  if (it != activeItems.end()) activeItems.erase(it);
  item.isActive = false;
  idleItems.emplace_back(&item);
}

void UIPopTip::Clear() {
  for (auto& ref : activeItems) {
    if (UIPopTipItem* item = ref.Get()) {
      item->isActive = false;
      GetScene().Destroy(&item->Owner());
    }
  }
  activeItems.clear();
  infos.clear();
}

void UIPopTip::Prune(std::deque<Ref<UIPopTipItem>>& items) {
  items.erase(std::remove_if(
                  items.begin(), items.end(),
                  [](const Ref<UIPopTipItem>& r) { return !r || r->Owner().DestroyRequested(); }),
              items.end());
}

}  // namespace rw::game
