// UIPage: when the in and out steps land, what cancels them, and the deferred deactivation.
#include <string>
#include <vector>

#include "game/ui/UIGame.h"
#include "game/ui/UIPage.h"
#include "tests/game/ui/ScreenFixture.h"

namespace rw::game {
namespace {

// Drives UIPage through In, Out and SetState and logs onIn and onOut in the order they are raised,
// to be compared with the page's State. A step lands on a frame after the call, once its delay in
// game time has passed, and a newer call cancels one still waiting. Tests therefore look right
// after a call and again when frames have run. The GameScreenInstance test at the end checks which
// screen UIGame::instance points to as screens come and go.
class PageTest : public test::ScreenTest {
 protected:
  UIPage* MakePage(const nlohmann::json& fields = nlohmann::json::object(), bool active = true) {
    nlohmann::json c = fields;
    c["type"] = "UIPage";
    SceneObject* o = Build({{"name", "Page"},
                            {"rect", true},
                            {"active", active},
                            {"components", nlohmann::json::array({c})}});
    UIPage* page = o->GetComponent<UIPage>();
    // The listeners join after Build, so an event raised during the build would not be logged. All
    // pages made in one test share the log.
    page->onIn.AddListener([this] { log.push_back("in"); });
    page->onOut.AddListener([this] { log.push_back("out"); });
    return page;
  }
  std::vector<std::string> log;
};

TEST_F(PageTest, InStepLandsOnALaterFrameEvenWithoutDelay) {
  UIPage* page = MakePage();
  Frames(1, 0.1f);
  page->In();
  EXPECT_FALSE(page->State());
  EXPECT_TRUE(log.empty());
  const long long calledOn = Time::FrameCount();
  Frames(1, 0.1f);
  EXPECT_TRUE(page->State());
  EXPECT_EQ(log, (std::vector<std::string>{"in"}));
  auto pages = EventsNamed("page");
  ASSERT_EQ(pages.size(), 1u);
  // The frame number was read after In(), so this pins the step to the very next frame.
  EXPECT_EQ(pages[0].frame, calledOn + 1);
  EXPECT_EQ(pages[0].fields, (nlohmann::json{{"name", "Page"}, {"state", true}}));

  // The State write reads back at once; the step itself still waits for the routine.
  page->SetState(false);
  // In() left State unchanged until its step landed, whereas SetState changes it before any frame
  // runs.
  EXPECT_FALSE(page->State());
  EXPECT_EQ(log.size(), 1u);
  Frames(1, 0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"in", "out"}));
  EXPECT_EQ(EventsNamed("page").back().fields["state"], false);
}

TEST_F(PageTest, OutThenInWithinDelayOutCancelsTheOutStep) {
  UIPage* page = MakePage({{"delayOut", 0.5}, {"delayIn", 0.2}});
  page->SetState(true);
  RunUntil(0.3, 0.05f);
  ASSERT_EQ(log, (std::vector<std::string>{"in"}));

  page->Out();
  RunUntil(0.6, 0.05f);  // 0.3 s into the 0.5 s wait
  // The out step was due at about 0.8 s. Running on to 2.0 s leaves ample time for it to show up
  // in the log if In() had not cancelled it.
  page->In();
  RunUntil(2.0, 0.05f);
  EXPECT_EQ(log, (std::vector<std::string>{"in", "in"}));
  EXPECT_TRUE(page->State());

  // And Out() while waiting to come in: that In() never raises onIn.
  log.clear();
  page->In();
  Frames(1, 0.05f);
  page->Out();
  // The cancelled in step was due at about 2.2 s and the out step at about 2.55 s, so by 3.0 s
  // both would have been logged.
  RunUntil(3.0, 0.05f);
  EXPECT_EQ(log, (std::vector<std::string>{"out"}));
  EXPECT_FALSE(page->State());
}

