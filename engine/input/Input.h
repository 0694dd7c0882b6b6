// The primary pointer, the "Mouse X" axis and the submit button, fed by mouse, touch, keyboard,
// gamepad and input scripts.
#pragma once

#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

union SDL_Event;

namespace rw {

struct InputSettings {
  float mouseXSensitivity = 0.05333f;
  float gamepadMouseX = 0.48f;  // "Mouse X" at full stick, per kAxisFrameTime of game time
  float gamepadDeadZone = 0.2f;
};

// Pointer positions are pixels of the 1080 x 1920 portrait reference screen, origin at the
// top-left corner, y growing downwards.
//
// Frame semantics: events fed at any time between two BeginFrame calls belong to the frame that
// the second call opens. "Pressed" and "released" are true only in that frame; a press and a
// release in the same frame read as both pressed and released, and not held. The loop's input
// stage calls BeginFrame once per frame, after the driver has fed that frame's events.
//
// Only a held pointer drags: movement while nothing is pressed (hover), and the jump to where a
// press lands, are no movement.
class Input {
 public:
  static constexpr float kReferenceWidth = 1080.f;
  static constexpr float kReferenceHeight = 1920.f;
  // Axis values are movements per this much game time. A drag counts as far as it moves,
  // whatever the frame rate; a held stick or key counts its rate times the frame's time, so a
  // steady hold moves as far in a second at any frame rate.
  static constexpr float kAxisFrameTime = 1.f / 60.f;

  enum class PointerEvent { Down, Move, Up };
  enum class Source { Script, Mouse, Touch, Gamepad };

  static void BeginFrame();

  // Reference-screen pixels. While one source holds the pointer, the others' presses and moves
  // are ignored.
  static void FeedPointer(PointerEvent event, float x, float y, Source source = Source::Script);
  // Window pixels, mapped through the letterboxed reference screen of SetWindowSize.
  static void FeedWindowPointer(PointerEvent event, float x, float y, Source source);
  static void SetWindowSize(int width, int height);
  static glm::vec2 WindowToReference(glm::vec2 window);

  // Gamepad state: the left stick's x in [-1, 1] and the d-pad (-1 left, 0, +1 right).
  static void SetGamepadStick(float x);
  static void SetGamepadDpad(int direction);
  // Steering keys held: -1 left, 0 none (or both), +1 right.
  static void SetKeyDirection(int direction);
  // The submit button (gamepad A, Enter, Space) went down; read in the next frame.
  static void PressSubmit();

  // Mouse, touch (first finger only), keyboard, window size and game controllers.
  static void HandleSdlEvent(const SDL_Event& event);

  // The primary pointer in the current frame.
  static bool PointerPressed();
  static bool PointerReleased();
  static bool PointerHeld();
  static glm::vec2 PointerPosition();
  // Button 0 is the primary pointer; there are no others.
  static bool GetMouseButtonDown(int button) { return button == 0 && PointerPressed(); }
  static bool GetMouseButtonUp(int button) { return button == 0 && PointerReleased(); }
  static bool GetMouseButton(int button) { return button == 0 && PointerHeld(); }

  // "Mouse X": this frame's horizontal drag in reference pixels times the sensitivity, plus the
  // steering direction times the gamepad setting and the frame's share of kAxisFrameTime.
  // Other names read 0.
  static float GetAxis(std::string_view name);
  // The held pointer's horizontal movement this frame, in reference pixels.
  static float PointerDeltaX();
  // Stick (outside its dead zone), d-pad and steering keys together, in [-1, 1]: these steer
  // without any button held.
  static float SteerDirection();
  // The submit button was pressed this frame.
  static bool SubmitPressed();

  using Settings = InputSettings;
  static const Settings& GetSettings();
  static void SetSettings(const Settings& s);
  // { "axes": { "Mouse X": { "sensitivity": s, "gamepad": g, "deadZone": d } } }. Throws
  // ContentError naming the file and pointer; on error the settings stay as they were.
  static void LoadSettings(const nlohmann::json& doc, const std::string& file);
  static void LoadSettingsFile(const std::string& path);

  // Menu keys: the keyboard's Escape, P and arrows, the gamepad's Start, B and d-pad (Enter,
  // Space and A are the submit button above). Like the pointer, a key fed between two BeginFrame
  // calls reads as pressed in the frame the second call opens.
  enum class Key { Pause, Back, Up, Down, Left, Right, Count };
  static void FeedKey(Key key);
  static bool KeyPressed(Key key);
  // "escape", "p", "start", "up", "down", "left", "right"; false for any other name.
  static bool KeyByName(std::string_view name, Key& out);

  // Forgets every pointer and gamepad state (settings stay).
  static void Reset();
};

}  // namespace rw
