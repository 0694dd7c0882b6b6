// Headless GL rendering: pictures are read back and checked where the camera projects things.
#include <gtest/gtest.h>

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSim.h"
#include "tests/engine/render/GLFixture.h"

namespace rw {
namespace {

struct Scene {
  std::shared_ptr<Mesh> box = MeshBuilder::Box();
  std::shared_ptr<Mesh> sphere = MeshBuilder::Sphere();
  std::shared_ptr<Mesh> ground = MeshBuilder::Plane({20, 40});
  Material red{"red"}, blue{"blue"}, grass{"grass"};
  RenderQueue queue;
  CameraParams camera;

  Scene() {
    red.SetColor({0.95f, 0.35f, 0.35f, 1});
    blue.SetColor({0.35f, 0.5f, 0.95f, 1});
    grass.SetColor({0.6f, 0.85f, 0.55f, 1});
    camera.position = {0, 4, -8};
    camera.rotation = LookRotation(glm::vec3(0, 1, 0) - camera.position);
    camera.aspect = 270.0f / 480.0f;
  }

  void Fill() {
    queue.Clear();
    queue.camera = MakeCameraView(camera);
    queue.meshes.push_back({ground.get(), 0, &grass, nullptr, glm::mat4(1.0f), false, true});
    queue.meshes.push_back(
        {box.get(), 0, &red, nullptr, glm::translate(glm::mat4(1.0f), glm::vec3(-1.5f, 0.5f, 0))});
    queue.meshes.push_back({sphere.get(), 0, &blue, nullptr,
                            glm::translate(glm::mat4(1.0f), glm::vec3(1.5f, 0.5f, 0))});
  }

  Image Draw(FrameRenderer& r) {
    Window* w = test::SharedWindow();
    ViewportRect vp{0, 0, w->DrawableWidth(), w->DrawableHeight()};
    while (glGetError() != GL_NO_ERROR) {
    }
    r.Render(queue, vp, vp.width, vp.height);
    Image img;
    r.ReadPixels(vp, img);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "the frame made a GL error";
    return img;
  }

  glm::ivec2 Project(const glm::vec3& p) const {
    glm::vec3 v = WorldToViewportPoint(queue.camera, p);
    return {int(v.x * 270.0f), int((1.0f - v.y) * 480.0f)};
  }
};

class RendererTest : public ::testing::TestWithParam<QualityLevel> {
 protected:
  void SetUp() override {
    if (!test::SharedWindow()) GTEST_SKIP();
  }
};

TEST_P(RendererTest, ObjectColoursLandWhereTheCameraProjectsThem) {
  FrameRenderer renderer;
  renderer.SetQuality(GetParam());
  Scene s;
  s.Fill();
  Image img = s.Draw(renderer);
  std::string error;
  ASSERT_TRUE(SavePNG(
      img, test::OutputPath(std::string("render_") + QualityName(GetParam()) + ".png"), error))
      << error;

  glm::ivec2 box = s.Project({-1.5f, 0.5f, 0});
  glm::ivec2 ball = s.Project({1.5f, 0.5f, 0});
  glm::vec3 boxColor = test::MeanColor(img, box.x, box.y);
  glm::vec3 ballColor = test::MeanColor(img, ball.x, ball.y);
  EXPECT_GT(boxColor.r, boxColor.b + 0.2f) << "box pixel is not red";
  EXPECT_GT(ballColor.b, ballColor.r + 0.2f) << "sphere pixel is not blue";
  // The sky gradient fills the top of the picture.
  glm::vec3 sky = test::MeanColor(img, 135, 5);
  EXPECT_GT(sky.b, 0.8f);
  EXPECT_GT(renderer.Stats().drawCalls, 0);
}

INSTANTIATE_TEST_SUITE_P(Qualities, RendererTest,
                         ::testing::Values(QualityLevel::Low, QualityLevel::Medium,
                                           QualityLevel::High, QualityLevel::Ultra),
                         [](const auto& info) { return std::string(QualityName(info.param)); });

}  // namespace
}  // namespace rw

namespace rw {
namespace {

class RendererFeatures : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::SharedWindow()) GTEST_SKIP();
    renderer.SetQuality(QualityLevel::High);
    s.Fill();
  }
  FrameRenderer renderer;
  Scene s;
};

TEST_F(RendererFeatures, OverridesTintOneRendererAndLeaveTheSharedMaterial) {
  // Two boxes share the red material; one gets a green colour override.
  PropertySet green;
  green.SetColor("_Color", {0.2f, 0.9f, 0.3f, 1});
  s.queue.meshes[2] = {s.box.get(), 0, &s.red, &green,
                       glm::translate(glm::mat4(1.0f), glm::vec3(1.5f, 0.5f, 0))};
  Image img = s.Draw(renderer);
  glm::vec3 plain =
      test::MeanColor(img, s.Project({-1.5f, 0.5f, 0}).x, s.Project({-1.5f, 0.5f, 0}).y);
  glm::vec3 tinted =
      test::MeanColor(img, s.Project({1.5f, 0.5f, 0}).x, s.Project({1.5f, 0.5f, 0}).y);
  EXPECT_GT(plain.r, plain.g + 0.2f);
  EXPECT_GT(tinted.g, tinted.r + 0.2f);
  EXPECT_EQ(s.red.GetColor(), glm::vec4(0.95f, 0.35f, 0.35f, 1))
      << "the shared material is untouched";
  EXPECT_EQ(renderer.Stats().instances, 3);
}

