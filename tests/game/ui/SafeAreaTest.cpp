// Safe-area panels: simulated phones, change detection, full-span axes and refused anchors.
#include <limits>

#include "game/ui/UISafeArea.h"
#include "tests/game/ui/HudFixture.h"

namespace rw::game::test {
namespace {

using Orientation = UISafeArea::ScreenOrientation;

// Feeds UISafeArea a made-up screen and compares the panel's anchors with the safe rectangle
// divided by the screen size. The static screenSource hook returns the fixture's screen member, so
// a test sets screen first and then either builds a panel, which refreshes while it is being
// built, or runs a frame for a panel with refreshInUpdate. The hook, Sim and development mode are
// static and outlive a test, so the destructor puts them back. The last test uses no fixture and
// reads the screen without a hook.
class SafeAreaTest : public HudTest {
 protected:
  SafeAreaTest() {
    UISafeArea::screenSource = [this] { return screen; };
  }
  // The hook captures this, so it has to go before the fixture does; a later call would read a
  // destroyed screen.
  ~SafeAreaTest() override {
    UISafeArea::screenSource = nullptr;
    UISafeArea::Sim = UISafeArea::SimDevice::None;
    UISafeArea::SetDevelopmentMode(false);
  }
  // A panel as authored: stretched over its parent with zero offsets.
  UISafeArea* Panel(bool conformX = true, bool conformY = true, bool refreshInUpdate = false) {
    return Build({{"name", "Safe"},
                  {"rectTransform",
                   {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}},
                  {"components",
                   {{{"type", "UISafeArea"},
                     {"ConformX", conformX},
                     {"ConformY", conformY},
                     {"refreshInUpdate", refreshInUpdate}}}}})
        ->GetComponent<UISafeArea>();
  }
  static void ExpectAnchors(const UISafeArea* p, glm::vec2 min, glm::vec2 max) {
    EXPECT_FLOAT_EQ(p->Panel->anchorMin.x, min.x);
    EXPECT_FLOAT_EQ(p->Panel->anchorMin.y, min.y);
    EXPECT_FLOAT_EQ(p->Panel->anchorMax.x, max.x);
    EXPECT_FLOAT_EQ(p->Panel->anchorMax.y, max.y);
  }
  UISafeArea::Screen screen{1080, 1920, Orientation::Portrait, Rect{{0, 0}, {1080, 1920}}};
};

TEST_F(SafeAreaTest, SimulatedPhonesGiveTheirSafeRectangles) {
  ASSERT_TRUE(UISafeArea::SetSimulatedDevice("iPhoneX"));
  EXPECT_EQ(UISafeArea::Sim, UISafeArea::SimDevice::iPhoneX);
  EXPECT_TRUE(UISafeArea::DevelopmentMode());

  // The screen must be set before Panel(), because the first refresh reads it during the build.
  // The safe rectangle runs from 102 to 102 + 2202 = 2304 of 2436 pixels, which leaves 132 pixels
  // free at the top.
  screen = {1125, 2436, Orientation::Portrait, Rect{{0, 0}, {1125, 2436}}};
  UISafeArea* p = Panel();
  EXPECT_FLOAT_EQ(p->LastSafeArea.min.x, 0);
  EXPECT_FLOAT_EQ(p->LastSafeArea.min.y, 102);
  EXPECT_FLOAT_EQ(p->LastSafeArea.size.x, 1125);
  EXPECT_FLOAT_EQ(p->LastSafeArea.size.y, 2202);
  ExpectAnchors(p, {0, 102.0f / 2436}, {1, 2304.0f / 2436});
  EXPECT_EQ(p->LastScreenSize, glm::ivec2(1125, 2436));

  // The landscape rectangle for a wide screen, and for a square one.
  struct Case {
    int w, h;
    glm::vec2 min, max;
  };
  // The landscape rectangle is kept as fractions of the screen, so both sizes expect the same
  // anchors. On 2436 x 1125 they come to 132 pixels at each side and 63 at the bottom. Equal width
  // and height count as landscape.
  const Case cases[] = {
      {2436, 1125, {0.054187194f, 0.056f}, {0.054187194f + 0.89162564f, 1.0f}},
      {1000, 1000, {0.054187194f, 0.056f}, {0.054187194f + 0.89162564f, 1.0f}},
  };
  for (const Case& c : cases) {
    screen = {c.w, c.h, Orientation::LandscapeLeft, Rect{{0, 0}, {float(c.w), float(c.h)}}};
    UISafeArea* q = Panel();
    ExpectAnchors(q, c.min, c.max);
  }
}

TEST_F(SafeAreaTest, SimulationNeedsDevelopmentModeAndKnownNames) {
  UISafeArea::Sim = UISafeArea::SimDevice::iPhoneX;
  screen.safeArea = Rect{{0, 0}, {1080, 1920}};
  ExpectAnchors(Panel(), {0, 0}, {1, 1});  // outside development mode Sim has no effect

  EXPECT_FALSE(UISafeArea::SetSimulatedDevice("iPhone 99"));
  EXPECT_FALSE(UISafeArea::DevelopmentMode()) << "an unknown name changes nothing";
  // A known name switches development mode on by itself, while "None" below is also accepted but
  // switches it off.
  EXPECT_TRUE(UISafeArea::SetSimulatedDevice("Pixel3XL_LSR"));
  screen = {2960, 1440, Orientation::LandscapeRight, Rect{{0, 0}, {2960, 1440}}};
  // 0.05777027 of 2960 is 171 pixels, kept free on the left side only.
  ExpectAnchors(Panel(), {0.05777027f, 0}, {1, 1});
  EXPECT_TRUE(UISafeArea::SetSimulatedDevice("None"));
  EXPECT_FALSE(UISafeArea::DevelopmentMode());
  EXPECT_NEAR(UISafeArea::DeviceAspect(UISafeArea::SimDevice::iPhoneX), 1125.0f / 2436.0f, 1e-6f);
}

TEST_F(SafeAreaTest, FirstRefreshAppliesAndLaterChangesOnlyWithRefreshInUpdate) {
  // A zero safe area on the first refresh is applied like any other: the panel collapses.
  screen.safeArea = Rect{};
  UISafeArea* still = Panel(true, true, false);
  UISafeArea* live = Panel(true, true, true);
  ExpectAnchors(still, {0, 0}, {0, 0});
  EXPECT_EQ(still->LastOrientation, Orientation::Portrait);

  // 96 / 1920 = 0.05 and (96 + 1728) / 1920 = 0.95, the anchors the live panel takes on the next
  // frame.
  screen.safeArea = Rect{{0, 96}, {1080, 1728}};
  Frames(1, 0.02f);
  ExpectAnchors(still, {0, 0}, {0, 0});
  ExpectAnchors(live, {0, 0.05f}, {1, 0.95f});

  // Rotating with the same pixels applies again: an anchor moved by hand is put back.
  live->Panel->anchorMin = {0.3f, 0.3f};
  Frames(1, 0.02f);
  EXPECT_FLOAT_EQ(live->Panel->anchorMin.x, 0.3f) << "nothing changed, nothing applied";
  screen.orientation = Orientation::PortraitUpsideDown;
  Frames(1, 0.02f);
  ExpectAnchors(live, {0, 0.05f}, {1, 0.95f});
  EXPECT_EQ(live->LastOrientation, Orientation::PortraitUpsideDown);
}

TEST_F(SafeAreaTest, UnconformedAxesSpanTheWholeScreen) {
  // 54 / 1080 and 96 / 1920 are both 0.05, so a conformed axis runs from 0.05 to 0.95 and an
  // unconformed one from 0 to 1.
  screen.safeArea = Rect{{54, 96}, {972, 1728}};
  ExpectAnchors(Panel(false, true), {0, 0.05f}, {1, 0.95f});
  ExpectAnchors(Panel(true, false), {0.05f, 0}, {0.95f, 1});
  ExpectAnchors(Panel(false, false), {0, 0}, {1, 1});
}

TEST_F(SafeAreaTest, AreasGivingNegativeOrNaNAnchorsLeaveThemAsTheyWere) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Rect bad[] = {
      Rect{{-10, 0}, {1080, 1920}},
      Rect{{0, 0}, {-2000, 1920}},
      Rect{{nan, 0}, {1080, 1920}},
      Rect{{0, 0}, {1080, nan}},
  };
  // Each pass first applies a good area, so unchanged anchors prove that the bad one was refused.
  // One bad axis is enough to hold back both.
  for (const Rect& r : bad) {
    screen.safeArea = Rect{{0, 96}, {1080, 1728}};
    UISafeArea* p = Panel(true, true, true);
    ExpectAnchors(p, {0, 0.05f}, {1, 0.95f});
    screen.safeArea = r;
    Frames(1, 0.02f);
    ExpectAnchors(p, {0, 0.05f}, {1, 0.95f});
    // Recorded all the same, so the same area is not tried again until something changes.
    if (!std::isnan(r.min.x) && !std::isnan(r.size.y)) {
      EXPECT_EQ(p->LastSafeArea.min.x, r.min.x);
    }
    Destroy(&p->Owner());
  }
  // A zero-sized screen applies no anchors either.
  UISafeArea* p = Panel(true, true, true);
  // screen still holds the last bad rectangle when this panel is built, so it keeps its authored 0
  // to 1 anchors. Width 0 then leaves them alone too, yet the size is recorded.
  screen = {0, 1920, Orientation::Portrait, Rect{{0, 0}, {0, 1920}}};
  Frames(1, 0.02f);
  ExpectAnchors(p, {0, 0}, {1, 1});
  EXPECT_EQ(p->LastScreenSize, glm::ivec2(0, 1920));
}

TEST_F(SafeAreaTest, WithoutARectangleTheObjectIsRemoved) {
  SceneObject* o = scene.CreateObject("NotAPanel");
  // The Ref turns false once the component is destroyed, so it can be tested after the frame that
  // removes the object.
  Ref<UISafeArea> area(o->AddComponent<UISafeArea>());
  Frames(1, 0.02f);
  EXPECT_FALSE(area);
  EXPECT_EQ(scene.Find("NotAPanel"), nullptr);
}

TEST(SafeAreaDesktop, TheWholePictureIsSafe) {
  // With screenSource unset, CurrentScreen takes its size from the camera's pixels, and the longer
  // side decides the orientation.
  Camera::SetPixelSize(600, 400);
  const UISafeArea::Screen s = UISafeArea::CurrentScreen();
  EXPECT_EQ(s.orientation, UISafeArea::ScreenOrientation::LandscapeLeft);
  EXPECT_EQ(s.safeArea.size, glm::vec2(600, 400));
  Camera::SetPixelSize(540, 960);
  EXPECT_EQ(UISafeArea::CurrentScreen().orientation, UISafeArea::ScreenOrientation::Portrait);
}

}  // namespace
}  // namespace rw::game::test
