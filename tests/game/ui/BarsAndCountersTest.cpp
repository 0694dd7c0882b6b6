// Health bars and their trail, HUD bars over scene objects, scene anchors and the counters.
#include "engine/content/Methods.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/tween/TweenAlpha.h"
#include "game/tween/TweenColor.h"
#include "game/tween/TweenScale.h"
#include "game/ui/UICounter.h"
#include "game/ui/UICounterLevel.h"
#include "game/ui/UIHealthBar.h"
#include "game/ui/UIHealthBarArea.h"
#include "game/ui/UIHealthBarHUD.h"
#include "game/ui/UILifeCounter.h"
#include "game/ui/UISceneAnchor.h"
#include "game/ui/UITopBar.h"
#include "tests/game/ui/HudFixture.h"

namespace rw::game::test {
namespace {

using json = nlohmann::json;

// A bar as authored: the main slider on the root, a white trail and a marker as children.
json BarJson(const std::string& type, json extra = json::object()) {
  // The refs name the child objects authored further down, so renaming a child there means
  // changing its ref here too.
  json bar = {{"type", type}, {"marker", {{"ref", "Marker"}}}, {"sliderWhite", {{"ref", "White"}}}};
  // Keys in extra are added to the bar component or replace those with the same name, which is how
  // a test passes in settings such as showTime.
  bar.update(extra);
  // nlohmann::json reads a braced list as an object when each element is a pair that starts with a
  // string, and otherwise as an array. The extra pair of braces around component lists therefore
  // matters.
  return {{"name", "Bar"},
          {"rect", true},
          {"components",
           {{{"type", "Slider"}, {"value", 1}},
            bar,
            {{"type", "TweenAlpha"}, {"timeIn", 0.2}, {"timeOut", 0.2}}}},
          {"children",
           {{{"name", "White"},
             {"rect", true},
             {"components",
              {{{"type", "Slider"}, {"value", 1}},
               {{"type", "TweenAlpha"}, {"valueIn", 1}, {"valueOut", 0}, {"timeIn", 0.5}}}}},
            {{"name", "Marker"},
             {"rect", true},
             {"components",
              {{{"type", "UIImage"}},
               {{"type", "TweenScale"},
                {"valueIn", {1.3, 1.3, 1}},
                {"valueOut", {1, 1, 1}},
                {"timeIn", 0.2}},
               {{"type", "TweenColor"}, {"valueIn", {1, 0, 0, 1}}, {"timeIn", 0.2}}}}}}}};
}

TEST_F(HudTest, HealthBarDropLeavesATrailAndPulsesTheMarker) {
  auto* bar = Build(BarJson("UIHealthBar"))->GetComponent<UIHealthBar>();
  Slider* white = bar->sliderWhite.Get();
  EXPECT_EQ(bar->Value(), 1.0f);

  // A drop from 1 to 0.6 gives the white slider the old value and the main slider the new one. The
  // old value has to be passed on before it is overwritten, or the trail would have no length.
  bar->SetValue(0.6f);
  EXPECT_FLOAT_EQ(bar->Value(), 0.6f);
  EXPECT_FLOAT_EQ(bar->GetSlider()->Value(), 0.6f);
  EXPECT_FLOAT_EQ(white->Value(), 1.0f) << "the trail shows the part just lost";
  EXPECT_TRUE(bar->SliderWhite_TweenAlpha()->CurrentTween().IsActive()) << "and fades";
  EXPECT_TRUE(bar->Marker_TweenScale()->State());
  EXPECT_TRUE(bar->Marker_TweenScale()->CurrentTween().IsActive()) << "the marker pulses";
  EXPECT_TRUE(bar->Marker_TweenColor()->CurrentTween().IsActive()) << "and flashes";
  // 0.6 s is longer than the marker's 0.2 s and the trail's 0.5 s fade. The tweens have to be at
  // rest here, or the next checks couldn't tell a new one from a leftover.
  Frames(30, 0.02f);
  EXPECT_FALSE(bar->Marker_TweenScale()->CurrentTween().IsActive());

  // Going up: the trail still takes the old value and fades again; the marker stays still.
  bar->SetValue(0.8f);
  // The trail moves from 1 to 0.6, the value before this change, although it now lies behind the
  // longer main bar.
  EXPECT_FLOAT_EQ(white->Value(), 0.6f);
  EXPECT_TRUE(bar->SliderWhite_TweenAlpha()->CurrentTween().IsActive());
  EXPECT_FALSE(bar->Marker_TweenScale()->CurrentTween().IsActive());
  EXPECT_FALSE(bar->Marker_TweenColor()->CurrentTween().IsActive());

  // Out of range: the value is clamped, the slider limits what it receives.
  bar->SetValue(1.5f);
  EXPECT_EQ(bar->Value(), 1.0f);
  EXPECT_EQ(bar->GetSlider()->Value(), 1.0f);
  // NaN needs its own case because comparisons with it are false, so ordinary clamping to a range
  // would let it through.
  bar->SetValue(std::nanf(""));
  EXPECT_EQ(bar->Value(), 1.0f) << "a NaN is refused, the bar keeps its value";
}

TEST_F(HudTest, HealthBarFindsItsPartsAgainAfterOneIsReplaced) {
  auto* bar = Build(BarJson("UIHealthBar"))->GetComponent<UIHealthBar>();
  // This first lookup matters: it gives the bar the chance to remember the pointer that is about
  // to become stale.
  TweenScale* first = bar->Marker_TweenScale();
  ASSERT_NE(first, nullptr);
  // The marker object is fetched while its parts are intact and stays alive when just one of its
  // components is destroyed.
  SceneObject& marker = bar->marker->Owner();
  Destroy(first);
  // The frame lets the destruction take effect before the replacement is added.
  Frames(1, 0.02f);
  auto* second = marker.AddComponent<TweenScale>();
  EXPECT_EQ(bar->Marker_TweenScale(), second);
}

// A positive showTime hides the bar once game time has passed it. Zero and negative values mean
// that it stays until told otherwise.
TEST_F(HudTest, HudBarHidesAfterShowTimeOfGameTime) {
  struct Case {
    float showTime;
    bool hiddenAfter;
  };
  for (const Case c : {Case{2.0f, true}, Case{0.0f, false}, Case{-1.0f, false}}) {
    SCOPED_TRACE("showTime " + std::to_string(c.showTime));
    auto* bar = Build(BarJson("UIHealthBarHUD", {{"showTime", c.showTime}}))
                    ->GetComponent<UIHealthBarHUD>();
    bar->SetIsShowed(true);
    EXPECT_TRUE(bar->GetTweenAlpha()->State());
    // 2 s in whole frames of 0.25: still shown at exactly 2, hidden on the first frame after.
    Frames(8, 0.25f);
    EXPECT_TRUE(bar->IsShowed());
    // 0.25 is exact in binary, so eight frames add up to exactly 2 with no rounding and the ninth
    // gives 2.25. That makes the strict limit testable: 2 is not yet past 2.
    Frames(1, 0.25f);
    EXPECT_EQ(bar->IsShowed(), !c.hiddenAfter);
    EXPECT_EQ(bar->GetTweenAlpha()->State(), !c.hiddenAfter);
    Destroy(&bar->Owner());
  }
  auto* bar = Build(BarJson("UIHealthBarHUD"))->GetComponent<UIHealthBarHUD>();
  // The height is read from the rect instead of being written as a number, since the test is about
  // SetWidth leaving it alone.
  const float height = bar->Owner().GetRectTransform()->sizeDelta.y;
  EXPECT_EQ(bar->Width(), 200.0f);
  bar->SetWidth(320);
  EXPECT_EQ(bar->Owner().GetRectTransform()->sizeDelta, glm::vec2(320, height));
}

TEST_F(HudTest, AreaBarsFollowTheirTargetAndStayWhenItIsGone) {
  json tmpl = BarJson("UIHealthBarHUD");
  // The anchor belongs to the template, so each bar made from it can follow its own target. The 40
  // is in canvas units, unlike the world offset passed to AddHealthBar.
  tmpl["components"].push_back({{"type", "UISceneAnchor"}, {"uiOffset", {0, 40}}});
  SceneObject* areaObj = scene.CreateObject("HealthBars", &canvas->GetTransform(), true);
  auto* area = areaObj->AddComponent<UIHealthBarArea>();
  area->healthBarPrefab = MakeTemplate(tmpl);

  SceneObject* enemy = scene.CreateObject("Enemy");
  // The enemy stands 2 units below the centre of the view, so the world offset of 2 lifts the
  // tracked point back to the exact centre. That leaves only the canvas offset, (0, 40), in the
  // result.
  enemy->GetTransform().SetPosition(WorldAtViewport({0.5f, 0.5f}) - glm::vec3(0, 2, 0));
  UIHealthBarHUD* bar = area->AddHealthBar(&enemy->GetTransform(), {0, 2, 0});
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetTransform().Parent(), &areaObj->GetTransform());
  auto* anchor = bar->GetComponent<UISceneAnchor>();
  EXPECT_EQ(anchor->target.Get(), &enemy->GetTransform());

