// Pointer frame semantics, the "Mouse X" axis, steering and submit keys, device mapping and the
// authored settings.
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/content/ContentError.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace rw {
namespace {

using PE = Input::PointerEvent;

// Events are fed in, BeginFrame turns them into the state of one frame, and the queries then read
// that state. Pointer events come either directly through FeedPointer in reference coordinates or
// as hand-built SDL events that are first mapped from window pixels or finger fractions. Input and
// Time are static and keep their state between tests, so SetUp resets both and restores default
// settings. It uses a 1080 by 1920 window, which matches the reference screen one to one, and its
// closing BeginFrame starts each test from an idle frame.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Input::Reset();
    Time::Reset();
    Input::SetSettings(Input::Settings{});
    Input::SetWindowSize(1080, 1920);
    Input::BeginFrame();
  }
};

struct Feed {
  PE event;
  float x;
};
// What one frame must report. The rows are played in order on the same Input state, so a row
// depends on those before it: held stays true until an Up arrives, and a delta is measured from
// the last position. They cannot be reordered or run alone.
struct FrameCase {
  std::vector<Feed> fed;  // before the frame's BeginFrame
  bool pressed, released, held;
  float deltaX;
};

TEST_F(InputTest, PointerFlagsLastExactlyTheFrameTheyArriveIn) {
  // Movement counts only while the pointer is down. Pressed at 100, then moved to 130 and 150,
  // gives 50; lifting at 140 gives -10. In the last row the hover to 500 and the jump to 520 add
  // nothing, and only the move from 520 to 530 counts, giving 10.
  const std::vector<FrameCase> frames = {
      {{}, false, false, false, 0},
      {{{PE::Down, 100}}, true, false, true, 0},                     // a press jumps, no movement
      {{}, false, false, true, 0},                                   // pressed is gone, still held
      {{{PE::Move, 130}, {PE::Move, 150}}, false, false, true, 50},  // moves add up
      {{}, false, false, true, 0},                                   // no move, no delta
      {{{PE::Up, 140}}, false, true, false, -10},                    // the last move counts
      {{}, false, false, false, 0},
      {{{PE::Down, 500}, {PE::Move, 520}}, true, false, true, 20},  // press and drag at once
      {{{PE::Up, 520}, {PE::Down, 600}}, true, true, true, 0},      // lifted and pressed again
      {{{PE::Up, 600}, {PE::Down, 10}, {PE::Up, 10}}, true, true, false, 0},
      {{{PE::Down, 10}, {PE::Up, 40}}, true, true, false, 30},  // a tap inside one frame
      {{{PE::Up, 40}}, false, false, false, 0},                 // a stray release is ignored
      {{{PE::Move, 300}}, false, false, false, 0},              // a hover drags nothing
      {{{PE::Move, 500}, {PE::Down, 520}, {PE::Move, 530}}, true, false, true, 10},  // nor before
  };
  for (size_t i = 0; i < frames.size(); ++i) {
    for (const Feed& f : frames[i].fed) Input::FeedPointer(f.event, f.x, 900.f);
    Input::BeginFrame();
    SCOPED_TRACE("frame " + std::to_string(i));
    EXPECT_EQ(Input::PointerPressed(), frames[i].pressed);
    EXPECT_EQ(Input::PointerReleased(), frames[i].released);
    EXPECT_EQ(Input::PointerHeld(), frames[i].held);
    EXPECT_FLOAT_EQ(Input::PointerDeltaX(), frames[i].deltaX);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"),
                    frames[i].deltaX * Input::GetSettings().mouseXSensitivity);
    EXPECT_EQ(Input::GetMouseButtonDown(0), frames[i].pressed);
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
  }
  EXPECT_EQ(Input::GetAxis("Mouse Y"), 0.f);
}

TEST_F(InputTest, EventsFedAfterBeginFrameBelongToTheNextFrame) {
  Input::BeginFrame();
  Input::FeedPointer(PE::Down, 200, 300);
  EXPECT_FALSE(Input::PointerPressed());  // this frame has already been read
  EXPECT_FALSE(Input::PointerHeld());
  Input::BeginFrame();
  EXPECT_TRUE(Input::PointerPressed());
  EXPECT_EQ(Input::PointerPosition(), glm::vec2(200, 300));
}

