// World-to-canvas positions, point markers living 0.7 s of real time, and damage numbers.
#include <cmath>

#include "engine/core/Random.h"
#include "engine/ui/UIText.h"
#include "game/tween/TweenAlpha.h"
#include "game/ui/UIDamageNum.h"
#include "game/ui/UIDamageNumArea.h"
#include "game/ui/UIHudArea.h"
#include "game/ui/UIHudItem.h"
#include "tests/game/ui/HudFixture.h"

namespace rw::game::test {
namespace {

using json = nlohmann::json;

// Checks two kinds of short-lived HUD text against numbers worked out by hand: point markers that
// step through alpha, scale and offset in real time, and damage numbers thrown from a hit and
// slowed by drag in game time. A test puts an area under the canvas with a JSON template, calls
// Add and reads the returned item before and after frames run. Placement is compared through
// WorldToCanvas, so the first test, which pins that mapping, supports the later ones. The damage
// jitter is a static function and needs no scene.
TEST_F(HudTest, WorldToCanvasOnTheReferenceCanvas) {
  struct Case {
    glm::vec2 viewport;
    glm::vec2 canvas;
  };
  const Case cases[] = {
      {{0.5f, 0.5f}, {0, 0}},
      {{0.0f, 0.0f}, {-540, -960}},
      {{1.0f, 1.0f}, {540, 960}},
      {{0.75f, 0.25f}, {270, -480}},
  };
  for (const Case& c : cases) {
    // The canvas origin is its centre with y up, so viewport (0.75, 0.25) must give (0.25 · 1080,
    // -0.25 · 1920) = (270, -480).
    const glm::vec2 got = game->WorldToCanvas(WorldAtViewport(c.viewport));
    EXPECT_NEAR(got.x, c.canvas.x, 0.05f) << "viewport " << c.viewport.x << ", " << c.viewport.y;
    EXPECT_NEAR(got.y, c.canvas.y, 0.05f) << "viewport " << c.viewport.x << ", " << c.viewport.y;
  }
}

// The text reference "." means the object itself, which is why UIText sits beside the item. The
// position tween is relative, so a step's offset counts from where the marker was placed.
json MarkerTemplate(json steps) {
  return {{"name", "Marker"},
          {"rect", true},
          {"components",
           {{{"type", "UIText"}},
            {{"type", "UIHudItem"}, {"text", {{"ref", "."}}}, {"stepInfos", steps}},
            {{"type", "TweenAlpha"}},
            {{"type", "TweenScale"}},
            {{"type", "TweenPosition"}, {"relative", true}, {"ignoreStartState", true}}}}};
}

// Linear eases; the last entry's time and ease must never be used.
const json kSteps = json::array({
    {{"alpha", 0}, {"scale", 0.5}, {"offset", {0, 0}}, {"ease", 1}, {"time", 0.2}},
    {{"alpha", 1}, {"scale", 1.5}, {"offset", {0, 100}}, {"ease", 1}, {"time", 0.5}},
    {{"alpha", 0}, {"scale", 1}, {"offset", {0, 200}}, {"ease", 30}, {"time", 9}},
});

UIHudArea* MakeHudArea(SceneObject* parent, const json& steps, Scene& scene) {
  SceneObject* o = scene.CreateObject("HudArea", &parent->GetTransform(), true);
  auto* area = o->AddComponent<UIHudArea>();
  area->prefabInfos.push_back(
      {UIHudArea::Type::AddPoint, TemplateRef{"marker", std::make_shared<Template>(Template{
                                                            "marker", MarkerTemplate(steps)})}});
  return area;
}

TEST_F(HudTest, MarkerLivesSevenTenthsOfRealTimeWhateverTheTimeScale) {
  // On game time, scale 0 would keep the marker for good and scale 3 would end it after about 0.23
  // s, so the same checks passing at all three scales shows that it follows real time.
  for (float scale : {1.0f, 0.0f, 3.0f}) {
    SCOPED_TRACE("time scale " + std::to_string(scale));
    Time::SetTimeScale(scale);
    UIHudArea* area = MakeHudArea(canvas, kSteps, scene);
    const glm::vec3 world = WorldAtViewport({0.75f, 0.5f}, 10.0f);
    UIHudItem* item = area->Add(5, glm::vec2(world));
    ASSERT_NE(item, nullptr);
    // The Ref turns false when the item is destroyed, while the raw item and text pointers would
    // dangle, so after 0.75 s only the Ref is read.
    Ref<UIHudItem> alive(item);
    auto* text = item->GetComponent<UIText>();
    EXPECT_EQ(text->Text(), "+ 5");
    EXPECT_EQ(item->Point(), 5);
    // Placed at the canvas point of (x, y, 0) before the first step moves it relative to that.
    EXPECT_NEAR(item->Owner().GetRectTransform()->anchoredPosition.x,
                game->WorldToCanvas({world.x, world.y, 0}).x, 0.01f);

    const double start = Time::UnscaledNow();
    // Runs 0.05 s frames until t seconds after the start. The 1e-6 keeps rounding in the summed
    // time from adding one frame too many: runTo(0.1) is two frames.
    auto runTo = [&](double t) {
      while (Time::UnscaledNow() - start + 1e-6 < t) loop->RunFrame(0.05f);
    };
    runTo(0.1);
    // Alpha goes from 0 to 1 in 0.2 s, so one frame is worth 0.25 and the 0.15 tolerance catches a
    // marker that is a frame early or late.
    EXPECT_NEAR(text->Alpha(), 0.5f, 0.15f) << "half way through the first step";
    runTo(0.45);
    // At 0.45 s the second step is 0.25 s into its 0.5 s, so alpha is halfway from 1 to 0 and
    // scale halfway from 1.5 to 1, which is 1.25.
    EXPECT_NEAR(text->Alpha(), 0.5f, 0.15f) << "half way back down in the second step";
    EXPECT_NEAR(item->Owner().GetTransform().LocalScale().x, 1.25f, 0.15f);
    runTo(0.65);
    EXPECT_TRUE(alive) << "still animating at 0.65 s";
    runTo(0.75);
    EXPECT_FALSE(alive) << "destroyed once 0.2 + 0.5 s of real time have passed";
    Destroy(&area->Owner());
    Frames(1, 0.05f);
  }
}

// A step runs from one entry to the next, so a single entry leaves nothing to animate towards. Add
// still returns a live item, and it is gone after the next frame.
TEST_F(HudTest, MarkerWithoutTwoStepsIsDestroyedAtOnce) {
  const json oneStep = json::array({kSteps[0]});
  UIHudArea* area = MakeHudArea(canvas, oneStep, scene);
  Ref<UIHudItem> item(area->Add(7, {0, 0}));
  ASSERT_TRUE(item);
  Frames(1, 0.01f);
  EXPECT_FALSE(item);
}

TEST_F(HudTest, MarkerTypeWithoutTemplateSpawnsNothing) {
  SceneObject* o = scene.CreateObject("HudArea", &canvas->GetTransform(), true);
  auto* area = o->AddComponent<UIHudArea>();
  EXPECT_EQ(area->Add(1, {0, 0}), nullptr);
  EXPECT_EQ(o->GetTransform().ChildCount(), 0);
}

TEST(DamageJitter, StaysWithinItsBoundsAndRoundsHalvesToEven) {
  struct Case {
    int damage;
    float jitter;
    float r;
    int shown;
  };
  // These values fit an offset of damage · jitter · (2r - 1) that is rounded by itself and then
  // added. For 15 the offset 1.5 goes to 2, giving 17 and 13; for 5 the offset 0.5 goes to 0,
  // giving 5. Rounding the sum 5.5 instead would give 6.
  const Case cases[] = {
      {100, 0.0f, 0.0f, 100}, {100, 0.0f, 1.0f, 100}, {37, 0.0f, 0.73f, 37},
      {100, 0.1f, 0.0f, 90},  {100, 0.1f, 1.0f, 110}, {100, 0.1f, 0.5f, 100},
      {5, 0.1f, 1.0f, 5},     {15, 0.1f, 1.0f, 17},   {15, 0.1f, 0.0f, 13},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UIDamageNumArea::Jittered(c.damage, c.jitter, c.r), c.shown)
        << c.damage << " jitter " << c.jitter << " r " << c.r;
  }
  for (int i = 0; i <= 1000; ++i) {
    const int shown = UIDamageNumArea::Jittered(100, 0.1f, float(i) / 1000.0f);
    ASSERT_GE(shown, 90);
    ASSERT_LE(shown, 110);
  }
  // The unbounded result would be 4000000000, beyond the int range, so it is held at the largest
  // int.
  EXPECT_EQ(UIDamageNumArea::Jittered(2000000000, 1.0f, 1.0f), 2147483647) << "kept within int";
}

// Radius and speed are ranges from x to y, so equal ends fix the value: {200, 200} throws at
// exactly 200. The colour is an unusual one so that a test can tell whether it was kept.
json NumTemplate(glm::vec2 radius, glm::vec2 speed, float drag) {
  return {{"name", "Num"},
          {"rect", true},
          {"components",
           {{{"type", "UIText"}, {"color", {0.2, 0.4, 0.9, 1}}},
            {{"type", "UIDamageNum"},
             {"text", {{"ref", "."}}},
             {"radius", {radius.x, radius.y}},
             {"emitSpeed", {speed.x, speed.y}},
             {"drag", drag}}}}};
}

UIDamageNumArea* MakeNumArea(SceneObject* parent, const json& tmpl, Scene& scene) {
  SceneObject* o = scene.CreateObject("DamageNumArea", &parent->GetTransform(), true);
  auto* area = o->AddComponent<UIDamageNumArea>();
  area->damageNumPrefab = TemplateRef{"num", std::make_shared<Template>(Template{"num", tmpl})};
  return area;
}

TEST_F(HudTest, DamageNumbersStartAroundTheHitAndCriticalsAreOrange) {
  // A fixed seed makes the 50 random throws below repeat from run to run.
  Random::Seed(7);
  const glm::vec3 hit = WorldAtViewport({0.25f, 0.75f});
  const glm::vec2 hitCanvas = game->WorldToCanvas(hit);

  UIDamageNumArea* exact = MakeNumArea(canvas, NumTemplate({0, 0}, {0, 0}, 0), scene);
  UIDamageNum* n = exact->Add(42, hit, false);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->UiPos(), hitCanvas) << "radius (0, 0) starts exactly over the hit";
  EXPECT_EQ(n->Owner().GetRectTransform()->anchoredPosition, hitCanvas);
  EXPECT_EQ(n->text->Text(), "42");
  EXPECT_EQ(n->text->GetColor(), Color(0.2f, 0.4f, 0.9f, 1))
      << "a normal hit keeps the template's colour";
  // The same area and template made the normal number, so the orange can only come from the
  // critical flag.
  UIDamageNum* crit = exact->Add(42, hit, true);
  EXPECT_EQ(crit->text->GetColor(), Color(1, 0.75f, 0.15f, 1));

