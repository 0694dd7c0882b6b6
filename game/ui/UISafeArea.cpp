// UISafeArea: change detection, the simulated phones and anchors from the safe rectangle.
#include "game/ui/UISafeArea.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"

namespace rw::game {

// Turns the screen's safe rectangle into anchors for the panel on the same object. Refresh takes
// the current screen, lets GetSafeArea swap in a simulated phone's rectangle in development mode,
// and calls ApplySafeArea only when something differs from the last values applied. Awake does
// this once; later changes are followed only while refreshInUpdate is set. The simulated device,
// the development switch and the screen source are static, so they act on every panel at once.
RW_REGISTER_COMPONENT(UISafeArea);

void UISafeArea::Reflect(Fields& f) {
  f("refreshInUpdate", refreshInUpdate);
  f("ConformX", ConformX);
  f("ConformY", ConformY);
  f("Logging", Logging);
}

// The position in the name table is used as the enum value, so the names must stay in the order of
// the enumerators, which count up from 0 without gaps. "iPhoneXsMax" is found at index 2. The
// match is exact, including case.
bool UISafeArea::SetSimulatedDevice(std::string_view name) {
  const auto& names = EnumNames<SimDevice>::names;
  for (size_t i = 0; i < std::size(names); ++i) {
    if (name == names[i]) {
      Sim = static_cast<SimDevice>(i);
      developmentMode = Sim != SimDevice::None;
      return true;
    }
  }
  return false;
}

float UISafeArea::DeviceAspect(SimDevice device) {
  switch (device) {
    case SimDevice::iPhoneX:
      return 1125.0f / 2436.0f;
    case SimDevice::iPhoneXsMax:
      return 1242.0f / 2688.0f;
    case SimDevice::Pixel3XL_LSL:
    case SimDevice::Pixel3XL_LSR:
      return 1440.0f / 2960.0f;
    case SimDevice::None:
      break;
  }
  return 0.0f;
}

UISafeArea::Screen UISafeArea::CurrentScreen() {
  if (screenSource) return screenSource();
  Screen s;
  s.width = Camera::PixelWidth();
  s.height = Camera::PixelHeight();
  s.orientation =
      s.height > s.width ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
  s.safeArea = Rect{{0.0f, 0.0f}, {float(s.width), float(s.height)}};
  return s;
}

void UISafeArea::Awake() {
  Panel.Reset(Owner().GetRectTransform());
  if (!Panel) {
    log::error("Cannot apply safe area - no RectTransform found on {}", Owner().Name());
    // The whole owning object goes, not just this component.
    GetScene().Destroy(&Owner());
    return;
  }
  Refresh();
}

void UISafeArea::Update() {
  if (refreshInUpdate) Refresh();
}

void UISafeArea::Refresh() {
  if (!Panel) return;
  const Screen screen = CurrentScreen();
  const Rect safe = GetSafeArea(screen);
  // The first call counts as a change whatever the stored values are. Switching the simulated
  // phone shows up through the rectangle, but a later change to ConformX or ConformY is not
  // noticed by itself.
  const bool changed = !applied || safe.min.x != LastSafeArea.min.x ||
                       safe.min.y != LastSafeArea.min.y || safe.size.x != LastSafeArea.size.x ||
                       safe.size.y != LastSafeArea.size.y || screen.width != LastScreenSize.x ||
                       screen.height != LastScreenSize.y || screen.orientation != LastOrientation;
  if (!changed) return;
  LastScreenSize = {screen.width, screen.height};
  LastOrientation = screen.orientation;
  ApplySafeArea(safe, screen);
}

const std::array<Rect, 2>* UISafeArea::Simulated(SimDevice device) const {
  switch (device) {
    case SimDevice::iPhoneX:
      return &NSA_iPhoneX;
    case SimDevice::iPhoneXsMax:
      return &NSA_iPhoneXsMax;
    case SimDevice::Pixel3XL_LSL:
      return &NSA_Pixel3XL_LSL;
    case SimDevice::Pixel3XL_LSR:
      return &NSA_Pixel3XL_LSR;
    case SimDevice::None:
      break;
  }
  return nullptr;
}

Rect UISafeArea::GetSafeArea(const Screen& screen) const {
  Rect safe = screen.safeArea;
  const std::array<Rect, 2>* sim = developmentMode ? Simulated(Sim) : nullptr;
  // On a 1125 by 2436 screen the portrait iPhoneX entry gives y = 0.04187 * 2436 = 102 and a
  // height of 0.90394 * 2436 = 2202.
  if (sim) {
    // A square screen counts as landscape.
    const Rect& n = (*sim)[screen.height > screen.width ? 0 : 1];
    const float w = float(screen.width);
    const float h = float(screen.height);
    safe = Rect{{n.min.x * w, n.min.y * h}, {n.size.x * w, n.size.y * h}};
  }
  return safe;
}

void UISafeArea::ApplySafeArea(Rect r, const Screen& screen) {
  // Stored before the conform flags alter it, because Refresh compares against the unaltered
  // rectangle. Storing the altered one could make every refresh look like a change.
  LastSafeArea = r;
  applied = true;
  const float w = float(screen.width);
  const float h = float(screen.height);
  // An axis that does not conform spans the full screen, so its anchors become 0 and 1.
  if (!ConformX) {
    r.min.x = 0.0f;
    r.size.x = w;
  }
  if (!ConformY) {
    r.min.y = 0.0f;
    r.size.y = h;
  }
  // Keeps a screen without pixels from causing a division by zero. For y = 102 and height 2202 on
  // 2436 pixels, the anchors run from 0.042 to 2304 / 2436 = 0.946.
  if (screen.width >= 1 && screen.height >= 1) {
    const glm::vec2 anchorMin{r.min.x / w, r.min.y / h};
    const glm::vec2 anchorMax{(r.min.x + r.size.x) / w, (r.min.y + r.size.y) / h};
    // Written this way round so that a NaN fails the test too.
    if (anchorMin.x >= 0.0f && anchorMin.y >= 0.0f && anchorMax.x >= 0.0f && anchorMax.y >= 0.0f) {
      Panel->anchorMin = anchorMin;
      Panel->anchorMax = anchorMax;
    }
  }
  if (Logging) {
    log::info("New safe area applied to {}: x={}, y={}, w={}, h={} on full extents w={}, h={}",
              Owner().Name(), r.min.x, r.min.y, r.size.x, r.size.y, screen.width, screen.height);
  }
}

}  // namespace rw::game
