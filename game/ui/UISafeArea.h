// Fits an interface panel to the screen's safe area (notches, rounded corners, home bars).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/RectTransform.h"

namespace rw::game {

class UISafeArea : public Component {
 public:
  enum class SimDevice : int32_t {
    None = 0,
    iPhoneX = 1,
    iPhoneXsMax = 2,
    Pixel3XL_LSL = 3,
    Pixel3XL_LSR = 4
  };
  enum class ScreenOrientation : int32_t {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5
  };
  // What the platform reports: pixels, origin at the lower left, y up.
  struct Screen {
    int width = 0;
    int height = 0;
    ScreenOrientation orientation = ScreenOrientation::Portrait;
    Rect safeArea;
  };

  bool refreshInUpdate = false;
  // The phone whose safe area is simulated in development mode; shared by every panel.
  static inline SimDevice Sim = SimDevice::None;
  // Fractions of the screen: [0] portrait, [1] landscape.
  std::array<Rect, 2> NSA_iPhoneX{Rect{{0.0f, 0.04187192f}, {1.0f, 0.9039409f}},
                                  Rect{{0.054187194f, 0.056f}, {0.89162564f, 0.944f}}};
  std::array<Rect, 2> NSA_iPhoneXsMax{Rect{{0.0f, 0.03794643f}, {1.0f, 0.9129464f}},
                                      Rect{{0.04910714f, 0.050724637f}, {0.90178573f, 0.9492754f}}};
  std::array<Rect, 2> NSA_Pixel3XL_LSL{Rect{{0.0f, 0.0f}, {1.0f, 0.94222975f}},
                                       Rect{{0.0f, 0.0f}, {0.94222975f, 1.0f}}};
  std::array<Rect, 2> NSA_Pixel3XL_LSR{Rect{{0.0f, 0.0f}, {1.0f, 0.94222975f}},
                                       Rect{{0.05777027f, 0.0f}, {0.94222975f, 1.0f}}};
  Ref<RectTransform> Panel;
  Rect LastSafeArea{};
  glm::ivec2 LastScreenSize{0, 0};
  ScreenOrientation LastOrientation = ScreenOrientation::AutoRotation;
  bool ConformX = true;
  bool ConformY = true;
  bool Logging = false;

  void Awake() override;
  void Update() override;
  void Reflect(Fields& f) override;

  // Development mode (--simulate-device NAME): turns the simulation on with the named phone
  // ("iPhoneX", "iPhoneXsMax", "Pixel3XL_LSL", "Pixel3XL_LSR"; "None" turns it off). False, with
  // nothing changed, for an unknown name.
  static bool SetSimulatedDevice(std::string_view name);
  // Whether the simulated safe areas apply at all; the desktop's stand-in for the editor.
  static bool DevelopmentMode() { return developmentMode; }
  static void SetDevelopmentMode(bool on) { developmentMode = on; }
  // The phone's portrait width / height, for a window that should look like it (0 for None).
  static float DeviceAspect(SimDevice device);

  // The platform's screen. On the desktop: the picture, portrait when taller than wide, all of
  // it safe. Tests and other platforms install their own source.
  static inline std::function<Screen()> screenSource;
  static Screen CurrentScreen();

 private:
  void Refresh();
  Rect GetSafeArea(const Screen& screen) const;
  void ApplySafeArea(Rect r, const Screen& screen);
  const std::array<Rect, 2>* Simulated(SimDevice device) const;

  static inline bool developmentMode = false;
  bool applied = false;
};

}  // namespace rw::game

RW_ENUM_NAMES(rw::game::UISafeArea::SimDevice, "None", "iPhoneX", "iPhoneXsMax", "Pixel3XL_LSL",
              "Pixel3XL_LSR");