TEST_F(RendererFeatures, CopiesOfAShapeGoOutAsOneDrawWhateverTheirColourAndTheFarOnesCoarser) {
  // Rows of balls running away from the camera, each with a material of its own colour, lit
  // or not, receiving shadows or not.
  const Mesh* sphere = MeshBuilder::Primitive("Sphere").get();
  std::vector<std::unique_ptr<Material>> materials;
  s.queue.meshes.clear();
  for (int i = 0; i < 60; ++i) {
    materials.push_back(std::make_unique<Material>("ball " + std::to_string(i)));
    materials.back()->SetColor({0.1f * float(i % 10), 0.5f, 0.9f, 1.0f});
    materials.back()->lit = i % 3 != 0;
    materials.back()->receiveShadows = i % 2 == 0;
    // The first row close enough to need detail even at Low.
    const glm::vec3 at(float(i % 5) * 1.2f - 2.4f, 0.5f, float(i / 5 * 6) - 2.0f);
    s.queue.meshes.push_back({const_cast<Mesh*>(sphere), 0, materials.back().get(), nullptr,
                              glm::translate(glm::mat4(1.0f), at)});
  }
  renderer.SetQuality(QualityLevel::Low);  // no shadow pass, no post-processing
  s.Draw(renderer);
  const FrameStats& stats = renderer.Stats();
  const int picturePasses = 1;  // the sky
  const int blobs = 1;
  EXPECT_EQ(stats.instances, 60);
  // One draw per version of the sphere in use, far fewer than one per ball.
  EXPECT_LE(stats.drawCalls, picturePasses + blobs + int(sphere->Lods().size()) + 1);
  EXPECT_GE(stats.drawCalls, picturePasses + blobs + 2) << "near and far balls differ in detail";
  EXPECT_LT(stats.triangles, 60L * long(sphere->indices.size() / 3) / 2)
      << "the far balls are drawn with fewer triangles";
}

TEST_F(RendererFeatures, LowTakesCoarserSceneryButKeepsWhatIsOutlinedAtTheLimit) {
  // Balls running away from the camera; at some distances a coarser version strays between one
  // pixel and Low's one and a half.
  const Mesh* sphere = MeshBuilder::Primitive("Sphere").get();
  s.queue.meshes.clear();
  for (int i = 0; i < 60; ++i)
    s.queue.meshes.push_back(
        {const_cast<Mesh*>(sphere), 0, &s.blue, nullptr,
         glm::translate(glm::mat4(1.0f),
                        glm::vec3(float(i % 5) * 1.2f - 2.4f, 0.5f, float(i / 5) * 2.5f))});
  renderer.SetQuality(QualityLevel::Low);
  auto triangles = [&](float lodPixels, float outlineShift) {
    s.queue.outlines.clear();
    if (outlineShift >= 0.0f)
      for (const MeshDraw& d : s.queue.meshes)
        s.queue.outlines.push_back(
            {MeshBuilder::Primitive("Box").get(),
             glm::translate(glm::mat4(1.0f), glm::vec3(outlineShift, 0, 0)) * d.model});
    renderer.SetLodPixels(lodPixels);
    s.Draw(renderer);
    return renderer.Stats().triangles;
  };
  const long scenery = triangles(FrameRenderer::kLodPixels, -1.0f);
  const long atTheLimit = triangles(FrameRenderer::kLodPixels / 1.5f, -1.0f);
  EXPECT_GT(atTheLimit, scenery) << "Low lets scenery stray further than the limit";
  // The same outlines, on the balls and a hair beside them: only the first keep the balls' detail.
  const long outlined = triangles(FrameRenderer::kLodPixels, 0.0f);
  const long beside = triangles(FrameRenderer::kLodPixels, 1e-3f);
  EXPECT_EQ(outlined - beside, atTheLimit - scenery);
  renderer.SetLodPixels(FrameRenderer::kLodPixels);
}

TEST_F(RendererFeatures, ALoneCoarseCopyJoinsTheDrawOfTheFinerOnes) {
  // Four balls near the camera and one far away: the far one alone would cost a draw of its
  // own for a few hundred triangles saved, so it is drawn with the near ones' version.
  Mesh* sphere = MeshBuilder::Primitive("Sphere").get();
  ASSERT_FALSE(sphere->Lods().empty());
  Material white{"white"};
  renderer.SetQuality(QualityLevel::Low);
  auto ball = [&](glm::vec3 at) {
    s.queue.meshes.push_back({sphere, 0, &white, nullptr, glm::translate(glm::mat4(1.0f), at)});
  };
  auto draw = [&] {
    s.Draw(renderer);
    return std::pair(renderer.Stats().drawCalls, renderer.Stats().triangles);
  };
  const glm::vec3 far{0.0f, 0.5f, 60.0f};
  s.queue.meshes.clear();
  const long fixed = draw().second;  // the sky and the blob shadows
  ball(far);
  const long farAlone = draw().second - fixed;
  s.queue.meshes.clear();
  for (int i = 0; i < 4; ++i) ball({float(i) - 1.5f, 0.5f, 0.0f});
  const auto [nearDraws, nearTriangles] = draw();
  const long perNearBall = (nearTriangles - fixed) / 4;
  ball(far);
  const auto [draws, triangles] = draw();
  EXPECT_LT(farAlone, perNearBall) << "alone, the far ball is drawn coarser";
  EXPECT_EQ(draws, nearDraws) << "no draw of its own";
  EXPECT_EQ(triangles, nearTriangles + perNearBall) << "drawn with the near balls' version";
}

