// The draw list: group transparency, placement in picture pixels, order, texts and slices.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/UIText.h"
#include "tests/engine/ui/UITestScene.h"

namespace rw::test {
namespace {

using DrawTest = UITest;

// The draw list covers the whole scene, so a test picks out the quads of one component by its
// source pointer. The result is a copy that keeps the list's order, and it is empty if the
// component drew nothing.
std::vector<UIQuad> QuadsOf(const std::vector<UIQuad>& all, const Component* source) {
  std::vector<UIQuad> out;
  std::copy_if(all.begin(), all.end(), std::back_inserter(out),
               [source](const UIQuad& q) { return q.source == source; });
  return out;
}

TEST_F(DrawTest, CanvasGroupAlphaMultipliesIntoTheDrawnColour) {
  RectTransform* outer = Element("Outer", {600, 600});
  auto* outerGroup = outer->Owner().AddComponent<CanvasGroup>();
  outerGroup->alpha = 0.5f;
  RectTransform* inner = Element("Inner", {400, 400}, {0, 0}, &outer->Owner());
  inner->Owner().AddComponent<CanvasGroup>()->alpha = 0.5f;
  // A group that ignores its parents starts over from its own alpha, so the 0.5 of Outer does not
  // reach Loner's children.
  RectTransform* loner = Element("Loner", {300, 300}, {0, 0}, &outer->Owner());
  loner->Owner().AddComponent<CanvasGroup>()->ignoreParentGroups = true;

  struct Case {
    RectTransform* parent;
    float expectedAlpha;
  };
  // The image's own 0.8 is multiplied by each group above it: 0.8 * 0.5 = 0.4 under Outer and 0.4
  // * 0.5 = 0.2 under Inner. Under Loner it stays 0.8.
  for (const Case& c : {Case{canvasObject->GetRectTransform(), 0.8f}, Case{outer, 0.4f},
                        Case{inner, 0.2f}, Case{loner, 0.8f}}) {
    SCOPED_TRACE(c.parent->Owner().Name());
    RectTransform* e = Element("Image", {10, 10}, {0, 0}, &c.parent->Owner());
    auto* img = e->Owner().AddComponent<UIImage>();
    img->color = {1, 0, 0, 0.8f};
    auto quads = QuadsOf(ui.BuildDrawList(540, 960), img);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_NEAR(quads[0].color.a, c.expectedAlpha, 1e-5);
    EXPECT_EQ(quads[0].color.r, 1.0f) << "only alpha is multiplied";
  }
  outerGroup->alpha = 0.0f;
  EXPECT_TRUE(QuadsOf(ui.BuildDrawList(540, 960), inner->Owner().GetComponent<UIImage>()).empty());
}

TEST_F(DrawTest, QuadsLandInPicturePixelsInHierarchyOrder) {
  RectTransform* a = Element("A", {200, 100});
  auto* imgA = a->Owner().AddComponent<UIImage>();
  RectTransform* child = Element("Child", {50, 50}, {0, 0}, &a->Owner());
  auto* imgChild = child->Owner().AddComponent<UIImage>();
  RectTransform* b = Element("B", {20, 20}, {-400, 800});
  auto* imgB = b->Owner().AddComponent<UIImage>();
  // A second overlay with a lower order draws first, whatever its creation order.
  SceneObject* under = scene.CreateObject("Under", nullptr, true);
  under->AddComponent<Canvas>()->sortingOrder = -1;
  auto* imgUnder = Element("U", {10, 10}, {0, 0}, under)->Owner().AddComponent<UIImage>();

  const auto& quads = ui.BuildDrawList(540, 960);
  ASSERT_EQ(quads.size(), 4u);
  // Canvases are sorted by their order first. Within a canvas a parent comes before its child, and
  // the child before the parent's next sibling, so B lies on top of both.
  EXPECT_EQ(quads[0].source, imgUnder);
  EXPECT_EQ(quads[1].source, imgA);
  EXPECT_EQ(quads[2].source, imgChild);
  EXPECT_EQ(quads[3].source, imgB);
  // 200 x 100 canvas units at the centre are 100 x 50 pixels of a 540 x 960 picture.
  EXPECT_EQ(quads[1].pos[0], glm::vec2(220, 455));
  EXPECT_EQ(quads[1].pos[2], glm::vec2(320, 505));
  // Picture y runs down while canvas y runs up. B's left edge is (540 - 400 - 10) * 0.5 = 65, and
  // its upper edge is (960 - 800 - 10) * 0.5 = 75.
  EXPECT_EQ(quads[3].pos[0], glm::vec2(65, 75));
}

TEST_F(DrawTest, RoundedAndSlicedImagesDrawNinePatches) {
  auto* img = Element("Pill", {300, 100})->Owner().AddComponent<UIImage>();
  img->cornerRadius = 50;
  // Drawn at the reference size, so one canvas unit is one pixel and the radii can be read
  // directly as patch sizes.
  auto quads = QuadsOf(ui.BuildDrawList(1080, 1920), img);
  // The middle row is the full height minus both corners; corners are 50 x 50.
  ASSERT_EQ(quads.size(), 6u) << "corners as tall as the pill leave no middle row";
  img->cornerRadius = 20;
  quads = QuadsOf(ui.BuildDrawList(1080, 1920), img);
  // With a radius of 20 a middle row 100 - 2 * 20 = 60 high appears, which makes three rows of
  // three patches.
  ASSERT_EQ(quads.size(), 9u);
  EXPECT_EQ(quads[0].pos[3], glm::vec2(390, 1010));  // lower-left corner patch
  // The pill spans x 390 to 690 and y 910 to 1010. Corners are numbered from the upper left
  // clockwise, so index 3 is the lower left and index 1 the upper right of this 20 x 20 patch.
  EXPECT_EQ(quads[0].pos[1], glm::vec2(410, 990));
}

TEST_F(DrawTest, TextsWrapAndHonourTheSizeTag) {
  auto* text = Element("Text", {400, 300})->Owner().AddComponent<UIText>();
  // Glyph sizes depend on a font being available, so without one the test is skipped, not failed.
  if (!text->GetFont()) GTEST_SKIP() << "no font on this machine";
  text->fontSize = 50;
  text->text = "Big line\n<size=60%>small line</size>";
  auto quads = QuadsOf(ui.BuildDrawList(1080, 1920), text);
  ASSERT_FALSE(quads.empty());
  // The box is the element's own size, so this asks about the same layout that was just drawn.
  const TextLayoutResult* layout = text->Layout({400, 300});
  ASSERT_EQ(layout->lineCount, 2);
  // The tallest glyph of each line ("B" and "l").
  float bigH = 0, smallH = 0, split = quads.front().pos[0].y + 30;
  // Glyphs whose upper edge lies within 30 pixels of the first glyph's belong to the first line,
  // the others to the second. The tallest height is kept for each.
  for (const UIQuad& q : quads) {
    const float h = q.pos[3].y - q.pos[0].y;
    (q.pos[0].y < split ? bigH : smallH) = std::max(q.pos[0].y < split ? bigH : smallH, h);
  }
  // The two lines have different tallest letters, whose heights need not match exactly at equal
  // font size, hence the wide tolerance around 60%.
  EXPECT_NEAR(smallH / bigH, 0.6f, 0.08f);

  text->text = "a long sentence that cannot fit in four hundred units";
  text->Layout({400, 300});
  // Asking again with unchanged text and box must give the same wrapped result.
  EXPECT_GE(text->Layout({400, 300})->lineCount, 2);
  text->enableWordWrapping = false;
  // Text and box are the same as before, so a layout kept from the previous call must not be
  // reused once the wrapping flag changes.
  EXPECT_EQ(text->Layout({400, 300})->lineCount, 1);
}

TEST_F(DrawTest, WorldCanvasesAreProjectedThroughTheMainCamera) {
  SceneObject* cam = scene.CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<Camera>();
  // A 200 x 100 canvas at 0.01 world units per canvas unit, 10 units in front of the camera.
  SceneObject* world = scene.CreateObject("Floating", nullptr, true);
  world->AddComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
  world->GetRectTransform()->sizeDelta = {200, 100};
  world->GetTransform().SetLocalPosition({0, 0, 10});
  world->GetTransform().SetLocalScale({0.01f, 0.01f, 0.01f});
  RectTransform* label = Element("Label", {0, 0}, {0, 0}, world);
  // Anchors at opposite corners with a zero size stretch the label over the whole canvas, so its
  // quad shows where the canvas itself lands in the picture.
  label->anchorMin = {0, 0};
  label->anchorMax = {1, 1};
  auto* img = label->Owner().AddComponent<UIImage>();

  auto quads = QuadsOf(ui.BuildDrawList(540, 960), img);
  ASSERT_EQ(quads.size(), 1u);
  const UIQuad& q = quads[0];
  // Opposite corners average to the middle of the quad. The canvas lies straight ahead of the
  // camera, so that is the middle of the 540 x 960 picture.
  const glm::vec2 centre = (q.pos[0] + q.pos[2]) * 0.5f;
  EXPECT_NEAR(centre.x, 270, 0.5);
  EXPECT_NEAR(centre.y, 480, 0.5);
  EXPECT_LT(q.pos[0].x, q.pos[1].x) << "canvas x runs to the right";
  EXPECT_LT(q.pos[0].y, q.pos[3].y) << "canvas y runs up the picture";
  // Perspective changes the size but, for a canvas facing the camera, not the shape: 200 x 100
  // stays two to one.
  EXPECT_NEAR((q.pos[1].x - q.pos[0].x) / (q.pos[3].y - q.pos[0].y), 2.0f, 0.01f);

  // Behind the camera nothing is drawn, and world canvases take no pointer events.
  world->GetTransform().SetLocalPosition({0, 0, -10});
  EXPECT_TRUE(QuadsOf(ui.BuildDrawList(540, 960), img).empty());
  EXPECT_EQ(ui.Events().Raycast({540, 960}), nullptr);
}

}  // namespace
}  // namespace rw::test