// The touch goes down first and owns the pointer until it lifts, so the mouse's down, move and up
// are all dropped. Without that rule the mouse's Up would release a finger that is still on the
// screen.
TEST_F(InputTest, OneSourceHoldsThePointerAtATime) {
  Input::FeedPointer(PE::Down, 100, 100, Input::Source::Touch);
  Input::FeedPointer(PE::Down, 900, 900, Input::Source::Mouse);
  Input::FeedPointer(PE::Move, 950, 900, Input::Source::Mouse);
  Input::FeedPointer(PE::Up, 950, 900, Input::Source::Mouse);
  Input::BeginFrame();
  EXPECT_TRUE(Input::PointerHeld());
  EXPECT_EQ(Input::PointerPosition(), glm::vec2(100, 100));
  EXPECT_EQ(Input::PointerDeltaX(), 0.f);
  Input::FeedPointer(PE::Up, 120, 100, Input::Source::Touch);
  Input::BeginFrame();
  EXPECT_TRUE(Input::PointerReleased());
  EXPECT_EQ(Input::PointerDeltaX(), 20.f);
}

TEST_F(InputTest, WindowPixelsMapIntoTheLetterboxedReferenceScreen) {
  struct Case {
    glm::ivec2 window;
    glm::vec2 in, out;
  };
  const Case cases[] = {
      {{1080, 1920}, {540, 960}, {540, 960}}, {{540, 960}, {270, 480}, {540, 960}},
      {{1000, 1000}, {500, 500}, {540, 960}},  // bars left and right
      {{1000, 1000}, {218.75f, 0}, {0, 0}},    // the screen's top-left corner
      {{1080, 2400}, {540, 240}, {540, 0}},    // bars above and below
  };
  // The 1080 by 1920 screen is scaled to fit and centred. In a 1000 by 1000 window the scale is
  // 1000 / 1920, the picture is 562.5 wide and each side bar is (1000 - 562.5) / 2 = 218.75, so
  // window x 500 becomes 281.25 * 1.92 = 540. In the 1080 by 2400 window the bars are 240 high, so
  // window y 240 becomes 0.
  for (const Case& c : cases) {
    Input::SetWindowSize(c.window.x, c.window.y);
    const glm::vec2 r = Input::WindowToReference(c.in);
    EXPECT_NEAR(r.x, c.out.x, 1e-3f);
    EXPECT_NEAR(r.y, c.out.y, 1e-3f);
  }
}

SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  // SDL_Event is a union, and motion and button events lay out their coordinates differently, so
  // the member that fits the type has to be filled.
  if (type == SDL_MOUSEMOTION) {
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  // SDL gives finger positions as fractions of the window from 0 to 1, not in pixels as for the
  // mouse.
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event Pad(Uint32 type, Uint8 button) {
  SDL_Event e{};
  e.type = type;
  e.cbutton.button = button;
  return e;
}

TEST_F(InputTest, SdlMouseTouchAndGamepadDriveThePointer) {
  // Half the reference size, so each window pixel counts as two units: the mouse at 110, 200 reads
  // as 220, 400, and its move of 10 pixels as 20.
  Input::SetWindowSize(540, 960);
  // Mouse in window pixels; SDL's mouse copies of touches are ignored.
  Input::HandleSdlEvent(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200));
  Input::HandleSdlEvent(Mouse(SDL_MOUSEMOTION, 110, 200));
  Input::HandleSdlEvent(Mouse(SDL_MOUSEMOTION, 400, 200, SDL_TOUCH_MOUSEID));
  Input::BeginFrame();
  EXPECT_TRUE(Input::PointerPressed());
  EXPECT_EQ(Input::PointerPosition(), glm::vec2(220, 400));
  EXPECT_EQ(Input::PointerDeltaX(), 20.f);
  Input::HandleSdlEvent(Mouse(SDL_MOUSEBUTTONUP, 110, 200));
  Input::BeginFrame();
  EXPECT_TRUE(Input::PointerReleased());

  // The first finger is the pointer; a second one changes nothing.
  Input::HandleSdlEvent(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f));
  Input::HandleSdlEvent(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));
  Input::HandleSdlEvent(Finger(SDL_FINGERMOTION, 8, 0.1f, 0.9f));
  Input::HandleSdlEvent(Finger(SDL_FINGERMOTION, 7, 0.6f, 0.5f));
  Input::BeginFrame();
  EXPECT_TRUE(Input::PointerPressed());
  // 0.6 of the width of 1080 is 648, and the move from 0.5 to 0.6 is 108. Had finger 8 been
  // followed, both values would differ.
  EXPECT_NEAR(Input::PointerPosition().x, 648.f, 1e-3f);
  EXPECT_NEAR(Input::PointerDeltaX(), 108.f, 1e-3f);
  // Lifting the second finger must not release the pointer, which belongs to finger 7.
  Input::HandleSdlEvent(Finger(SDL_FINGERUP, 8, 0.1f, 0.9f));
  Input::BeginFrame();
  EXPECT_TRUE(Input::PointerHeld());
  Input::HandleSdlEvent(Finger(SDL_FINGERUP, 7, 0.6f, 0.5f));
  Input::BeginFrame();
  EXPECT_TRUE(Input::PointerReleased());

  // A is the submit button, not the pointer.
  Input::HandleSdlEvent(Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A));
  Input::BeginFrame();
  EXPECT_TRUE(Input::SubmitPressed());
  EXPECT_FALSE(Input::PointerPressed());
  Input::HandleSdlEvent(Pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A));
  Input::BeginFrame();
  EXPECT_FALSE(Input::SubmitPressed());
}