TEST_F(RendererFeatures, TransparentThingsApartOnScreenShareADrawAndOverlappingOnesKeepTheirOrder) {
  Material glass{"glass"};
  glass.blend = Material::BlendMode::Transparent;
  glass.lit = false;
  glass.SetColor({0.2f, 0.9f, 0.3f, 0.5f});
  // Only the blend sets them apart: colour travels with each instance.
  Material pane{"pane"};
  pane.blend = Material::BlendMode::Additive;
  pane.lit = false;
  pane.SetColor({0.9f, 0.2f, 0.2f, 0.5f});
  auto at = [](float x, float z) {
    return glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(x, 0.8f, z)), glm::vec3(0.6f));
  };
  // Far to near: glass left, pane right, glass right. The right glass does not overlap the
  // pane's neighbour on the left, but it does overlap the pane in front of which it stands.
  s.queue.meshes.clear();
  s.queue.meshes.push_back({s.box.get(), 0, &glass, nullptr, at(-2.0f, 4.0f)});
  s.queue.meshes.push_back({s.box.get(), 0, &pane, nullptr, at(2.0f, 3.0f)});
  s.queue.meshes.push_back({s.box.get(), 0, &glass, nullptr, at(-2.0f, 2.0f)});
  renderer.SetQuality(QualityLevel::Low);
  s.Draw(renderer);
  EXPECT_EQ(renderer.Stats().transparent, 2) << "the two glasses on the left share a draw";

  s.queue.meshes[2].model = at(2.0f, 1.0f);  // now right in front of the pane
  const Image img = s.Draw(renderer);
  EXPECT_EQ(renderer.Stats().transparent, 3) << "the near glass is drawn after the pane";
  const glm::ivec2 p = s.Project({2.0f, 0.8f, 1.0f});
  const glm::vec3 c = test::MeanColor(img, p.x, p.y);
  EXPECT_GT(c.g, c.r) << "the near green glass shows over the red pane";
}

TEST_F(RendererFeatures, WhatIsOutOfViewIsNotDrawnYetStillCastsItsShadowIntoView) {
  // Low light from the left: a tall pillar left of the picture throws its shadow across the
  // ground in view. A box behind the camera is out of both.
  s.queue.light.direction = glm::normalize(glm::vec3(1.0f, -0.6f, 0.0f));
  const glm::ivec2 ground = s.Project({0.0f, 0.0f, 2.0f});  // between the box and the ball
  const Image lit = s.Draw(renderer);
  EXPECT_EQ(renderer.Stats().culled, 0);

  glm::mat4 pillar = glm::translate(glm::mat4(1.0f), glm::vec3(-9.0f, 3.0f, 2.0f));
  pillar = glm::scale(pillar, glm::vec3(1.0f, 6.0f, 1.0f));
  s.queue.meshes.push_back({s.box.get(), 0, &s.red, nullptr, pillar});
  s.queue.meshes.push_back({s.box.get(), 0, &s.blue, nullptr,
                            glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 4.0f, -12.0f))});
  const Image shaded = s.Draw(renderer);
  EXPECT_EQ(renderer.Stats().culled, 2);
  EXPECT_EQ(renderer.Stats().instances, 3) << "only the ground, the box and the ball are drawn";
  const glm::vec3 before = test::MeanColor(lit, ground.x, ground.y);
  const glm::vec3 after = test::MeanColor(shaded, ground.x, ground.y);
  EXPECT_LT(after.g, before.g - 0.08f) << "the pillar's shadow falls on the ground in view";
}

TEST_F(RendererFeatures, TransparentSurfacesBlendOverWhatIsBehind) {
  Material glass("glass");
  glass.SetColor({1, 1, 1, 0.5f});
  glass.lit = false;
  glass.blend = Material::BlendMode::Transparent;
  // A white half-transparent box in front of the blue sphere.
  s.queue.meshes.push_back({s.box.get(), 0, &glass, nullptr,
                            glm::translate(glm::mat4(1.0f), glm::vec3(1.5f, 0.6f, -1.2f))});
  Image img = s.Draw(renderer);
  glm::ivec2 p = s.Project({1.5f, 0.5f, 0});
  glm::vec3 c = test::MeanColor(img, p.x, p.y);
  EXPECT_GT(c.b, c.r + 0.05f) << "the sphere shows through";
  EXPECT_GT(c.r, 0.55f) << "and is lightened by the white glass";
  EXPECT_EQ(renderer.Stats().transparent, 1);
}

TEST_F(RendererFeatures, VignetteFollowsTheVolumeWeight) {
  PostProfile vignette;
  vignette.vignette = true;
  vignette.vignetteIntensity = 1.0f;
  vignette.vignetteSmoothness = 0.6f;
  float corner[2];
  for (int i = 0; i < 2; ++i) {
    s.queue.post = BlendProfile(PostProfile::Neutral(), vignette, float(i));
    Image img = s.Draw(renderer);
    glm::vec3 c = test::MeanColor(img, 3, 476);
    corner[i] = c.r + c.g + c.b;
  }
  EXPECT_GT(corner[0], corner[1] + 0.5f);
  // Low quality has no post-processing: the weight changes nothing.
  renderer.SetQuality(QualityLevel::Low);
  Image low = s.Draw(renderer);
  glm::vec3 c = test::MeanColor(low, 3, 476);
  EXPECT_NEAR(c.r + c.g + c.b, corner[0], 0.1f);
}

TEST_F(RendererFeatures, LinesAndSpritesAreDrawnWhereTheyAre) {
  s.queue.meshes.clear();
  glm::vec3 points[3] = {{-2, 2.5f, 0}, {0, 2.5f, 0}, {2, 2.5f, 0}};
  s.queue.lines.push_back(
      {points, 3, false, true, glm::mat4(1.0f), 0.3f, {1, 0, 0, 1}, {1, 0, 0, 1}});
  s.queue.sprites.push_back({nullptr,
                             glm::translate(glm::mat4(1.0f), glm::vec3(0, 0.8f, 0)),
                             {0, 0, 1, 1},
                             {1, 1},
                             true,
                             false});
  Image img = s.Draw(renderer);
  glm::ivec2 line = s.Project({1, 2.5f, 0});
  glm::ivec2 sprite = s.Project({0, 0.8f, 0});
  glm::vec3 l = test::MeanColor(img, line.x, line.y, 1);
  glm::vec3 sp = test::MeanColor(img, sprite.x, sprite.y);
  EXPECT_GT(l.r, 0.9f);
  EXPECT_LT(l.g, 0.2f);
  EXPECT_GT(sp.b, 0.9f);
  EXPECT_LT(sp.r, 0.1f);
}