  UIDamageNumArea* ring = MakeNumArea(canvas, NumTemplate({50, 80}, {100, 300}, 2), scene);
  for (int i = 0; i < 50; ++i) {
    UIDamageNum* m = ring->Add(100, 0.1f, hit, false);
    // The number is read before any frame runs, so this is its starting distance from the hit, not
    // how far it has flown.
    const float dist = glm::length(m->UiPos() - hitCanvas);
    EXPECT_GE(dist, 50 - 0.01f);
    EXPECT_LE(dist, 80 + 0.01f);
    const float speed = glm::length(m->CurSpeedEmit());
    EXPECT_GE(speed, 100 - 0.01f);
    EXPECT_LE(speed, 300 + 0.01f);
    const int shown = std::stoi(m->text->Text());
    EXPECT_GE(shown, 90);
    EXPECT_LE(shown, 110);
  }
}

TEST_F(HudTest, DamageNumberSlowsUnderDragInGameTime) {
  UIDamageNumArea* area = MakeNumArea(canvas, NumTemplate({0, 0}, {200, 200}, 2), scene);
  // The viewport centre maps to canvas (0, 0), so the length of UiPos is the distance travelled.
  UIDamageNum* n = area->Add(1, WorldAtViewport({0.5f, 0.5f}), false);
  const glm::vec2 v0 = n->CurSpeedEmit();
  Frames(1, 0.1f);
  // One frame: speed decays by drag · dt = 0.2, then moves the number by the new speed · dt.
  EXPECT_NEAR(glm::length(n->CurSpeedEmit()), 160.0f, 0.01f);
  // 200 · (1 - 0.2) = 160, and 160 · 0.1 = 16. Moving before slowing down would give 20.
  EXPECT_NEAR(glm::length(n->UiPos()), 16.0f, 0.01f);
  EXPECT_EQ(n->Owner().GetRectTransform()->anchoredPosition, n->UiPos());
  EXPECT_GT(glm::dot(n->UiPos(), v0), 0.0f) << "it moves along its throw";

  Time::SetTimeScale(0);
  const glm::vec2 held = n->UiPos();
  Frames(3, 0.1f);
  EXPECT_EQ(n->UiPos(), held) << "paused game time holds it";

  Time::SetTimeScale(1);
  Frames(1, 0.6f);  // drag · dt ≥ 1 stops it within the frame
  // Here drag · dt is 1.2, and a plain 1 - 1.2 would send the number backwards at a fifth of its
  // speed, so the factor has to stop at zero.
  EXPECT_EQ(n->CurSpeedEmit(), glm::vec2(0.0f));
}

}  // namespace
}  // namespace rw::game::test
