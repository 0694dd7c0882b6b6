// UIGame: publishing the game screen, world-to-canvas positions and pressing buttons by name.
#include "game/ui/UIGame.h"

#include "engine/app/RunHooks.h"
#include "engine/core/Registry.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "game/services/CameraManager.h"
#include "game/ui/UIButton.h"
#include "game/ui/UIMenuNav.h"

namespace rw::game {

// Connects gameplay, scripted runs and the event system to the screen's interface. Awake publishes
// this object through the static instance and installs two hooks; the static functions behind them
// look the instance up at the time of the call, so they answer false or null once it is gone. A
// name resolves to a button field first and to a child path second, and a press goes through the
// event system at the element's place rather than straight to a handler.
RW_REGISTER_COMPONENT(UIGame);

void UIGame::Reflect(Fields& f) {
  f("areaAdapter", areaAdapter);
  f("pageMenu", pageMenu);
  f("pageOptions", pageOptions);
  f("pageLevels", pageLevels);
  f("pageShop", pageShop);
  f("pageGame", pageGame);
  f("pagePause", pagePause);
  f("pageFailed", pageFailed);
  f("failedReasonTMP", failedReasonTMP);
  f("pageSucceeded", pageSucceeded);
  f("pageAdFailed", pageAdFailed);
  f("popTipNotification", popTipNotification);
  f("popTipGeneral", popTipGeneral);
  f("areaHud", areaHud);
  f("areaHealthBar", areaHealthBar);
  f("joystick", joystick);
  f("startBtn", startBtn);
  f("successPageRestartBtn", successPageRestartBtn);
  f("failedPageRestartBtn", failedPageRestartBtn);
  f("nextBtn", nextBtn);
  f("pausePageRestartBtn", pausePageRestartBtn);
  f("adapterOffesetCommon", adapterOffesetCommon);
  f("adapterOffesetNotch", adapterOffesetNotch);
}

void UIGame::Awake() {
  instance.Reset(this);
  // Scripted runs press the game screen's buttons by field name.
  RunHooks::pressButton = [](const std::string& name) { return PressButton(name); };
  // Neither hook captures this object, so both keep working when a later screen takes over the
  // instance.
  EventSystem::submitTarget = [] { return FocusedButton(); };
}

glm::vec2 UIGame::WorldToCanvas(const glm::vec3& worldPos) const {
  const CameraManager* cameras = CameraManager::instance.Get();
  const Camera* cam = cameras && cameras->main ? cameras->main.Get() : Camera::Main();
  // With no camera the point falls on the middle of the viewport, which ends up as (0, 0) below.
  const glm::vec3 v = cam ? cam->WorldToViewportPoint(worldPos) : glm::vec3(0.5f, 0.5f, 0.0f);
  // The canvas knows its size before the first layout pass has stretched the root rectangle.
  glm::vec2 s(0.0f);
  if (const Canvas* canvas = GetComponent<Canvas>(); canvas && canvas->IsOverlay()) {
    s = canvas->Size();
  } else if (const RectTransform* rt = Owner().GetRectTransform()) {
    s = rt->sizeDelta;
  }
  // Moves the viewport's 0 to 1 range to a centre origin: on a canvas 1000 wide, x = 0.75 gives
  // 750 - 500 = 250.
  return {v.x * s.x - s.x * 0.5f, v.y * s.y - s.y * 0.5f};
}

UIButton* UIGame::ButtonByName(std::string_view name) const {
  if (name == "startBtn") return startBtn.Get();
  if (name == "successPageRestartBtn") return successPageRestartBtn.Get();
  if (name == "failedPageRestartBtn") return failedPageRestartBtn.Get();
  if (name == "nextBtn") return nextBtn.Get();
  if (name == "pausePageRestartBtn") return pausePageRestartBtn.Get();
  return nullptr;
}

RectTransform* UIGame::PressableByName(std::string_view name) const {
  // A button name ends the search only if its field is set; an empty field falls through to the
  // path lookup.
  if (UIButton* button = ButtonByName(name)) return button->Owner().GetRectTransform();
  Transform* t = &GetTransform();
  while (t && !name.empty()) {
    // Takes one path segment per turn: "A/B" looks up "A" and leaves "B". Without a slash the
    // whole rest is the segment and the name becomes empty, which ends the loop, as does a child
    // that is not found.
    const size_t slash = name.find('/');
    t = t->Find(name.substr(0, slash));
    name = slash == std::string_view::npos ? std::string_view() : name.substr(slash + 1);
  }
  // An empty name never enters the loop and leaves t on the screen itself, which does not count as
  // a match.
  if (!t || t == &GetTransform()) return nullptr;
  if (!HasHandler<IPointerDownHandler>(t->Owner())) return nullptr;
  return t->Owner().GetRectTransform();
}

bool UIGame::PressButton(std::string_view name) {
  UIGame* game = instance.Get();
  if (!game) return false;
  RectTransform* rect = game->PressableByName(name);
  EventSystem* events = EventSystem::Current();
  return rect && events && events->PressAt(*rect);
}

}  // namespace rw::game

namespace rw::game {

RectTransform* UIGame::FocusedButton() {
  UIGame* game = instance.Get();
  EventSystem* events = EventSystem::Current();
  if (!game || !events) return nullptr;
  // A menu page up (pause, settings) presses the button its focus is on.
  if (UIMenuNav* nav = UIMenuNav::Top()) return nav->FocusedItem();
  // The page's leading action first: moving on beats replaying.
  for (const Ref<UIButton>* b : {&game->nextBtn, &game->failedPageRestartBtn, &game->startBtn,
                                 &game->successPageRestartBtn}) {
    // A button that is unset or that a tap would not reach is passed over, so one list serves
    // whichever page is up.
    RectTransform* rect = b->Get() ? (*b)->Owner().GetRectTransform() : nullptr;
    if (rect && events->TapReaches(*rect)) return rect;
  }
  return nullptr;
}

}  // namespace rw::game