TEST_F(RendererFeatures, Batch2DClipsToItsRectangle) {
  s.queue.meshes.clear();
  Window* w = test::SharedWindow();
  ViewportRect vp{0, 0, w->DrawableWidth(), w->DrawableHeight()};
  renderer.Render(s.queue, vp, vp.width, vp.height);
  Batch2D& batch = renderer.Batch();
  batch.Begin(vp.width, vp.height);
  batch.PushClip({50, 100, 100, 50});
  batch.DrawRect({0, 0, 270, 480}, {1, 0, 1, 1});
  batch.PopClip();
  batch.DrawRect({200, 400, 20, 20}, {0, 1, 0, 0.5f});
  batch.End();
  EXPECT_EQ(batch.DrawCalls(), 2) << "one per run of equal texture and clip";
  Image img;
  renderer.ReadPixels(vp, img);
  glm::vec3 in = test::MeanColor(img, 100, 125);
  glm::vec3 out = test::MeanColor(img, 30, 125);
  glm::vec3 half = test::MeanColor(img, 210, 410);
  EXPECT_GT(in.r, 0.95f);
  EXPECT_LT(in.g, 0.05f);
  EXPECT_LT(out.r, 0.9f) << "outside the clip the quad is not drawn";
  EXPECT_GT(half.g, 0.6f);
  EXPECT_GT(half.r, 0.2f) << "alpha blends over what is below";
}

TEST_F(RendererFeatures, Batch2DJoinsRunsOfATextureThatNothingBetweenOverlaps) {
  s.queue.meshes.clear();
  Window* w = test::SharedWindow();
  ViewportRect vp{0, 0, w->DrawableWidth(), w->DrawableHeight()};
  Texture blue(Image{1, 1, {0, 0, 255, 255}});
  const glm::vec4 red{1, 0, 0, 1}, white{1, 1, 1, 1};
  auto frame = [&](auto&& draw) {
    renderer.Render(s.queue, vp, vp.width, vp.height);
    Batch2D& batch = renderer.Batch();
    batch.Begin(vp.width, vp.height);
    draw(batch);
    batch.End();
    Image img;
    renderer.ReadPixels(vp, img);
    return std::pair(batch.DrawCalls(), img);
  };
  // A row of panels, each with an icon on it, drawn panel, icon, panel, icon...
  auto [row, rowImg] = frame([&](Batch2D& b) {
    for (int i = 0; i < 4; ++i) {
      b.DrawRect({10.0f + 60.0f * float(i), 20, 50, 50}, red);
      b.DrawTexture(&blue, {20.0f + 60.0f * float(i), 30, 30, 30}, white);
    }
  });
  EXPECT_EQ(row, 2) << "one draw per texture";
  for (int i = 0; i < 4; ++i) {
    EXPECT_GT(test::MeanColor(rowImg, 35 + 60 * i, 45).b, 0.9f) << "icon " << i << " on top";
    EXPECT_GT(test::MeanColor(rowImg, 15 + 60 * i, 65).r, 0.9f) << "panel " << i;
  }
  // A red quad over the blue one over a red one: the second red cannot join the first.
  auto [stack, stackImg] = frame([&](Batch2D& b) {
    b.DrawRect({10, 100, 100, 100}, red);
    b.DrawTexture(&blue, {50, 140, 100, 100}, white);
    b.DrawRect({90, 180, 100, 100}, red);
  });
  EXPECT_EQ(stack, 3);
  EXPECT_GT(test::MeanColor(stackImg, 100, 190).r, 0.9f) << "the last quad on top";
  EXPECT_GT(test::MeanColor(stackImg, 70, 160).b, 0.9f) << "blue over the first quad";
}

}  // namespace
}  // namespace rw

namespace rw {
namespace {

TEST(WindowEvents, MinimiseAndRestoreReachTheCallbackOnce) {
  Window* w = test::SharedWindow();
  if (!w) GTEST_SKIP();
  std::vector<bool> calls;
  w->SetMinimizeCallback([&](bool minimized) { calls.push_back(minimized); });
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = SDL_GetWindowID(w->Handle());
  for (Uint8 kind : {Uint8(SDL_WINDOWEVENT_MINIMIZED), Uint8(SDL_WINDOWEVENT_MINIMIZED),
                     Uint8(SDL_WINDOWEVENT_RESTORED), Uint8(SDL_WINDOWEVENT_RESTORED)}) {
    e.window.event = kind;
    w->HandleEvent(e);
  }
  EXPECT_EQ(calls, (std::vector<bool>{true, false}));
  EXPECT_FALSE(w->Minimized());
  w->SetMinimizeCallback(nullptr);
  ViewportRect vp = w->Viewport();
  EXPECT_EQ(vp.width, w->DrawableWidth());
  EXPECT_EQ(vp.height, w->DrawableHeight());
  float x = 0, y = 0;
  EXPECT_TRUE(w->WindowToPicture(w->Width() * 0.5f, w->Height() * 0.25f, x, y));
  EXPECT_NEAR(x, vp.width * 0.5f, 1.0f);
  EXPECT_NEAR(y, vp.height * 0.25f, 1.0f);
  EXPECT_FALSE(w->WindowToPicture(-5, 10, x, y));
}

}  // namespace
}  // namespace rw

