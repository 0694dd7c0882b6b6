// UIPopTip: the queue drained once per addTime, the step path, releases, expiry and the pool.
#include <string>
#include <vector>

#include "engine/content/ContentError.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIText.h"
#include "game/ui/UIPopTip.h"
#include "game/ui/UIPopTipItem.h"
#include "tests/game/ui/ScreenFixture.h"

namespace rw::game {
namespace {

using nlohmann::json;

json Step(float alpha, float scale, float y, float stay) {
  return {{"alpha", alpha}, {"scale", scale}, {"offset", {0, y}}, {"stayTime", stay}};
}

class PopTipTest : public test::ScreenTest {
 protected:
  UIPopTip* MakePopTip(const json& steps, float addTime, float timeStep = 0.1f) {
    SceneObject* o = Build({{"name", "PopTipGeneral"},
                            {"rect", true},
                            {"components",
                             {{{"type", "UIPopTip"},
                               {"addTime", addTime},
                               {"timeStep", timeStep},
                               {"stepInfos", steps}}}}});
    UIPopTip* tip = o->GetComponent<UIPopTip>();
    // Linear eases, so positions along a step are easy to predict.
    tip->popTipItemPrefab = MakeTemplate(
        {{"name", "Tip"},
         {"rect", true},
         {"components",
          {{{"type", "CanvasGroup"}},
           {{"type", "TweenAlpha"}, {"easeIn", 1}, {"easeOut", 1}},
           {{"type", "TweenScale"}, {"easeIn", 1}, {"easeOut", 1}},
           {{"type", "TweenPosition"}, {"easeIn", 1}, {"ignoreStartState", true}},
           {{"type", "UIPopTipItem"}, {"text", {{"ref", "Label"}}}}}},
         {"children",
          {{{"name", "Label"}, {"rect", true}, {"components", {{{"type", "UIText"}}}}}}}});
    return tip;
  }
  static UIPopTipItem* Item(const std::deque<Ref<UIPopTipItem>>& q, size_t i) {
    return i < q.size() ? q[i].Get() : nullptr;
  }
  static std::string TextOf(const UIPopTipItem* item) { return item->text->Text(); }
  static float AlphaOf(const UIPopTipItem* item) {
    return item->GetComponent<CanvasGroup>()->Alpha();
  }
  static float ScaleOf(const UIPopTipItem* item) { return item->GetTransform().LocalScale().x; }
  static float YOf(const UIPopTipItem* item) {
    return item->Owner().GetRectTransform()->anchoredPosition.y;
  }
};

TEST_F(PopTipTest, WithThreeStepsEachTipIsReleasedOnTheNextStep) {
  UIPopTip* tip =
      MakePopTip(json::array({Step(0, 0.5f, 0, 10), Step(1, 1, 100, 10), Step(0.5f, 1, 200, 10)}),
                 /*addTime=*/0.0f);
  for (const char* t : {"A", "B"}) tip->AddPureText(t);
  EXPECT_EQ(tip->GetTransform().ChildCount(), 0);  // nothing shows while adding

  Frames(1, 0.1f);
  ASSERT_EQ(tip->ActiveItems().size(), 1u);
  UIPopTipItem* a = Item(tip->ActiveItems(), 0);
  EXPECT_EQ(TextOf(a), "A");
  EXPECT_EQ(a->step, 1);

  Frames(1, 0.1f);  // B pushes A to the last step, where it is released at once
  ASSERT_EQ(tip->ActiveItems().size(), 1u);
  EXPECT_EQ(TextOf(Item(tip->ActiveItems(), 0)), "B");
  ASSERT_EQ(tip->IdleItems().size(), 1u);
  EXPECT_EQ(Item(tip->IdleItems(), 0), a);
  EXPECT_FALSE(a->isActive);
  EXPECT_EQ(a->step, 2);
  Frames(1, 0.1f);  // A finishes its tween toward the last step's look while idle
  EXPECT_NEAR(YOf(a), 200.0f, 1e-3f);
  EXPECT_NEAR(AlphaOf(a), 0.5f, 1e-3f);

  // C reuses A's object: with three steps two objects ever exist.
  tip->AddPureText("C");
  Frames(1, 0.1f);
  EXPECT_EQ(TextOf(a), "C");
  EXPECT_TRUE(a->isActive);
  EXPECT_EQ(tip->GetTransform().ChildCount(), 2);
  std::vector<long long> frames;
  for (const auto& e : EventsNamed("pop_tip")) frames.push_back(e.frame);
  EXPECT_EQ(frames, (std::vector<long long>{1, 2, 4}));
  EXPECT_EQ(EventsNamed("pop_tip")[2].fields, (json{{"queue", "PopTipGeneral"}, {"text", "C"}}));
}

TEST_F(PopTipTest, TenTipsAddedInOneFrameAppearOnePerAddTime) {
  struct Case {
    const char* name;
    float addTime, dt;
    double firstAt;
  };
  // addTimer starts at 0, so even the first tip waits a full addTime.
  const Case cases[] = {{"addTime 0.25", 0.25f, 0.125f, 0.25}, {"addTime 0", 0.0f, 0.1f, 0.1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    const double t0 = Time::Now();
    UIPopTip* tip = MakePopTip(json::array({Step(0, 0.5f, 0, 100), Step(1, 1, 100, 100),
                                            Step(1, 0.9f, 200, 100), Step(0, 0.8f, 300, 100)}),
                               c.addTime);
    for (int i = 0; i < 10; ++i) tip->AddPureText("tip " + std::to_string(i));
    size_t seen = 0;
    while (seen < 10 && Time::Now() < t0 + 10) {
      Frames(1, c.dt);
      const auto shown = EventsNamed("pop_tip");
      if (shown.size() == seen) continue;
      ASSERT_EQ(shown.size(), seen + 1);  // never two in one frame
      EXPECT_EQ(shown.back().fields["text"], "tip " + std::to_string(seen));
      EXPECT_NEAR(shown.back().time - t0, c.firstAt + double(seen) * c.dt * (c.addTime > 0 ? 2 : 1),
                  1e-6);
      // Every tip already on the path moved on: the newest is on step 1, the one before on 2.
      ASSERT_GE(tip->ActiveItems().size(), 1u);
      EXPECT_LE(tip->ActiveItems().size(), 2u);
      EXPECT_EQ(tip->ActiveItems().back()->step, 1);
      if (tip->ActiveItems().size() == 2) {
        EXPECT_EQ(tip->ActiveItems().front()->step, 2);
      }
      ++seen;
    }
    EXPECT_EQ(seen, 10u);
    EXPECT_EQ(tip->WaitingCount(), 0u);
    EXPECT_LE(tip->GetTransform().ChildCount(), 3);  // n - 1 objects for n steps
  }
}

TEST_F(PopTipTest, AStayTimeExpiryFadesToNothingAtHalfScaleWhileTheOthersStay) {
  // Stay times shrink along the path, so the oldest tip is the first to outstay its step.
  UIPopTip* tip = MakePopTip(json::array({Step(0, 0.5f, 0, 10), Step(1, 1, 100, 0.6f),
                                          Step(0.8f, 0.9f, 200, 0.3f), Step(0, 0.8f, 300, 10)}),
                             /*addTime=*/0.0f, /*timeStep=*/0.1f);
  tip->AddPureText("old");
  tip->AddPureText("new");
  Frames(2, 0.05f);
  UIPopTipItem* old = Item(tip->ActiveItems(), 0);
  UIPopTipItem* young = Item(tip->ActiveItems(), 1);
  ASSERT_TRUE(old && young);
  RunUntil(0.25, 0.05f);
  EXPECT_NEAR(AlphaOf(old), 0.8f, 1e-3f);
  EXPECT_NEAR(ScaleOf(old), 0.9f, 1e-3f);

  RunUntil(0.45, 0.05f);  // past 0.3 s on step 2: out, and fading for 0.1 s
  EXPECT_FALSE(old->isActive);
  ASSERT_EQ(tip->ActiveItems().size(), 1u);
  EXPECT_EQ(Item(tip->ActiveItems(), 0), young);
  EXPECT_EQ(Item(tip->IdleItems(), 0), old);
  EXPECT_EQ(old->step, 2);  // number of steps - 2
  RunUntil(0.6, 0.05f);
  EXPECT_NEAR(AlphaOf(old), 0.0f, 1e-3f);
  EXPECT_NEAR(ScaleOf(old), 0.45f, 1e-3f);
  EXPECT_NEAR(YOf(old), 200.0f, 1e-3f);  // the position is not animated
  // The younger tip has not moved.
  EXPECT_TRUE(young->isActive);
  EXPECT_NEAR(AlphaOf(young), 1.0f, 1e-3f);
  EXPECT_NEAR(ScaleOf(young), 1.0f, 1e-3f);
  EXPECT_NEAR(YOf(young), 100.0f, 1e-3f);
  RunUntil(0.9, 0.05f);  // and it goes out after its own 0.6 s on step 1
  EXPECT_FALSE(young->isActive);
  EXPECT_TRUE(tip->ActiveItems().empty());
}

TEST_F(PopTipTest, WithGrowingStayTimesTheTipThatExpiredIsTheOneReleased) {
  // Step 1 allows less time than step 2, so the younger tip outstays its step first.
  UIPopTip* tip = MakePopTip(json::array({Step(0, 0.5f, 0, 10), Step(1, 1, 100, 0.2f),
                                          Step(1, 1, 200, 5), Step(0, 1, 300, 10)}),
                             /*addTime=*/0.0f);
  tip->AddPureText("old");
  tip->AddPureText("young");
  Frames(2, 0.05f);
  UIPopTipItem* old = Item(tip->ActiveItems(), 0);
  UIPopTipItem* young = Item(tip->ActiveItems(), 1);
  ASSERT_TRUE(old && young);
  RunUntil(0.4, 0.05f);
  EXPECT_FALSE(young->isActive);
  ASSERT_EQ(tip->ActiveItems().size(), 1u);
  EXPECT_EQ(Item(tip->ActiveItems(), 0), old);
  EXPECT_TRUE(old->isActive);
  EXPECT_EQ(Item(tip->IdleItems(), 0), young);
}

TEST_F(PopTipTest, KindsColoursAndClear) {
  UIPopTip* tip =
      MakePopTip(json::array({Step(0, 0.5f, 0, 10), Step(1, 1, 100, 10), Step(0, 1, 200, 10)}),
                 /*addTime=*/0.0f);
  tip->AddCustomText("SIZE UP!!!\n<size=60%>x2", Color32{255, 200, 0, 255}, 120.0f);
  Frames(1, 0.1f);
  UIPopTipItem* item = Item(tip->ActiveItems(), 0);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(TextOf(item), "SIZE UP!!!\n<size=60%>x2");
  EXPECT_FLOAT_EQ(item->text->FontSize(), 120.0f);
  EXPECT_NEAR(item->text->GetColor().g, 200 / 255.0f, 1e-6f);

  // A plain text on the reused object keeps the colour and size of its previous use.
  tip->AddPureText();
  tip->Add(PopTipType::Level, PopTipPayload{std::nullopt, 3});
  Frames(1, 0.1f);
  Frames(1, 0.1f);
  EXPECT_EQ(TextOf(item), "LEVEL 3 STARTS");
  EXPECT_FLOAT_EQ(item->text->FontSize(), 120.0f);
  EXPECT_NEAR(item->text->GetColor().g, 200 / 255.0f, 1e-6f);
  const auto shown = EventsNamed("pop_tip");
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[1].fields["text"], "TEXT");

  // Clear takes the visible and the waiting tips; the idle one stays for reuse.
  tip->AddPureText("never shown");
  ASSERT_EQ(tip->ActiveItems().size(), 1u);
  UIPopTipItem* visible = Item(tip->ActiveItems(), 0);
  tip->Clear();
  EXPECT_TRUE(tip->ActiveItems().empty());
  EXPECT_EQ(tip->WaitingCount(), 0u);
  EXPECT_TRUE(visible->Owner().DestroyRequested());
  Frames(3, 0.1f);
  EXPECT_EQ(EventsNamed("pop_tip").size(), 3u);
  EXPECT_EQ(tip->GetTransform().ChildCount(), 1);
  tip->AddPureText("after");
  tip->AddPureText("again");
  Frames(2, 0.1f);
  EXPECT_EQ(EventsNamed("pop_tip").size(), 5u);
  EXPECT_EQ(tip->GetTransform().ChildCount(), 2);  // the idle one plus one new copy
}

TEST_F(PopTipTest, APathOfFewerThanTwoStepsIsAContentError) {
  try {
    Build({{"name", "Bad"},
           {"rect", true},
           {"components", {{{"type", "UIPopTip"}, {"stepInfos", {Step(1, 1, 0, 1)}}}}}});
    FAIL() << "no error";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("/stepInfos"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("two steps"), std::string::npos) << e.what();
  }
  EXPECT_EQ(scene.Find("Bad"), nullptr);  // nothing half-built is left behind
}

}  // namespace
}  // namespace rw::game
