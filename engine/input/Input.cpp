// The primary pointer, the "Mouse X" axis and the submit button, fed by mouse, touch, keyboard,
// gamepad and input scripts.
#include "engine/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <utility>

#include "engine/content/ContentError.h"
#include "engine/core/Time.h"

namespace rw {

namespace {

// Gathers events from devices and scripts and hands them to the game one frame at a time. Feeding
// calls write to the pending side; BeginFrame copies it to the current side and clears what lasts
// a single frame, so pointer and key queries give steady answers until the next BeginFrame.
// Steering is kept as a level per device and summed there. SDL pointer events are converted from
// window to reference coordinates before FeedPointer, which lets one source at a time hold the
// press. The state is process-wide and has no locking, so feed and read it on one thread.
struct FrameState {
  bool pressed = false;
  bool released = false;
  bool held = false;
  glm::vec2 position{Input::kReferenceWidth * 0.5f, Input::kReferenceHeight * 0.5f};
  float deltaX = 0.f;
  bool submit = false;
};

// The one input state of the process, as the devices deliver it.
struct State {
  FrameState pending;  // what has arrived since the last BeginFrame
  FrameState current;  // what this frame reads
  // The source that made the current press; while it is held, moves and releases from other
  // sources are ignored.
  Input::Source owner = Input::Source::Script;
  // The stick, d-pad and key values are levels, not events: they stay until the device reports a
  // change, so BeginFrame does not clear them.
  float stickX = 0.f;
  int dpad = 0;
  int keys = 0;
  float steer = 0.f;  // this frame's stick, d-pad and keys
  // Means something only while fingerDown is true.
  long long finger = -1;
  bool fingerDown = false;
  // Each side is remembered on its own, so letting go of left while right is still down steers
  // right instead of stopping.
  bool dpadLeft = false;
  bool dpadRight = false;
  bool keyLeft = false;
  bool keyRight = false;
  // Set by a press and cleared by BeginFrame, so several presses of one key between two frames
  // count as one.
  bool keysPending[static_cast<int>(Input::Key::Count)] = {};
  bool keysCurrent[static_cast<int>(Input::Key::Count)] = {};
};

State gState;
glm::ivec2 gWindow{1080, 1920};
InputSettings gSettings;

}  // namespace

bool Input::PointerPressed() {
  return gState.current.pressed;
}
bool Input::PointerReleased() {
  return gState.current.released;
}
bool Input::PointerHeld() {
  return gState.current.held;
}
glm::vec2 Input::PointerPosition() {
  return gState.current.position;
}
float Input::PointerDeltaX() {
  return gState.current.deltaX;
}
float Input::SteerDirection() {
  return gState.steer;
}
bool Input::SubmitPressed() {
  return gState.current.submit;
}
const Input::Settings& Input::GetSettings() {
  return gSettings;
}
void Input::SetSettings(const Settings& s) {
  gSettings = s;
}

void Input::BeginFrame() {
  for (int i = 0; i < static_cast<int>(Key::Count); ++i) {
    gState.keysCurrent[i] = gState.keysPending[i];
    gState.keysPending[i] = false;
  }
  gState.current = gState.pending;
  // held and position carry over because they last; these four belong to one frame. A tap that
  // goes down and up between two frames reads as pressed and released together, with held false.
  gState.pending.pressed = false;
  gState.pending.released = false;
  gState.pending.deltaX = 0.f;
  gState.pending.submit = false;
  // Outside the dead zone the value passes unscaled: with a zone of 0.2, a stick at 0.19 gives 0
  // and one at 0.25 gives 0.25.
  const float stick = std::abs(gState.stickX) < gSettings.gamepadDeadZone ? 0.f : gState.stickX;
  // Devices add up within -1 to 1: stick 0.6 plus d-pad right gives 1, while d-pad right and the
  // left key cancel out.
  gState.steer = std::clamp(stick + static_cast<float>(gState.dpad + gState.keys), -1.f, 1.f);
}

void Input::FeedPointer(PointerEvent event, float x, float y, Source source) {
  const glm::vec2 at(x, y);
  FrameState& s = gState.pending;
  switch (event) {
    case PointerEvent::Down:
      // A second press during a hold is dropped, so it cannot take over the pointer from its
      // owner.
      if (s.held) return;
      s.held = true;
      s.pressed = true;
      gState.owner = source;
      s.position = at;  // a touch lands anywhere: the jump is no movement
      break;
    case PointerEvent::Move:
      if (s.held) {
        if (source != gState.owner) return;
        // Moves within a frame add up: from 100 to 110 and then to 125 gives 25.
        s.deltaX += at.x - s.position.x;
      }
      s.position = at;  // a hover is followed but drags nothing
      break;
    case PointerEvent::Up:
      if (!s.held || source != gState.owner) return;
      // The stretch between the last move and the release counts as movement too.
      s.deltaX += at.x - s.position.x;
      s.position = at;
      s.held = false;
      s.released = true;
      break;
  }
}

void Input::FeedKey(Key key) {
  // Count is the size of the key arrays, not a key; using it as an index would write past the end.
  if (key != Key::Count) gState.keysPending[static_cast<int>(key)] = true;
}

bool Input::KeyPressed(Key key) {
  return key != Key::Count && gState.keysCurrent[static_cast<int>(key)];
}

bool Input::KeyByName(std::string_view name, Key& out) {
  static constexpr std::pair<std::string_view, Key> kNames[] = {
      {"escape", Key::Back}, {"p", Key::Pause},   {"start", Key::Pause}, {"up", Key::Up},
      {"down", Key::Down},   {"left", Key::Left}, {"right", Key::Right}};
  for (const auto& [n, k] : kNames) {
    // Names must match exactly, lower case included. When none does, out is left untouched.
    if (n == name) {
      out = k;
      return true;
    }
  }
  return false;
}

void Input::SetWindowSize(int width, int height) {
  // At least 1 in each direction, because WindowToReference divides by a scale made from these.
  gWindow = {std::max(width, 1), std::max(height, 1)};
}

glm::vec2 Input::WindowToReference(glm::vec2 p) {
  const glm::vec2 win(gWindow);
  // The smaller ratio fits the whole reference area into the window, and the offset centres it. If
  // the reference were 1080 by 1920, a window of 1200 by 1920 would give scale 1 and offset 60, so
  // window x 60 maps to 0. Points in the side bars come out beyond the reference area.
  const float scale = std::min(win.x / kReferenceWidth, win.y / kReferenceHeight);
  const glm::vec2 offset = (win - glm::vec2(kReferenceWidth, kReferenceHeight) * scale) * 0.5f;
  return (p - offset) / scale;
}

void Input::FeedWindowPointer(PointerEvent event, float x, float y, Source source) {
  const glm::vec2 r = WindowToReference({x, y});
  FeedPointer(event, r.x, r.y, source);
}

void Input::SetGamepadStick(float x) {
  // SDL's lowest axis value is -32768, which divided by 32767 falls just below -1.
  gState.stickX = std::clamp(x, -1.f, 1.f);
}
void Input::SetGamepadDpad(int direction) {
  gState.dpad = std::clamp(direction, -1, 1);
}
void Input::SetKeyDirection(int direction) {
  gState.keys = std::clamp(direction, -1, 1);
}
void Input::PressSubmit() {
  gState.pending.submit = true;
}

namespace {

// Arrow keys and A/D steer; Enter and Space submit.
void HandleKey(const SDL_KeyboardEvent& k, bool down) {
  switch (k.keysym.sym) {
    case SDLK_LEFT:
    case SDLK_a:
      gState.keyLeft = down;
      // The arrows also move between a menu's buttons.
      if (down && k.keysym.sym == SDLK_LEFT) Input::FeedKey(Input::Key::Left);
      break;
    case SDLK_RIGHT:
    case SDLK_d:
      gState.keyRight = down;
      if (down && k.keysym.sym == SDLK_RIGHT) Input::FeedKey(Input::Key::Right);
      break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE:
      // Alt+Enter is the fullscreen key, taken by the driver.
      if (down && !k.repeat && !(k.keysym.mod & KMOD_ALT)) Input::PressSubmit();
      return;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      // Repeats are ignored here and for pause, so holding the key counts as one press. The arrow
      // keys accept repeats, which lets a held arrow keep stepping.
      if (down && !k.repeat) Input::FeedKey(Input::Key::Back);
      return;
    case SDLK_p:
      if (down && !k.repeat) Input::FeedKey(Input::Key::Pause);
      return;
    case SDLK_UP:
      if (down) Input::FeedKey(Input::Key::Up);
      return;
    case SDLK_DOWN:
      if (down) Input::FeedKey(Input::Key::Down);
      return;
    default:
      return;
  }
  // Only the steering keys break out of the switch and get here; the others return. With both
  // sides down the direction is 0.
  Input::SetKeyDirection((gState.keyRight ? 1 : 0) - (gState.keyLeft ? 1 : 0));
}

}  // namespace

void Input::HandleSdlEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          e.window.event == SDL_WINDOWEVENT_RESIZED)
        SetWindowSize(e.window.data1, e.window.data2);
      // Keys released while another window has the focus never arrive here.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        gState.keyLeft = gState.keyRight = false;
        // Clearing the flags is not enough, as the direction is otherwise recomputed only on a
        // steering key event.
        SetKeyDirection(0);
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      HandleKey(e.key, e.type == SDL_KEYDOWN);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches arrive on their own; SDL's mouse copies of them would press twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      FeedWindowPointer(e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Down : PointerEvent::Up,
                        static_cast<float>(e.button.x), static_cast<float>(e.button.y),
                        Source::Mouse);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      FeedWindowPointer(PointerEvent::Move, static_cast<float>(e.motion.x),
                        static_cast<float>(e.motion.y), Source::Mouse);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const long long id = static_cast<long long>(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) {
        // The first finger down is the pointer until it lifts. Others are dropped here, and their
        // motion and release fail the id test below.
        if (gState.fingerDown) break;
        gState.fingerDown = true;
        gState.finger = id;
      } else if (!gState.fingerDown || id != gState.finger) {
        break;
      }
      const PointerEvent ev = e.type == SDL_FINGERDOWN ? PointerEvent::Down
                              : e.type == SDL_FINGERUP ? PointerEvent::Up
                                                       : PointerEvent::Move;
      // Freed even if FeedPointer then ignores the release, for instance because the mouse holds
      // the press; otherwise no later touch would be accepted.
      if (e.type == SDL_FINGERUP) gState.fingerDown = false;
      // Finger coordinates are fractions of the window.
      FeedWindowPointer(ev, e.tfinger.x * static_cast<float>(gWindow.x),
                        e.tfinger.y * static_cast<float>(gWindow.y), Source::Touch);
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // SDL sends axis and button events only for opened controllers. Here which is a device
      // index, but in the removal event it is an instance id, hence the different lookup there.
      SDL_GameControllerOpen(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(e.cdevice.which))
        SDL_GameControllerClose(pad);
      // An unplugged pad sends no release, so its last levels would go on steering.
      gState.stickX = 0.f;
      gState.dpad = 0;
      gState.dpadLeft = gState.dpadRight = false;
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
        SetGamepadStick(static_cast<float>(e.caxis.value) / 32767.f);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A:
          if (down) PressSubmit();
          break;
        case SDL_CONTROLLER_BUTTON_START:
          if (down) FeedKey(Key::Pause);
          break;
        case SDL_CONTROLLER_BUTTON_B:
          if (down) FeedKey(Key::Back);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
          if (down) FeedKey(Key::Up);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
          if (down) FeedKey(Key::Down);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
          gState.dpadLeft = down;
          // A d-pad side does two jobs: the flag steers for as long as it is held, and the key
          // press counts once.
          if (down) FeedKey(Key::Left);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
          gState.dpadRight = down;
          if (down) FeedKey(Key::Right);
          break;
        default:
          break;
      }
      // Runs after every controller button; it is worked out from the two flags, so other buttons
      // leave it unchanged.
      SetGamepadDpad((gState.dpadRight ? 1 : 0) - (gState.dpadLeft ? 1 : 0));
      break;
    }
    default:
      break;
  }
}