namespace rw {
namespace {

class PostAndShadows : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::SharedWindow()) GTEST_SKIP();
    renderer.SetQuality(QualityLevel::High);
    s.Fill();
  }
  glm::vec3 At(const Image& img, glm::vec3 world, int radius = 2) {
    glm::ivec2 p = s.Project(world);
    return test::MeanColor(img, p.x, p.y, radius);
  }
  FrameRenderer renderer;
  Scene s;
};

TEST_F(PostAndShadows, ColourGradingAndBloomChangeThePicture) {
  Image plain = s.Draw(renderer);
  PostProfile grey;
  grey.colorGrading = true;
  grey.saturation = -100;
  s.queue.post = grey;
  Image graded = s.Draw(renderer);
  glm::vec3 box = At(plain, {-1.5f, 0.5f, 0}), greyBox = At(graded, {-1.5f, 0.5f, 0});
  EXPECT_GT(box.r - box.b, 0.3f);
  EXPECT_LT(std::abs(greyBox.r - greyBox.b), 0.03f) << "no saturation leaves grey";

  // A glowing sphere blooms into the pixels around it.
  Material glow("glow");
  glow.SetColor({1, 1, 1, 1});
  glow.properties.SetColor(ShaderProperty::EmissionColor(), {1, 1, 1, 0});
  s.queue.meshes[2].material = &glow;
  s.queue.post = PostProfile::Neutral();
  Image noBloom = s.Draw(renderer);
  PostProfile bloom;
  bloom.bloom = true;
  bloom.bloomIntensity = 1.5f;
  bloom.bloomThreshold = 0.8f;
  s.queue.post = bloom;
  Image withBloom = s.Draw(renderer);
  glm::vec3 beside(2.35f, 0.5f, 0);  // just right of the sphere's edge
  glm::vec3 a = At(noBloom, beside, 1), b = At(withBloom, beside, 1);
  EXPECT_GT(b.r + b.g + b.b, a.r + a.g + a.b + 0.15f);
}

// Grading and vignette applied as things are drawn give the picture the composite pass gives:
// on opaque things, through glass blended over them, and under colour added on top. (Where the
// graded colour under the glass would pass full brightness, the two part by a little: the
// composite clips the mix, drawing clips what is under it. The colours here stay below that.)
TEST_F(PostAndShadows, GradingAsItDrawsMatchesTheCompositePass) {
  renderer.SetQuality(QualityLevel::Medium);
  s.grass.SetColor({0.4f, 0.55f, 0.35f, 1.0f});
  s.red.SetColor({0.6f, 0.25f, 0.25f, 1.0f});
  Material glass("glass"), glow("glow");
  glass.blend = Material::BlendMode::Transparent;
  glass.lit = false;
  glass.SetColor({0.3f, 0.5f, 0.7f, 0.5f});
  glow.blend = Material::BlendMode::Additive;
  glow.lit = false;
  glow.SetColor({0.25f, 0.1f, 0.05f, 1.0f});
  auto at = [](float x, float z) { return glm::translate(glm::mat4(1.0f), glm::vec3(x, 0.6f, z)); };
  s.queue.meshes.push_back({s.box.get(), 0, &glass, nullptr, at(-0.7f, -3.0f)});
  s.queue.meshes.push_back({s.box.get(), 0, &glow, nullptr, at(0.7f, -3.0f)});
  const Image plain = s.Draw(renderer);
  PostProfile p;
  p.colorGrading = true;
  p.contrast = 15;
  p.saturation = 20;
  p.colorFilter = {1.0f, 0.9f, 0.8f, 1.0f};
  p.vignette = true;
  p.vignetteIntensity = 0.6f;
  p.vignetteSmoothness = 0.4f;
  p.vignetteColor = {0.1f, 0.0f, 0.2f, 1.0f};
  s.queue.post = p;
  renderer.SetForwardPostAllowed(false);
  const Image composite = s.Draw(renderer);
  renderer.SetForwardPostAllowed(true);
  const Image forward = s.Draw(renderer);
  ASSERT_EQ(forward.pixels.size(), composite.pixels.size());
  int worst = 0, changed = 0;
  for (size_t i = 0; i < forward.pixels.size(); ++i) {
    if (i % 4 == 3) continue;
    worst = std::max(worst, std::abs(int(forward.pixels[i]) - int(composite.pixels[i])));
    if (std::abs(int(plain.pixels[i]) - int(composite.pixels[i])) > 8) ++changed;
  }
  EXPECT_GT(changed, int(forward.pixels.size() / 8)) << "the profile changes the picture";
  EXPECT_LE(worst, 4) << "out of 255, the rounding of the composite's 8-bit picture";
  EXPECT_TRUE(renderer.PassRuns(RenderPass::kPostProcessing | RenderPass::kVignette));
}

TEST_F(PostAndShadows, CastersDarkenTheGroundAtEveryQuality) {
  // Seen from straight above, with the light slanting toward +x.
  s.camera.position = {0, 12, 0};
  s.camera.rotation = LookRotation({0, -1, 0}, {0, 0, 1});
  struct Case {
    QualityLevel level;
    glm::vec3 ground;  // a ground point the caster's shadow should reach
  } cases[] = {
      {QualityLevel::Low, {-0.95f, 0.01f, 0}},  // the soft blob around the box's foot
      {QualityLevel::High, {-0.6f, 0.01f, 0}},  // the cast shadow beside the box
  };
  for (const Case& c : cases) {
    renderer.SetQuality(c.level);
    s.Fill();
    // Low draws only the discs it is given: the one a blob shadow on the box would give.
    s.queue.blobs.push_back({{-1.5f, 0.0f, 0.0f}, {0.75f, 0.75f}});
    s.queue.light.direction = glm::normalize(glm::vec3(1, -1, 0));
    s.queue.light.shadows = true;
    Image shadowed = s.Draw(renderer);
    s.queue.light.shadows = false;
    Image lit = s.Draw(renderer);
    EXPECT_LT(At(shadowed, c.ground).g, At(lit, c.ground).g - 0.05f) << QualityName(c.level);
    glm::vec3 far(0, 0.01f, 4);
    EXPECT_NEAR(At(shadowed, far).g, At(lit, far).g, 0.02f) << QualityName(c.level);
  }
}

}  // namespace
}  // namespace rw