TEST_F(PageTest, DeactivationFollowsTheOutStepUnlessBroughtBack) {
  struct Case {
    const char* name;
    double inAt;  // seconds after the out step to call In(); < 0 for never
    bool activeAfter;
  };
  const Case cases[] = {{"left alone", -1, false}, {"back within the second", 0.5, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case makes its own page and counts from its own outAt, because the clock runs on from
    // one case to the next.
    UIPage* page = MakePage({{"disactiveWhenOut", true}});
    page->SetState(true);
    Frames(1, 0.05f);
    page->Out();
    Frames(1, 0.05f);  // the out step
    const double outAt = Time::Now();
    if (c.inAt >= 0) {
      RunUntil(outAt + c.inAt, 0.05f);
      page->In();
    }
    // Deactivation comes about a second after the out step: the page must still be active at 0.9 s
    // and settled by 1.2 s. An In() at 0.5 s falls inside that wait and calls it off.
    RunUntil(outAt + 0.9, 0.05f);
    EXPECT_TRUE(page->Owner().ActiveSelf());
    RunUntil(outAt + 1.2, 0.05f);
    EXPECT_EQ(page->Owner().ActiveSelf(), c.activeAfter);
  }
}

TEST_F(PageTest, ActiveWhenInActivatesAtOnceAndStepsRunOnGameTime) {
  UIPage* page = MakePage({{"activeWhenIn", true}, {"delayIn", 0.5}}, /*active=*/false);
  page->In();
  EXPECT_TRUE(page->Owner().ActiveSelf());
  Time::SetTimeScale(0.0f);
  // These frames add up to 5 s, ten times the delay, yet at time scale 0 none of it counts. The
  // wait then ends just after 0.5 s of game time.
  Frames(100, 0.05f);
  EXPECT_TRUE(log.empty());
  Time::SetTimeScale(1.0f);
  RunUntil(0.55, 0.05f);
  EXPECT_EQ(log, (std::vector<std::string>{"in"}));
}

TEST_F(PageTest, TriggerInOnStartRaisesOnInOnlyAndLeavesStateOut) {
  UIPage* page = MakePage({{"triggerInOnStart", true}, {"delayIn", 5.0}});
  EXPECT_TRUE(log.empty());
  // The event comes on the first frame, 0.1 s in, so the 5 s delayIn does not apply to the start
  // trigger.
  Frames(1, 0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"in"}));
  EXPECT_FALSE(page->State());
  EXPECT_TRUE(EventsNamed("page").empty());
  // Out() raises onOut even though State was already false.
  page->Out();
  Frames(1, 0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"in", "out"}));
}

TEST_F(PageTest, ScenesCallInOutAndSetStateByName) {
  const nlohmann::json sceneJson = {
      {"name", "Pages"},
      {"objects",
       {{{"name", "Page"}, {"rect", true}, {"components", {{{"type", "UIPage"}}}}},
        {{"name", "Caller"},
         {"components",
          {{{"type", "UIPage"},
            {"onIn",
             {{{"target", "Page"},
               {"component", "UIPage"},
               {"method", "SetState"},
               {"arg", true}}}},
            {"onOut", {{{"target", "Page"}, {"component", "UIPage"}, {"method", "Out"}}}}}}}}}}};
  LoadSceneJson(sceneJson, "pages.json", scene);
  UIPage* page = scene.Find("Page")->GetComponent<UIPage>();
  UIPage* caller = scene.Find("Caller")->GetComponent<UIPage>();
  caller->onIn.Invoke();
  // SetState reads back at once, so no frame is needed here, while the Out call below has to wait
  // for its step.
  EXPECT_TRUE(page->State());
  caller->onOut.Invoke();
  Frames(1, 0.1f);
  EXPECT_FALSE(page->State());
}

}  // namespace
}  // namespace rw::game

namespace rw::game {
namespace {

using GameScreenInstance = test::ScreenTest;

TEST_F(GameScreenInstance, ALaterScreenReplacesTheFirstAndAGoneOneReadsEmpty) {
  SceneObject* first =
      Build({{"name", "First"}, {"rect", true}, {"components", {{{"type", "UIGame"}}}}});
  EXPECT_EQ(UIGame::instance.Get(), first->GetComponent<UIGame>());
  SceneObject* second =
      Build({{"name", "Second"}, {"rect", true}, {"components", {{{"type", "UIGame"}}}}});
  EXPECT_EQ(UIGame::instance.Get(), second->GetComponent<UIGame>());
  // The first screen still exists, but the instance does not fall back to it: it reads null, and
  // PressButton then returns false.
  scene.Destroy(second);
  Frames(1, 0.1f);
  EXPECT_EQ(UIGame::instance.Get(), nullptr);  // never a dangling screen after a scene change
  EXPECT_FALSE(UIGame::PressButton("startBtn"));
}

}  // namespace
}  // namespace rw::game