SDL_Event Key(Uint32 type, SDL_Keycode key, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

TEST_F(InputTest, StickDpadAndKeysSteerAtARateWithoutAnyButtonHeld) {
  SDL_Event stick{};
  stick.type = SDL_CONTROLLERAXISMOTION;
  stick.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
  struct Step {
    const char* what;
    std::vector<SDL_Event> events;
    float direction;
  };
  auto stickAt = [&](Sint16 v) {
    // The shared event is changed and then returned by value, so each step keeps its own stick
    // position.
    stick.caxis.value = v;
    return stick;
  };
  // The steps build on each other: keys and stick stay as the last event left them. -16384 is half
  // of the stick's range and is expected as -0.5, so the reading is not rescaled past the dead
  // zone. Left arrow and D together add up to 0, and letting go of the arrow leaves D's 1.
  const Step steps[] = {
      {"half stick left", {stickAt(-16384)}, -0.5f},
      {"inside the dead zone", {stickAt(3000)}, 0},
      {"d-pad right", {Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)}, 1},
      {"d-pad up again", {Pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)}, 0},
      {"left arrow", {Key(SDL_KEYDOWN, SDLK_LEFT)}, -1},
      {"and D: both cancel", {Key(SDL_KEYDOWN, SDLK_d)}, 0},
      {"left let go", {Key(SDL_KEYUP, SDLK_LEFT)}, 1},
      {"D let go", {Key(SDL_KEYUP, SDLK_d)}, 0},
  };
  const float full = Input::GetSettings().gamepadMouseX;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    for (const SDL_Event& e : s.events) Input::HandleSdlEvent(e);
    // The events are fed once, then three frames of different length follow, which also shows that
    // a steady direction lasts without new events.
    for (float dt : {1.f / 30.f, 1.f / 60.f, 1.f / 144.f}) {
      // The clock goes first, because the steering value read after Input::BeginFrame depends on
      // this frame's length.
      Time::BeginFrame(dt);
      Input::BeginFrame();
      EXPECT_NEAR(Input::SteerDirection(), s.direction, 1e-4f);
      // A movement per frame that grows with the frame's time: the same per second.
      EXPECT_NEAR(Input::GetAxis("Mouse X"), s.direction * full * dt / Input::kAxisFrameTime,
                  1e-4f);
      EXPECT_FALSE(Input::PointerHeld());
    }
  }
}

TEST_F(InputTest, EnterAndSpaceSubmitOncePerPress) {
  struct Case {
    SDL_Event key;
    bool submit;
  };
  const Case cases[] = {{Key(SDL_KEYDOWN, SDLK_RETURN), true},
                        {Key(SDL_KEYDOWN, SDLK_RETURN, true), false},  // held: the key repeats
                        {Key(SDL_KEYDOWN, SDLK_SPACE), true},
                        {Key(SDL_KEYDOWN, SDLK_KP_ENTER), true},
                        {Key(SDL_KEYUP, SDLK_SPACE), false},
                        {Key(SDL_KEYDOWN, SDLK_x), false}};
  // Each event gets a frame of its own, so a submit that lasted longer than one frame would show
  // up in the repeat case right after the first Return.
  for (const Case& c : cases) {
    Input::HandleSdlEvent(c.key);
    Input::BeginFrame();
    EXPECT_EQ(Input::SubmitPressed(), c.submit) << SDL_GetKeyName(c.key.key.keysym.sym);
  }
}