namespace rw {
namespace {

TEST(TransparencyOrder, FarSurfacesAreDrawnFirst) {
  if (!test::SharedWindow()) GTEST_SKIP();
  FrameRenderer renderer;
  renderer.SetQuality(QualityLevel::Low);
  Scene s;
  s.Fill();
  s.queue.meshes.clear();
  auto quad = MeshBuilder::Quad();
  Material nearBlue("near"), farRed("far");
  for (Material* m : {&nearBlue, &farRed}) {
    m->lit = false;
    m->blend = Material::BlendMode::Transparent;
  }
  nearBlue.SetColor({0, 0, 1, 0.6f});
  farRed.SetColor({1, 0, 0, 0.6f});
  // Quads face the camera (its -Z side); the near one is listed first on purpose.
  auto at = [](glm::vec3 p) {
    return glm::scale(glm::translate(glm::mat4(1.0f), p), glm::vec3(3.0f));
  };
  s.queue.meshes.push_back({quad.get(), 0, &nearBlue, nullptr, at({0, 1, -2})});
  s.queue.meshes.push_back({quad.get(), 0, &farRed, nullptr, at({0, 1, 0})});
  Image img = s.Draw(renderer);
  glm::ivec2 p = s.Project({0, 1, -2});
  glm::vec3 c = test::MeanColor(img, p.x, p.y);
  // Far red first, then near blue over it: blue dominates.
  EXPECT_GT(c.b, c.r + 0.2f);
  EXPECT_GT(c.r, 0.1f) << "the red shows through";
}

}  // namespace
}  // namespace rw

namespace rw {
namespace {

class MoreFeatures : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::SharedWindow()) GTEST_SKIP();
    renderer.SetQuality(QualityLevel::Low);
    s.Fill();
    s.queue.meshes.clear();
  }
  glm::vec3 At(const Image& img, glm::vec3 world, int radius = 2) {
    glm::ivec2 p = s.Project(world);
    return test::MeanColor(img, p.x, p.y, radius);
  }
  FrameRenderer renderer;
  Scene s;
};

TEST_F(MoreFeatures, TexturesKeepTheImageUpright) {
  // Top half red, bottom half blue.
  Image img;
  img.width = 2;
  img.height = 2;
  img.pixels = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
  Material m("picture");
  m.texture = std::make_shared<Texture>(std::move(img), Texture::Filter::Nearest, false);
  m.lit = false;
  auto quad = MeshBuilder::Quad();
  glm::mat4 model =
      glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0, 1.5f, 0)), glm::vec3(2));
  s.queue.meshes.push_back({quad.get(), 0, &m, nullptr, model});
  // The same picture as a flat sprite beside it.
  s.queue.sprites.push_back({m.texture.get(),
                             glm::translate(glm::mat4(1.0f), glm::vec3(2.2f, 1.5f, 0)),
                             glm::vec4(1),
                             {2, 2},
                             false,
                             false});
  Image out = s.Draw(renderer);
  for (float x : {0.0f, 2.2f}) {
    glm::vec3 top = At(out, {x, 2.1f, 0}), bottom = At(out, {x, 0.9f, 0});
    EXPECT_GT(top.r, 0.9f) << x;
    EXPECT_LT(top.b, 0.1f) << x;
    EXPECT_GT(bottom.b, 0.9f) << x;
    EXPECT_LT(bottom.r, 0.1f) << x;
  }
}

TEST_F(MoreFeatures, MipmapsAverageTheImageWhereItIsDrawnSmall) {
  // Each smaller level is the rounded mean of 2x2 blocks; an odd side loses its last row.
  struct Case {
    Image in;
    Image out;
  };
  const Case cases[] = {
      {{2, 2, {0, 0, 0, 0, 255, 255, 255, 255, 1, 2, 3, 4, 5, 6, 7, 8}}, {1, 1, {65, 66, 66, 67}}},
      {{3, 1, {10, 10, 10, 10, 20, 20, 20, 20, 90, 90, 90, 90}}, {1, 1, {15, 15, 15, 15}}},
      {{1, 2, {0, 0, 0, 0, 100, 100, 100, 100}}, {1, 1, {50, 50, 50, 50}}},
  };
  for (const Case& c : cases) {
    const Image half = HalfSize(c.in);
    EXPECT_EQ(half.width, c.out.width);
    EXPECT_EQ(half.height, c.out.height);
    EXPECT_EQ(half.pixels, c.out.pixels);
  }
  EXPECT_TRUE(HalfSize(Image{}).Empty());

  // Stripes one pixel wide, red and blue, on a picture wider than it is tall: drawn a few
  // pixels across, it must come out as their mean. A chain that stopped short of 1x1 would
  // leave the texture incomplete, and GL draws an incomplete texture black.
  Image stripes;
  stripes.width = 64;
  stripes.height = 16;
  for (int y = 0; y < stripes.height; ++y)
    for (int x = 0; x < stripes.width; ++x) {
      const uint8_t r = x % 2 ? 0 : 255;
      stripes.pixels.insert(stripes.pixels.end(), {r, 0, uint8_t(255 - r), 255});
    }
  Material m("stripes");
  m.texture = std::make_shared<Texture>(std::move(stripes));
  m.lit = false;
  auto quad = MeshBuilder::Quad();
  s.queue.meshes.push_back(
      {quad.get(), 0, &m, nullptr,
       glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0, 1.5f, 0)), glm::vec3(0.16f))});
  const glm::vec3 c = At(s.Draw(renderer), {0, 1.5f, 0}, 1);
  EXPECT_NEAR(c.r, 0.5f, 0.15f);
  EXPECT_NEAR(c.b, 0.5f, 0.15f);
  EXPECT_NEAR(c.r, c.b, 0.1f);
}