  Frames(1, 0.02f);
  EXPECT_NEAR(anchor->UiPos().x, 0.0f, 0.01f);
  EXPECT_NEAR(anchor->UiPos().y, 40.0f, 0.01f) << "over the raised point, plus the canvas offset";
  EXPECT_EQ(anchor->GetRectTransform()->anchoredPosition, anchor->UiPos());

  enemy->GetTransform().SetPosition(WorldAtViewport({0.75f, 0.5f}) - glm::vec3(0, 2, 0));
  Frames(1, 0.02f);
  // Positions count from the canvas centre. Moving from 0.5 to 0.75 of the view is a quarter of
  // the width, and 270 matches a canvas 1080 wide.
  EXPECT_NEAR(anchor->UiPos().x, 270.0f, 0.05f);
  // A copy, taken before the target goes, so later movement of the anchor can't change it.
  const glm::vec2 last = anchor->UiPos();
  Destroy(enemy);
  // The second frame gives the anchor an update after the enemy is gone, where it has to keep its
  // position and not fall back to some default.
  Frames(2, 0.02f);
  EXPECT_EQ(anchor->GetRectTransform()->anchoredPosition, last) << "stays where it was";
}

// A counter whose text carries the up and down pulses, in that order.
json CounterJson() {
  // Both pulses are the same component type on the same object, so only their order tells them
  // apart. Swapping the entries would make increases shrink the text.
  return {{"name", "Money"},
          {"rect", true},
          {"components", {{{"type", "UICounter"}, {"text", {{"ref", "Text"}}}}}},
          {"children",
           {{{"name", "Text"},
             {"rect", true},
             {"components",
              {{{"type", "UIText"}},
               {{"type", "TweenScale"},
                {"valueIn", {1.2, 1.2, 1}},
                {"valueOut", {1, 1, 1}},
                {"timeIn", 0.2}},
               {{"type", "TweenScale"},
                {"valueIn", {0.8, 0.8, 1}},
                {"valueOut", {1, 1, 1}},
                {"timeIn", 0.2}}}}}}}};
}

TEST_F(HudTest, CounterPulsesUpOrDownAndSoundsOnlyOnIncreases) {
  auto* counter = Build(CounterJson())->GetComponent<UICounter>();
  counter->audioAdd = Tone();
  // Index 0 is the up pulse and index 1 the down pulse, in authored order.
  auto scales = counter->text->Owner().GetComponents<TweenScale>();
  ASSERT_EQ(scales.size(), 2u);
  // 0.4 s outlasts the 0.2 s pulses, so a tween that is active after SetCount was started by that
  // call.
  auto settle = [&] { Frames(20, 0.02f); };

  struct Step {
    int to;
    bool up, down;
    const char* text;
  };
  const Step steps[] = {
      {5, true, false, "5"},
      {5, false, false, "5"},  // the same count: no pulse, no sound, text rewritten
      {1234567, true, false, "1,234,567"},
      {-3, false, true, "-3"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.text);
    // A placeholder shows that the text is written even when the count stays the same.
    counter->text->SetText("stale");
    settle();
    // The play count keeps growing over the steps, so each step compares the difference and not
    // the total.
    const int before = TimesPlayed(counter->audioAdd.asset);
    counter->SetCount(s.to);
    EXPECT_EQ(counter->Count(), s.to);
    EXPECT_EQ(counter->text->Text(), s.text);
    EXPECT_EQ(scales[0]->CurrentTween().IsActive(), s.up);
    EXPECT_EQ(scales[1]->CurrentTween().IsActive(), s.down);
    EXPECT_EQ(TimesPlayed(counter->audioAdd.asset) - before, s.up ? 1 : 0);
  }
}

TEST_F(HudTest, CounterOutsideTheFrameLoopChangesSilently) {
  // The loop is stopped before the counter is built, so the counter doesn't see a running game at
  // any point.
  StopLoop();  // no engine loop: the game is not playing
  ASSERT_FALSE(UICounter::GameIsPlaying());
  auto* counter = Build(CounterJson())->GetComponent<UICounter>();
  auto scales = counter->text->Owner().GetComponents<TweenScale>();
  counter->SetCount(10);
  EXPECT_EQ(counter->text->Text(), "10");
  // With no loop to step it, a pulse started here would stay unfinished, so the count and text
  // change without one.
  EXPECT_FALSE(scales[0]->CurrentTween().IsActive());
}

// Scene wiring calls methods by name with a json argument, so these calls go through the reflected
// table and not the C++ methods.
TEST_F(HudTest, CounterMethodsForSceneWiring) {
  auto* counter = Build(CounterJson())->GetComponent<UICounter>();
  Methods m;
  counter->ReflectMethods(m);
  (*m.Find("SetCount"))(json(40));
  (*m.Find("AddCount"))(json(2));
  (*m.Find("AddCount"))(json());
  // 40 + 2 + 1 = 43: AddCount with a null argument adds one.
  EXPECT_EQ(counter->Count(), 43);
  (*m.Find("SetCount"))(json("lots"));
  (*m.Find("AddCount"))(json(1.5));
  // The fraction is turned down and not cut to 1, which would have given 44.
  EXPECT_EQ(counter->Count(), 43) << "a wrong argument is refused";
}

TEST_F(HudTest, LifeCounterPulsesOnlyWhenALifeIsLost) {
  SceneObject* o =
      Build({{"name", "Lives"},
             {"rect", true},
             {"components", {{{"type", "UIText"}}, {{"type", "TweenScale"}, {"timeIn", 0.2}}}}});
  // The counter is added in code after the build, so its references are set by hand to the text
  // and tween on the same object.
  auto* lives = o->AddComponent<UILifeCounter>();
  lives->text.Reset(o->GetComponent<UIText>());
  lives->icon.Reset(o->GetComponent<TweenScale>());

  // The first count is an increase, and it must leave the icon at rest for the check after the
  // loss to mean anything.
  lives->SetCount(3);
  EXPECT_EQ(lives->text->Text(), "3");
  EXPECT_FALSE(lives->icon->CurrentTween().IsActive()) << "going up does not pulse";
  lives->SetCount(2);
  EXPECT_EQ(lives->Count(), 2);
  EXPECT_EQ(lives->text->Text(), "2");
  EXPECT_TRUE(lives->icon->CurrentTween().IsActive());
}

TEST_F(HudTest, TopBarPlatesWidenWithTheirTextAndKeepTheirAuthoredWidth) {
  SceneObject* o = Build({{"name", "Coins"},
                          {"rect", true},
                          {"rectTransform", {{"sizeDelta", {300, 104}}}},
                          {"components", {{{"type", "UIText"}, {"fontSize", 54}}}}});
  RectTransform& plate = *o->GetRectTransform();
  UIText& text = *o->GetComponent<UIText>();
  struct Case {
    const char* text;
    int wider;  // 1 wider than authored, 0 not, -1 either (only that it fits)
  };
  // The order matters: the short "25" comes after the longest text, which shows that the plate
  // shrinks back to its authored width and doesn't keep the widest one.
  for (const Case& c :
       {Case{"0", 0}, Case{"93,300", -1}, Case{"1,234,567,890", 1}, Case{"25", 0}}) {
    SCOPED_TRACE(c.text);
    text.SetText(c.text);
    // The authored width is passed in each time because the plate's own width may already have
    // been changed by the previous text. With 140 of margins, the plate has to grow once the text
    // measures more than 160.
    UITopBar::FitPlate(plate, text, 300.0f, 140.0f);
    const float measured = text.PreferredSize().x;
    // GTEST_SKIP leaves the whole test, not just this case, and reports it as skipped instead of
    // passed.
    if (measured <= 0.0f) GTEST_SKIP() << "no font to measure with";
    EXPECT_GE(plate.sizeDelta.x, measured + 140.0f - 0.01f) << "the text and its margins fit";
    // Whether "93,300" exceeds the authored width depends on the font, so for that text only the
    // fit is checked.
    if (c.wider >= 0) {
      EXPECT_EQ(plate.sizeDelta.x > 300.0f, c.wider == 1);
    }
    EXPECT_EQ(plate.sizeDelta.y, 104.0f);
  }
}

// LevelNumber is called without an instance, so this test needs no scene and no fixture.
TEST(LevelCounter, NumberFromTheSceneName) {
  struct Case {
    const char* name;
    int index;
    int level;
  };
  // The first run of digits in the name wins and is read as decimal, so "012" is 12. Without
  // digits the result is the index plus one, as in 4 giving 5, but at least 1, so -1 gives 1 and
  // not 0. Eleven nines would overflow a 32-bit int and are capped at 999999999.
  const Case cases[] = {
      {"Level 3", 2, 3}, {"level_012", 0, 12}, {"Level 10 (night)", 0, 10},
      {"Meadow", 4, 5},  {"", -1, 1},          {"L99999999999", 0, 999999999},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UICounterLevel::LevelNumber(c.name, c.index), c.level) << c.name;
}

}  // namespace
}  // namespace rw::game::test
