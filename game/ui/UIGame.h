// The game screen: the one place gameplay reaches the interface (pages, pop tips, buttons).
#pragma once

#include <functional>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/UIText.h"
#include "game/ui/UIHealthBarArea.h"
#include "game/ui/UIHudArea.h"
#include "game/ui/UIPage.h"
#include "game/ui/UIPopTip.h"

namespace rw::game {

class UIButton;

class UIGame : public Component {
 public:
  // The shape of a button handler; gameplay listens to the buttons' scene events instead.
  using SimpleButtonDelegate = std::function<void()>;

  // The game screen of the loaded scene; a later one replaces it, and it reads empty once gone.
  static inline Ref<UIGame> instance;

  Ref<RectTransform> areaAdapter;
  Ref<UIPage> pageMenu;
  Ref<UIPage> pageOptions;
  Ref<UIPage> pageLevels;
  Ref<UIPage> pageShop;
  Ref<UIPage> pageGame;
  Ref<UIPage> pagePause;
  Ref<UIPage> pageFailed;
  Ref<UIText> failedReasonTMP;
  Ref<UIPage> pageSucceeded;
  Ref<UIPage> pageAdFailed;
  Ref<UIPopTip> popTipNotification;
  Ref<UIPopTip> popTipGeneral;
  Ref<UIHudArea> areaHud;
  Ref<UIHealthBarArea> areaHealthBar;
  Ref<Joystick> joystick;
  Ref<UIButton> startBtn;
  Ref<UIButton> successPageRestartBtn;
  Ref<UIButton> failedPageRestartBtn;
  Ref<UIButton> nextBtn;
  // The pause page's restart button, wired by the level flow like the other restart buttons.
  Ref<UIButton> pausePageRestartBtn;
  glm::vec2 adapterOffesetCommon{0.0f, 0.0f};
  glm::vec2 adapterOffesetNotch{0.0f, 0.0f};

  void Awake() override;
  void Reflect(Fields& f) override;

  // A world position as seen by the main camera, as a position on this canvas relative to its
  // centre (canvas units). Points behind the camera give a position too.
  glm::vec2 WorldToCanvas(const glm::vec3& worldPos) const;

  // The button field of that name ("startBtn", "nextBtn", ...), or null.
  UIButton* ButtonByName(std::string_view name) const;
  // A button field's element, or the element at a path below the game screen
  // ("PageOptions/Panel/SoundSwitch") that takes presses; null when neither exists.
  RectTransform* PressableByName(std::string_view name) const;
  // Taps the live game screen at a button's centre, as a player would: whatever a tap there
  // reaches takes it. False when there is no such button or the tap did not reach it (its page
  // is hidden, still invisible or covered).
  static bool PressButton(std::string_view name);
  // The button the submit button (gamepad A, Enter, Space) presses: the first of next, retry
  // after a failure, start and retry after a win that a tap would reach now; null if none.
  static RectTransform* FocusedButton();
};

}  // namespace rw::game
