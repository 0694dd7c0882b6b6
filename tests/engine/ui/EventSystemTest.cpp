// Hit testing, click counting, hover and press-by-element of the interface event system.
#include <gtest/gtest.h>

#include <functional>

#include "engine/input/Input.h"
#include "tests/engine/ui/UITestScene.h"

namespace rw::test {
namespace {

using Log = std::vector<std::string>;

// Elements added later lie on top, so the order is Back, Front, Cover. Back and Front carry a
// recorder that logs each event as "Name.Event", while Cover has an image but no recorder: it can
// stop the pointer without leaving an entry. Tests read the log through Events() and should clear
// it before the part they check.
class EventSystemTest : public UITest {
 protected:
  // Back: a button; Front: a button overlapping its right half; Cover: a plain image over
  // Front's right half. Screen x from the centre: Back -200..0, Front -100..100, Cover 50..150.
  void SetUp() override {
    UITest::SetUp();
    back = Element("Back", {200, 200}, {-100, 0});
    back->Owner().AddComponent<UIImage>();
    back->Owner().AddComponent<PointerRecorder>();
    front = Element("Front", {200, 200}, {0, 0});
    front->Owner().AddComponent<UIImage>();
    front->Owner().AddComponent<PointerRecorder>();
    cover = Element("Cover", {100, 200}, {100, 0});
    cover->Owner().AddComponent<UIImage>();
  }
  // Presses and releases at one point, x units from the screen centre. Enter and Exit are filtered
  // out because they depend on where the pointer was before, which would make the result depend on
  // earlier taps.
  Log Tap(float x) {
    Events().clear();
    ui.Events().PointerDown(Screen({x, 0}));
    ui.Events().PointerUp(Screen({x, 0}));
    Log out;
    for (auto& e : Events()) {
      if (e.find(".Enter") == std::string::npos && e.find(".Exit") == std::string::npos) {
        out.push_back(e);
      }
    }
    return out;
  }
  RectTransform* back = nullptr;
  RectTransform* front = nullptr;
  RectTransform* cover = nullptr;
};

TEST_F(EventSystemTest, OnlyTheTopmostElementUnderThePointerTakesThePress) {
  // -50 lies in both Back (-200 to 0) and Front (-100 to 100), and Front was added later.
  EXPECT_EQ(Tap(-50), (Log{"Front.Down", "Front.Up", "Front.Click"}))
      << "overlap of Back and Front";
  EXPECT_EQ(Tap(-150), (Log{"Back.Down", "Back.Up", "Back.Click"}));
  // 75 lies in Front and in Cover. Cover has no handler, yet the press must not fall through to
  // Front.
  EXPECT_EQ(Tap(75), Log{}) << "a plain image on top stops the pointer";
  EXPECT_EQ(Tap(400), Log{}) << "nothing there";
}

TEST_F(EventSystemTest, SkippedElementsLetThePointerThroughToWhatLiesBehind) {
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  // Each change takes Front out of hit testing in a different way, so the tap at -50, normally
  // Front's, must reach Back.
  const Case cases[] = {
      {"inactive", [&] { front->Owner().SetActive(false); }},
      {"group alpha 0", [&] { front->Owner().AddComponent<CanvasGroup>()->alpha = 0.0f; }},
      {"group blocks nothing",
       [&] { front->Owner().AddComponent<CanvasGroup>()->blocksRaycasts = false; }},
      {"parent group blocks nothing",
       [&] {
         // Holder is centred and as large as the reference screen, so Front keeps its place under
         // it and the same tap still applies.
         front->SetParent(&Element("Holder", {1080, 1920})->Owner().GetTransform(), false);
         front->Parent()->Owner().AddComponent<CanvasGroup>()->blocksRaycasts = false;
       }},
      {"no hit graphic, no handler",
       [&] {
         front->Owner().GetComponent<UIImage>()->raycastTarget = false;
         front->Owner().GetComponent<PointerRecorder>()->SetEnabled(false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Rebuilds the scene by hand so that changes do not add up from case to case. The lambdas read
    // front through the fixture when they run, so they act on the newly created element.
    TearDown();
    SetUp();
    c.change();
    EXPECT_EQ(Tap(-50), (Log{"Back.Down", "Back.Up", "Back.Click"}));
  }
}

TEST_F(EventSystemTest, AGroupThatIsNotInteractableStopsThePointerButDeliversNothing) {
  // Unlike a group that does not block raycasts, this one still takes the hit. Back lies under the
  // same point and must get nothing either.
  front->Owner().AddComponent<CanvasGroup>()->interactable = false;
  EXPECT_EQ(Tap(-50), Log{});
  EXPECT_FALSE(ui.Events().PressAt(*front));
}

TEST_F(EventSystemTest, EventsBubbleToTheNearestHandlingParent) {
  // The label sits at Front's centre, is hit first and has no handler of its own, so the events go
  // up to Front. It is clear of Cover, which starts at 50.
  RectTransform* label = Element("Label", {50, 50}, {0, 0}, &front->Owner());
  label->Owner().AddComponent<UIImage>();
  EXPECT_EQ(Tap(0), (Log{"Front.Down", "Front.Up", "Front.Click"}));
}

TEST_F(EventSystemTest, ClickCountsSecondAndThirdQuickClicksAndStartsOverOtherwise) {
  auto* rec = front->Owner().GetComponent<PointerRecorder>();
  // Moves the clock on before tapping, so each number is the pause since the previous click.
  auto tapAfter = [&](float seconds, float x) {
    Time::BeginFrame(seconds);
    Tap(x);
  };
  tapAfter(0.0f, -50);
  tapAfter(0.2f, -50);
  tapAfter(0.2f, -45);   // 5 px away
  tapAfter(0.35f, -45);  // too late
  tapAfter(0.1f, -30);   // too far (15 px)
  tapAfter(0.1f, -30);
  // The first three clicks form a run. A pause of 0.35 s breaks it, then a jump of 15 px does, and
  // the last click continues the run begun by the one before. The limits therefore lie between 0.2
  // and 0.35 s and between 5 and 15 px.
  EXPECT_EQ(rec->clickCounts, (std::vector<int>{1, 2, 3, 1, 1, 2}));
}

TEST_F(EventSystemTest, ReleasingOffThePressedElementSendsUpButNoClick) {
  Events().clear();
  ui.Events().PointerDown(Screen({-50, 0}));
  ui.Events().PointerUp(Screen({-150, 0}));
  // The hover moves to Back before the release is handled, yet Up goes to the element that took
  // the press. A click needs both on the same element.
  EXPECT_EQ(Events(), (Log{"Front.Enter", "Front.Down", "Front.Exit", "Back.Enter", "Front.Up"}));
}

TEST_F(EventSystemTest, HoverEntersAndExitsAsThePointerMoves) {
  Events().clear();
  ui.Events().PointerMove(Screen({-150, 0}));
  ui.Events().PointerMove(Screen({-50, 0}));
  // -60 is still inside Front, so this move must log nothing.
  ui.Events().PointerMove(Screen({-60, 0}));
  ui.Events().PointerMove(Screen({400, 0}));
  // Leaving one element for another sends Exit before Enter. At 400 there is nothing to enter, so
  // the log ends with an Exit.
  EXPECT_EQ(Events(), (Log{"Back.Enter", "Back.Exit", "Front.Enter", "Front.Exit"}));
}

TEST_F(EventSystemTest, PressAtTapsTheCentreAndOnlyAnElementOnTopTakesIt) {
  // Back's centre (-100) lies under Front's left edge; Front's centre (0) is clear of Cover.
  Events().clear();
  EXPECT_TRUE(ui.Events().PressAt(*front));
  EXPECT_EQ(Events(), (Log{"Front.Enter", "Front.Down", "Front.Up", "Front.Click"}));
  Events().clear();
  // The result says whether the requested element took the press, not whether anything did: Front
  // receives this tap and the answer is still false.
  EXPECT_FALSE(ui.Events().PressAt(*back)) << "covered: what lies on top takes the tap";
  // No Enter this time, because the pointer was already over Front from the first press.
  EXPECT_EQ(Events(), (Log{"Front.Down", "Front.Up", "Front.Click"}));
  EXPECT_FALSE(ui.Events().PressAt(*cover)) << "nothing handles a press there";
  front->Owner().AddComponent<CanvasGroup>()->alpha = 0.0f;  // a page still fading in
  Events().clear();
  EXPECT_TRUE(ui.Events().PressAt(*back));
  EXPECT_EQ(Events(), (Log{"Back.Enter", "Back.Down", "Back.Up", "Back.Click"}));
  Events().clear();
  EXPECT_FALSE(ui.Events().PressAt(*front)) << "invisible";
  back->Owner().SetActive(false);
  EXPECT_FALSE(ui.Events().PressAt(*back));
}

TEST_F(EventSystemTest, ScreenPointsBecomeLocalPointsOfARectangle) {
  // Front is centred; a child sits 300 right and 200 up, scaled by 2, with its pivot at the
  // lower left.
  RectTransform* child = Element("Child", {100, 50}, {300, 200}, &front->Owner());
  child->pivot = {0, 0};
  child->SetLocalScale({2, 2, 1});
  glm::vec2 local;
  ASSERT_TRUE(EventSystem::ScreenToLocalPoint(*front, Screen({30, -40}), local));
  EXPECT_NEAR(local.x, 30, 1e-3);
  EXPECT_NEAR(local.y, -40, 1e-3);
  // The local origin is the pivot, here the child's lower left corner at (300, 200). The point is
  // (10, 20) away from it, and dividing by the scale of 2 gives (5, 10).
  ASSERT_TRUE(EventSystem::ScreenToLocalPoint(*child, Screen({310, 220}), local));
  EXPECT_NEAR(local.x, 5, 1e-3);
  EXPECT_NEAR(local.y, 10, 1e-3);
  // A canvas wider than the reference screen keeps the reference screen centred in it.
  Camera::SetPixelSize(1200, 1920);
  // The same offset from the centre must give the same local point although the canvas is now 120
  // units wider.
  ASSERT_TRUE(EventSystem::ScreenToLocalPoint(*front, Screen({30, -40}), local));
  EXPECT_NEAR(local.x, 30, 1e-3);
  EXPECT_NEAR(local.y, -40, 1e-3);
}

TEST_F(EventSystemTest, ProcessReadsThePrimaryPointerOfTheInputModule) {
  Events().clear();
  // The input state is static and shared by the whole test program, so it is cleared before
  // feeding events and again at the end.
  Input::Reset();
  Input::FeedPointer(Input::PointerEvent::Down, Screen({-50, 0}).x, Screen({-50, 0}).y);
  Input::FeedPointer(Input::PointerEvent::Up, Screen({-50, 0}).x, Screen({-50, 0}).y);
  // Process reads the input of the current frame, so the fed events have to be taken in here
  // first. Down and Up arrive in one frame and must still make a complete click.
  Input::BeginFrame();
  ui.Events().Process();
  EXPECT_EQ(Events(), (Log{"Front.Enter", "Front.Down", "Front.Up", "Front.Click"}));
  Input::Reset();
}

}  // namespace
}  // namespace rw::test