TEST_F(MoreFeatures, LightIntensityBrightensLitSurfacesOnly) {
  Material lit("lit"), flat("flat");
  lit.SetColor({0.6f, 0.6f, 0.6f, 1});
  flat.SetColor({0.6f, 0.6f, 0.6f, 1});
  flat.lit = false;
  s.queue.meshes.push_back(
      {s.box.get(), 0, &lit, nullptr, glm::translate(glm::mat4(1.0f), glm::vec3(-1.5f, 0.5f, 0))});
  s.queue.meshes.push_back(
      {s.box.get(), 0, &flat, nullptr, glm::translate(glm::mat4(1.0f), glm::vec3(1.5f, 0.5f, 0))});
  s.queue.light.direction = {0, -0.5f, 1};  // straight at the faces the camera sees
  float litSum[2], flatSum[2];
  for (int i = 0; i < 2; ++i) {
    s.queue.light.intensity = float(i);
    Image img = s.Draw(renderer);
    glm::vec3 a = At(img, {-1.5f, 0.5f, -0.5f}), b = At(img, {1.5f, 0.5f, -0.5f});
    litSum[i] = a.r + a.g + a.b;
    flatSum[i] = b.r + b.g + b.b;
  }
  EXPECT_GT(litSum[1], litSum[0] + 0.3f);
  EXPECT_NEAR(flatSum[1], flatSum[0], 0.01f);
  EXPECT_NEAR(flatSum[0], 1.8f, 0.05f) << "unlit shows its colour as it is";
}

TEST_F(MoreFeatures, LightWorkedOutAtTheCornersMatchesLightPerPixelOnFlatFaces) {
  // Low works the whole colour out at the corners; Medium lights each pixel. On flat faces
  // the two must agree: lit and unlit, glowing, see-through, and half lost in the haze.
  Material lit("lit"), flat("flat"), glow("glow"), glass("glass");
  lit.SetColor({0.7f, 0.5f, 0.3f, 1});
  flat.SetColor({0.3f, 0.6f, 0.7f, 1});
  flat.lit = false;
  glow.SetColor({0.3f, 0.3f, 0.5f, 1});
  glow.properties.SetColor(ShaderProperty::EmissionColor(), {0.4f, 0.1f, 0.0f, 1});
  glass.SetColor({0.9f, 0.2f, 0.6f, 0.5f});
  glass.blend = Material::BlendMode::Transparent;
  Material* materials[] = {&lit, &flat, &glow, &glass};
  const float xs[] = {-2.4f, -0.8f, 0.8f, 2.4f};
  // No ground: a big face lit at its corners only approximates the haze across it.
  for (int k = 0; k < 4; ++k)
    s.queue.meshes.push_back({s.box.get(), 0, materials[k], nullptr,
                              glm::translate(glm::mat4(1.0f), glm::vec3(xs[k], 0.5f, 0))});
  s.queue.light.shadows = false;
  s.queue.light.direction = {0.3f, -0.6f, 1};
  s.queue.sky.fogStart = 4.0f;
  s.queue.sky.fogEnd = 14.0f;
  glm::vec3 seen[2][4];
  const QualityLevel levels[2] = {QualityLevel::Low, QualityLevel::Medium};
  for (int q = 0; q < 2; ++q) {
    renderer.SetQuality(levels[q]);
    Image img = s.Draw(renderer);
    for (int k = 0; k < 4; ++k) seen[q][k] = At(img, {xs[k], 0.5f, -0.5f});
  }
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(materials[k]->name);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(seen[0][k][c], seen[1][k][c], 0.03f) << "channel " << c;
  }
  // The haze is in both: the unlit box is neither its own colour nor the horizon's.
  EXPECT_GT(seen[0][1].r, 0.3f + 0.1f);
  EXPECT_LT(seen[0][1].r, s.queue.sky.bottom.r - 0.1f);
}

TEST_F(MoreFeatures, LocalLinesFollowTheirObjectAndFlatSpritesCanBeEdgeOn) {
  glm::vec3 points[2] = {{-0.5f, 0, 0}, {0.5f, 0, 0}};
  glm::mat4 model = glm::translate(glm::mat4(1.0f), glm::vec3(-1.5f, 2.0f, 0));
  s.queue.lines.push_back({points, 2, false, false, model, 0.3f, {1, 0, 0, 1}, {1, 0, 0, 1}});
  // Turned 90 degrees about y, a flat sprite shows only its edge; a billboard still faces us.
  glm::mat4 turned = glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(1.5f, 1.0f, 0)),
                                 glm::radians(90.0f), glm::vec3(0, 1, 0));
  s.queue.sprites.push_back({nullptr, turned, {0, 0, 1, 1}, {1, 1}, false, false});
  glm::mat4 turned2 = glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(1.5f, 2.5f, 0)),
                                  glm::radians(90.0f), glm::vec3(0, 1, 0));
  s.queue.sprites.push_back({nullptr, turned2, {0, 0, 1, 1}, {1, 1}, true, false});
  Image img = s.Draw(renderer);
  glm::vec3 line = At(img, {-1.5f, 2.0f, 0}, 1);
  EXPECT_GT(line.r, 0.9f);
  EXPECT_LT(line.g, 0.2f);
  EXPECT_LT(At(img, {1.8f, 1.0f, 0}).b, 0.99f)
      << "edge-on flat sprite covers nothing beside its edge";
  glm::vec3 bill = At(img, {1.5f, 2.5f, 0});
  EXPECT_GT(bill.b, 0.9f);
  EXPECT_LT(bill.r, 0.1f);
}