float Input::GetAxis(std::string_view name) {
  // An unknown axis name reads as 0 and raises no error.
  if (name != "Mouse X") return 0.f;
  // The stick is a rate: its share grows with the frame's game time (none while paused).
  const float held = gState.steer * gSettings.gamepadMouseX * (Time::DeltaTime() / kAxisFrameTime);
  // Pointer movement is a distance already covered in this frame, so it is not scaled by time. A
  // deltaX of 10 at sensitivity 0.1 with no steering gives 1.
  return gState.current.deltaX * gSettings.mouseXSensitivity + held;
}

void Input::LoadSettings(const nlohmann::json& doc, const std::string& file) {
  if (!doc.is_object()) throw ContentError(file, "", "expected an object");
  // Works on a copy of the present settings: fields the document leaves out keep their values, and
  // an error part way through changes nothing.
  Settings next = gSettings;
  for (const auto& [key, value] : doc.items()) {
    if (key != "axes") throw ContentError(file, "/" + key, "unknown field");
    if (!value.is_object()) throw ContentError(file, "/axes", "expected an object of axes");
    for (const auto& [axis, fields] : value.items()) {
      const std::string where = "/axes/" + axis;
      if (axis != "Mouse X") throw ContentError(file, where, "unknown axis");
      if (!fields.is_object()) throw ContentError(file, where, "expected an object");
      // The pointers lead into the copy, so a write through slot does not touch the live settings.
      const std::pair<const char*, float*> known[] = {{"sensitivity", &next.mouseXSensitivity},
                                                      {"gamepad", &next.gamepadMouseX},
                                                      {"deadZone", &next.gamepadDeadZone}};
      for (const auto& [field, v] : fields.items()) {
        float* slot = nullptr;
        for (const auto& [n, p] : known)
          if (field == n) slot = p;
        if (!slot) throw ContentError(file, where + "/" + field, "unknown field");
        if (!v.is_number()) throw ContentError(file, where + "/" + field, "expected a number");
        *slot = v.get<float>();
      }
    }
  }
  // Checked on the merged result, after all fields are read. At 1, only a fully deflected stick
  // would get through.
  if (next.gamepadDeadZone < 0.f || next.gamepadDeadZone >= 1.f)
    throw ContentError(file, "/axes/Mouse X/deadZone", "expected a number from 0 up to 1");
  gSettings = next;
}

void Input::LoadSettingsFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw ContentError(path, "", "cannot open the file");
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(in);
  } catch (const nlohmann::json::parse_error& e) {
    // Rethrown as a ContentError, so parse errors reach callers in the same form as bad fields and
    // name the file.
    throw ContentError(path, "", std::string("not valid JSON: ") + e.what());
  }
  LoadSettings(doc, path);
}

void Input::Reset() {
  // Settings and window size live outside State, so they survive a reset.
  gState = State{};
}

}  // namespace rw