TEST_F(InputTest, MenuKeysReadPressedForOneFrame) {
  auto pad = [](Uint8 button) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = button;
    return e;
  };
  using K = Input::Key;
  const struct {
    const char* what;
    SDL_Event event;
    K key;
  } cases[] = {
      {"Escape", Key(SDL_KEYDOWN, SDLK_ESCAPE), K::Back},
      {"P", Key(SDL_KEYDOWN, SDLK_p), K::Pause},
      {"up", Key(SDL_KEYDOWN, SDLK_UP), K::Up},
      {"down", Key(SDL_KEYDOWN, SDLK_DOWN), K::Down},
      {"left arrow", Key(SDL_KEYDOWN, SDLK_LEFT), K::Left},
      {"right arrow", Key(SDL_KEYDOWN, SDLK_RIGHT), K::Right},
      {"Start", pad(SDL_CONTROLLER_BUTTON_START), K::Pause},
      {"B", pad(SDL_CONTROLLER_BUTTON_B), K::Back},
      {"d-pad up", pad(SDL_CONTROLLER_BUTTON_DPAD_UP), K::Up},
      {"d-pad down", pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN), K::Down},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Input::HandleSdlEvent(c.event);
    Input::BeginFrame();
    // All keys are checked, not just the expected one, so an event that set two of them would
    // fail.
    for (int k = 0; k < static_cast<int>(K::Count); ++k)
      EXPECT_EQ(Input::KeyPressed(static_cast<K>(k)), static_cast<K>(k) == c.key) << k;
    Input::BeginFrame();
    EXPECT_FALSE(Input::KeyPressed(c.key)) << "only in the frame after the press";
    // The cases send no key-up events, so without this the keys of earlier cases would still be
    // down in later ones.
    Input::Reset();
  }
  // A held Escape repeats, but pauses once.
  Input::HandleSdlEvent(Key(SDL_KEYDOWN, SDLK_ESCAPE, true));
  Input::BeginFrame();
  EXPECT_FALSE(Input::KeyPressed(K::Back));
  // Count is no real key, so the comparison below can hold only if KeyByName wrote to named.
  K named = K::Count;
  EXPECT_TRUE(Input::KeyByName("start", named));
  EXPECT_EQ(named, K::Pause);
  EXPECT_FALSE(Input::KeyByName("f5", named));
}

TEST_F(InputTest, AuthoredSensitivitySteersHalfAScreenAcrossTheTrack) {
  // Reads the game's own settings file, so a change to the sensitivity there has to keep this
  // test's result within its tolerance. SetUp puts the defaults back for the next test.
  Input::LoadSettingsFile(std::string(RW_SOURCE_DIR) + "/content/input.json");
  // The character steps x += "Mouse X" * playerSpeedH * kAxisFrameTime each frame.
  const float speedH = 25.f, dt = Input::kAxisFrameTime;
  float x = -6.f;
  Input::FeedPointer(PE::Down, 270, 960);
  // The press at 270 and the first move share a frame and already give a delta of 18. Thirty such
  // frames drag 540 units, half of the 1080 wide screen, and must carry x over the 12 units from
  // -6 to 6.
  for (int i = 1; i <= 30; ++i) {
    Input::FeedPointer(PE::Move, 270 + 18.f * static_cast<float>(i), 960);
    Input::BeginFrame();
    x += Input::GetAxis("Mouse X") * speedH * dt;
  }
  EXPECT_NEAR(x, 6.f, 0.05f);
}

TEST_F(InputTest, BadSettingsNameTheFieldAndChangeNothing) {
  struct Case {
    const char* json;
    const char* pointer;
  };
  const Case cases[] = {
      {R"({"axis": {}})", "/axis"},
      {R"({"axes": {"Mouse Z": {}}})", "/axes/Mouse Z"},
      {R"({"axes": {"Mouse X": {"sensitivity": "high"}}})", "/axes/Mouse X/sensitivity"},
      {R"({"axes": {"Mouse X": {"speed": 1}}})", "/axes/Mouse X/speed"},
      {R"({"axes": {"Mouse X": {"sensitivity": 9, "deadZone": 1.5}}})", "/axes/Mouse X/deadZone"},
  };
  for (const Case& c : cases) {
    try {
      Input::LoadSettings(nlohmann::json::parse(c.json), "content/input.json");
      // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would end the test.
      ADD_FAILURE() << "accepted " << c.json;
    } catch (const ContentError& e) {
      EXPECT_EQ(e.File(), "content/input.json");
      EXPECT_EQ(e.Pointer(), c.pointer);
    }
    // Matters most for the last case: its sensitivity of 9 is a valid number next to a bad dead
    // zone, and it must not be taken over when the load as a whole fails.
    EXPECT_FLOAT_EQ(Input::GetSettings().mouseXSensitivity, Input::Settings{}.mouseXSensitivity);
  }
}

}  // namespace
}  // namespace rw