TEST_F(MoreFeatures, Batch2DDrawsLaidOutText) {
  auto font = Font::Default();
  if (!font) GTEST_SKIP() << "no font";
  Window* w = test::SharedWindow();
  ViewportRect vp{0, 0, w->DrawableWidth(), w->DrawableHeight()};
  renderer.Render(s.queue, vp, vp.width, vp.height);
  Image before;
  renderer.ReadPixels(vp, before);
  renderer.Render(s.queue, vp, vp.width, vp.height);
  TextLayoutOptions o;
  o.fontSize = 40;
  o.box = {270, 100};
  o.color = {0, 0, 0, 1};
  TextLayoutResult layout;
  LayoutText(*font, "LEVEL <size=50%>2</size>", o, layout);
  Batch2D& batch = renderer.Batch();
  batch.Begin(vp.width, vp.height);
  batch.DrawText(*font, layout, {0, 190}, glm::vec4(1));
  batch.End();
  Image after;
  renderer.ReadPixels(vp, after);
  int dark = 0, outside = 0;
  for (int y = 0; y < after.height; ++y)
    for (int x = 0; x < after.width; ++x) {
      bool changed = std::abs(after.At(x, y)[0] - before.At(x, y)[0]) > 40;
      if (!changed) continue;
      if (y >= 190 && y < 290)
        ++dark;
      else
        ++outside;
    }
  EXPECT_GT(dark, 200);
  EXPECT_EQ(outside, 0);
}

}  // namespace
}  // namespace rw

namespace rw {
namespace {

TEST(OutlineSilhouette, NoLinesWhereTheObjectsPartsOverlap) {
  if (!test::SharedWindow()) GTEST_SKIP();
  FrameRenderer renderer;
  renderer.SetQuality(QualityLevel::Low);
  Scene s;
  s.Fill();
  s.queue.meshes.clear();
  Material white("white");
  white.SetColor({1, 1, 1, 1});
  white.lit = false;
  glm::mat4 big = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0, 1, 0)), glm::vec3(2));
  // A smaller part sticking out of the big one's front, toward the camera.
  glm::mat4 part =
      glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0, 1, -1.1f)), glm::vec3(0.8f));
  for (const glm::mat4& m : {big, part}) {
    s.queue.meshes.push_back({s.box.get(), 0, &white, nullptr, m});
    s.queue.outlines.push_back({s.box.get(), m, {0, 0, 0, 1}, 12.0f});
  }
  Image img = s.Draw(renderer);
  // Just beside the part's edge, on the big box's face: white, not outline.
  glm::vec3 seam =
      test::MeanColor(img, s.Project({0.5f, 1, -1.5f}).x, s.Project({0.5f, 1, -1.5f}).y, 1);
  EXPECT_GT(seam.r + seam.g + seam.b, 2.8f);
  // Beyond the big box's edge the outline is there.
  glm::ivec2 edge = s.Project({1.0f, 1, -1.0f});
  bool dark = false;
  for (int dx = 1; dx <= 8 && !dark; ++dx) {
    glm::vec3 c = test::MeanColor(img, edge.x + dx, edge.y, 0);
    dark = c.r + c.g + c.b < 0.3f;
  }
  EXPECT_TRUE(dark);
}

}  // namespace
}  // namespace rw

namespace rw {
namespace {

TEST(WindowLifetime, ClosingAWindowLeavesTheOtherDrawable) {
  if (!test::SharedWindow()) GTEST_SKIP();
  std::string error;
  {
    auto second = Window::CreateHeadless(64, 64, error);
    ASSERT_TRUE(second) << error;
    EXPECT_TRUE(GLContext::Current());
  }
  // The shared window's context is current again, with objects made afresh in it.
  ASSERT_TRUE(GLContext::Current());
  FrameRenderer renderer;
  Scene s;
  s.Fill();
  Image img = s.Draw(renderer);
  glm::ivec2 p = s.Project({-1.5f, 0.5f, 0});
  EXPECT_GT(test::MeanColor(img, p.x, p.y).r, 0.6f);
}

}  // namespace
}  // namespace rw

namespace rw {
namespace {

TEST(Multisampling, NeverMoreThanAskedAndExactlyWhatTheDriverGrants) {
  if (!test::SharedWindow()) GTEST_SKIP();
  const std::vector<int>& counts = SupportedSampleCounts();
  for (int asked : {0, 1, 2, 3, 4, 8, 64}) {
    SCOPED_TRACE(asked);
    const int chosen = SampleCountFor(asked);
    EXPECT_LE(chosen, asked);
    for (int c : counts) {
      if (c <= asked) {
        EXPECT_LE(c, chosen) << "the largest count that fits is taken";
      }
    }
    if (chosen == 0) continue;
    EXPECT_NE(std::find(counts.begin(), counts.end(), chosen), counts.end());
    GLuint rb = 0;
    glGenRenderbuffers(1, &rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, chosen, GL_RGBA8, 8, 8);
    GLint granted = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &granted);
    EXPECT_EQ(granted, chosen);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glDeleteRenderbuffers(1, &rb);
  }
}

}  // namespace
}  // namespace rw
