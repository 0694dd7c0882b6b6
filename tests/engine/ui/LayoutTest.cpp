// Anchored rectangles across screen sizes, row layout, sliders and element scale.
#include <gtest/gtest.h>

#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Slider.h"
#include "tests/engine/ui/UITestScene.h"

namespace rw::test {
namespace {

// min is the lower left corner, since canvas y runs up. The tolerance absorbs rounding from the
// chain of anchors, pivots and scales.
void ExpectRect(const Rect& r, glm::vec2 min, glm::vec2 size) {
  EXPECT_NEAR(r.min.x, min.x, 1e-3);
  EXPECT_NEAR(r.min.y, min.y, 1e-3);
  EXPECT_NEAR(r.size.x, size.x, 1e-3);
  EXPECT_NEAR(r.size.y, size.y, 1e-3);
}

using LayoutTest = UITest;

TEST_F(LayoutTest, AnchoredRectanglesFollowTheScreenSize) {
  // Top-right badge, stretched bottom bar, inset panel and a box centred in the panel.
  RectTransform* badge = Element("Badge", {200, 100}, {-20, -30});
  // With anchor and pivot in the top right corner, the position is the gap from that corner to the
  // badge's own. Its left edge is therefore 20 + 200 = 220 from the right, and its bottom 30 + 100
  // = 130 from the top.
  badge->anchorMin = badge->anchorMax = badge->pivot = {1, 1};
  // On a stretched axis the size is added to the anchored span, so -40 makes the bar 40 narrower
  // than the canvas. The centred pivot splits that into 20 on each side.
  RectTransform* bar = Element("Bar", {-40, 150}, {0, 10});
  bar->anchorMin = {0, 0};
  bar->anchorMax = {1, 0};
  bar->pivot = {0.5f, 0};
  RectTransform* panel = Element("Panel", {0, 0});
  panel->anchorMin = {0, 0};
  panel->anchorMax = {1, 1};
  // The offsets are insets from the stretched anchors: 10 + 30 = 40 is lost in width and 20 + 40 =
  // 60 in height.
  panel->SetOffsetMin({10, 20});
  panel->SetOffsetMax({-30, -40});
  RectTransform* box = Element("Box", {100, 100}, {0, 0}, &panel->Owner());

  // The scale is the smaller of w / 1080 and h / 1920. For 540 x 960 it is 0.5, giving a canvas of
  // 1080 x 1920; for 1080 x 2400 it is 1, so the extra height becomes canvas height.
  struct Case {
    int w, h;
    glm::vec2 canvasSize;
  };
  // The picture fits the 1080 x 1920 reference; the canvas grows along the longer side.
  for (const Case& c : {Case{540, 960, {1080, 1920}}, Case{1080, 2400, {1080, 2400}},
                        Case{1200, 1920, {1200, 1920}}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Camera::SetPixelSize(c.w, c.h);
    ui.Layout();
    const glm::vec2 s = c.canvasSize;
    EXPECT_NEAR(canvas->Size().x, s.x, 1e-3);
    EXPECT_NEAR(canvas->Size().y, s.y, 1e-3);
    ExpectRect(canvasObject->GetRectTransform()->worldRect, {0, 0}, s);
    ExpectRect(badge->worldRect, {s.x - 220, s.y - 130}, {200, 100});
    ExpectRect(bar->worldRect, {20, 10}, {s.x - 40, 150});
    ExpectRect(panel->worldRect, {10, 20}, {s.x - 40, s.y - 60});
    // The box is anchored to the panel, whose unequal insets put its centre away from the canvas
    // centre.
    const glm::vec2 panelCentre = glm::vec2(10, 20) + glm::vec2(s.x - 40, s.y - 60) * 0.5f;
    ExpectRect(box->worldRect, panelCentre - glm::vec2(50), {100, 100});
  }
}

TEST_F(LayoutTest, ScaleAndRotationApplyAroundThePivotAndCarryToChildren) {
  RectTransform* parent = Element("Parent", {400, 200}, {0, 0});
  parent->SetLocalScale({0.5f, 0.5f, 1});
  RectTransform* child = Element("Child", {100, 100}, {200, 0}, &parent->Owner());
  RectTransform* turned = Element("Turned", {200, 100}, {0, -500});
  turned->SetLocalEulerAngles({0, 0, 90});
  ui.Layout();
  ExpectRect(parent->worldRect, {540 - 100, 960 - 50}, {200, 100});
  // The parent's scale of 0.5 halves both the child's offset, 200 to 100, and its size, 100 to 50.
  // Half of that size, 25, leads from the centre to the corner.
  ExpectRect(child->worldRect, {540 + 100 - 25, 960 - 25}, {50, 50});
  // A quarter turn swaps width and height around the centred pivot at (540, 960 - 500).
  ExpectRect(turned->worldRect, {540 - 50, 460 - 100}, {100, 200});
  EXPECT_NEAR(child->LocalPosition().x, 200, 1e-3) << "the layout keeps local positions current";
}

TEST_F(LayoutTest, HorizontalGroupPlacesActiveChildrenInARow) {
  RectTransform* group = Element("Row", {600, 100});
  auto* row = group->Owner().AddComponent<HorizontalLayoutGroup>();
  row->padding = {20, 0, 5, 0};
  row->spacing = 10;
  row->childAlignment = HorizontalLayoutGroup::ChildAlignment::MiddleCenter;
  RectTransform* a = Element("A", {100, 40}, {0, 0}, &group->Owner());
  RectTransform* hidden = Element("Hidden", {999, 40}, {0, 0}, &group->Owner());
  // An inactive child must take up neither width nor spacing; its 999 units would otherwise push
  // the row far out of place.
  hidden->Owner().SetActive(false);
  RectTransform* b = Element("B", {200, 40}, {0, 0}, &group->Owner());
  RectTransform* c = Element("C", {50, 40}, {0, 0}, &group->Owner());
  ui.Layout();
  const glm::vec2 g = group->worldRect.min;
  // Inner width 580 holds 370; the row starts (580 - 370) / 2 after the left padding.
  // Vertically centred in the inner height 95 below the top padding: 32.5 from the top.
  const float y = g.y + 100 - 32.5f - 40;
  // The content is 100 + 200 + 50 plus two gaps of 10, so 370. The row starts at 20 + 105 = 125,
  // and B follows at 125 + 100 + 10 = 235.
  ExpectRect(a->worldRect, {g.x + 125, y}, {100, 40});
  ExpectRect(b->worldRect, {g.x + 235, y}, {200, 40});
  ExpectRect(c->worldRect, {g.x + 445, y}, {50, 40});

  // A forced rebuild moves the row at once, without a frame's layout.
  a->sizeDelta.x = 160;
  // A is 60 wider, so the content is 430 and the row starts at 20 + (580 - 430) / 2 = 95. C then
  // follows at 95 + 160 + 10 + 200 + 10 = 475.
  ForceRebuildLayoutImmediate(*group);
  ExpectRect(a->worldRect, {g.x + 95, y}, {160, 40});
  ExpectRect(c->worldRect, {g.x + 475, y}, {50, 40});
}

TEST_F(LayoutTest, SliderLimitsItsValueAndStretchesItsFill) {
  RectTransform* bar = Element("Slider", {500, 40});
  // The fill has no size of its own; the rectangle checked below comes from the slider's value.
  RectTransform* fill = Element("Fill", {0, 0}, {0, 0}, &bar->Owner());
  auto* slider = bar->Owner().AddComponent<Slider>();
  slider->fillRect.Reset(fill);
  int changes = 0;
  slider->onValueChanged.AddListener([&] { ++changes; });

  slider->SetValue(0.6f);
  ui.Layout();
  // 0.6 of the 500 wide bar is 300, measured from the left edge.
  ExpectRect(fill->worldRect, bar->worldRect.min, {300, 40});
  slider->SetValue(1.5f);
  EXPECT_FLOAT_EQ(slider->Value(), 1.0f);
  slider->SetValue(1.0f);
  // The two changes are to 0.6 and to the limited 1.0. Setting 1.0 again compares equal to the
  // stored value.
  EXPECT_EQ(changes, 2) << "an unchanged value raises nothing";

  slider->minValue = 10;
  slider->maxValue = 20;
  slider->direction = Slider::Direction::RightToLeft;
  slider->SetValue(12.5f);
  ui.Layout();
  // 12.5 is a quarter of the way from 10 to 20, so the fill is 125 wide. Running from the right,
  // it starts at 500 - 125 = 375.
  ExpectRect(fill->worldRect, bar->worldRect.min + glm::vec2(375, 0), {125, 40});
}

}  // namespace
}  // namespace rw::test
