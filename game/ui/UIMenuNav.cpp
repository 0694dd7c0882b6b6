// UIMenuNav: focus moves and presses for the topmost page in.
#include "game/ui/UIMenuNav.h"

#include <algorithm>

#include "engine/core/Registry.h"
#include "engine/input/Input.h"

namespace rw::game {

// Enabled navs register in a shared list, and in Update each asks Top whether it is the one to
// take the keys. When that answer changes it redraws its focus marks, starting from the first item
// if it gained the keys; only the top nav then moves its focus.
RW_REGISTER_COMPONENT(UIMenuNav);

void UIMenuNav::Reflect(Fields& f) {
  f("page", page);
  f("items", items);
  f("priority", priority);
}

void UIMenuNav::OnEnable() {
  all.push_back(this);
}

void UIMenuNav::OnDisable() {
  // The list holds raw pointers, so a nav that stayed in it after its end would leave Top reading
  // a dead object.
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

bool UIMenuNav::Live() const {
  const UIPage* p = page.Get();
  return p && p->State() && IsActiveAndEnabled();
}

UIMenuNav* UIMenuNav::Top() {
  UIMenuNav* top = nullptr;
  for (UIMenuNav* nav : all) {
    // The comparison is strict, so at equal priority the nav enabled first keeps the keys.
    if (nav->Live() && (!top || nav->priority > top->priority)) top = nav;
  }
  return top;
}

void UIMenuNav::SetFocused(int index) {
  const int n = static_cast<int>(items.size());
  if (n == 0) return;
  // Wraps both ways: with 3 items, -1 gives (-1 + 3) % 3 = 2 and 3 gives 0. Adding n is needed
  // because % keeps the sign of a negative index.
  focused = ((index % n) + n) % n;
  ShowFocus();
}

void UIMenuNav::ShowFocus() {
  for (size_t i = 0; i < items.size(); ++i) {
    RectTransform* item = items[i].Get();
    if (!item) continue;
    if (Transform* ring = item->Find("Focus"))
      ring->Owner().SetActive(static_cast<int>(i) == focused && wasLive);
  }
}

void UIMenuNav::Update() {
  const bool live = Top() == this;
  if (live != wasLive) {
    // Set before ShowFocus, which reads it to decide whether a mark may show at all.
    wasLive = live;
    // A page that comes in starts on its first item.
    if (live) focused = 0;
    ShowFocus();
  }
  if (!live || items.empty()) return;
  if (Input::KeyPressed(Input::Key::Up) || Input::KeyPressed(Input::Key::Left))
    SetFocused(focused - 1);
  if (Input::KeyPressed(Input::Key::Down) || Input::KeyPressed(Input::Key::Right))
    SetFocused(focused + 1);
}

RectTransform* UIMenuNav::FocusedItem() const {
  if (focused < 0 || focused >= static_cast<int>(items.size())) return nullptr;
  return items[static_cast<size_t>(focused)].Get();
}

}  // namespace rw::game
