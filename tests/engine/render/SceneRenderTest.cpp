// Screenshots of the render fixture scene through the whole frame loop: what the camera should
// see is where it projects it.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/app/EngineLoop.h"
#include "engine/content/Content.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextMesh.h"
#include "tests/engine/render/GLFixture.h"

namespace rw {
namespace {

// Tests step an EngineLoop in fixed 1/60 s frames over the fixture scene, capture pictures through
// RenderSystem, and check pixels, draw-call counts or component state. World positions become
// pixel positions through the main camera, so the checks follow the scene's layout rather than
// fixed coordinates. Where two captures are compared after switching something off, no frame runs
// between them, so game time stands still and a difference comes from that switch. The window,
// clock, scene manager and quality level outlive a test, so SetUp puts them in a known state
// before loading the scene.
class SceneRender : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping here leaves loop and render null, and TearDown still runs afterwards.
    if (!test::SharedWindow()) GTEST_SKIP();
    Time::Reset();
    Content::SetRoots({std::string(RW_SOURCE_DIR) + "/content"});
    SceneManager::Get().Reset();
    loop = std::make_unique<EngineLoop>(scene, true);
    render = loop->FindSystem<RenderSystem>();
    ASSERT_NE(render, nullptr);
    render->UseWindow(test::SharedWindow());
    SetQualityLevel(QualityLevel::High);
    loop->LoadInitialScene("scenes/fixtures/render.json", 0);
  }
  void TearDown() override {
    // The null check covers a skipped or failed SetUp. The window is taken back before
    // loop.reset(), because render came from the loop and must not be used after it.
    if (render) render->UseWindow(nullptr);
    loop.reset();
  }

  // Runs frames of 1/60 s until game time reaches t.
  void RunUntil(double t) {
    while (Time::Now() + 1e-6 < t) loop->RunFrame(1.0f / 60.0f);
  }
  Image Shot(const char* name) {
    Image img;
    // glGetError hands out one recorded error per call, so errors left by earlier work are drained
    // until none remain. Otherwise the check after the capture would blame this frame for them.
    while (glGetError() != GL_NO_ERROR) {
    }
    // ASSERT macros need a function returning void, so failures are only recorded here and the
    // picture is returned regardless.
    EXPECT_TRUE(render->Capture(img));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "the frame made a GL error";
    std::string error;
    EXPECT_TRUE(SavePNG(img, test::OutputPath(name), error)) << error;
    return img;
  }
  // Viewport y grows upward and image rows grow downward, hence the flip: in a 480-pixel-high
  // picture v.y = 0.75 lands on row 120. Depth is ignored, so a point behind the camera gets a
  // pixel too.
  glm::ivec2 Pixel(const glm::vec3& world) const {
    glm::vec3 v = Camera::Main()->WorldToViewportPoint(world);
    return {int(v.x * float(Camera::PixelWidth())),
            int((1.0f - v.y) * float(Camera::PixelHeight()))};
  }
  // Pixels that differ noticeably between two pictures, optionally inside a box.
  static int Changed(const Image& a, const Image& b, glm::ivec2 lo = {0, 0},
                     glm::ivec2 hi = {1 << 20, 1 << 20}) {
    int n = 0;
    // The box is half open, lo included and hi excluded, and is clipped to both pictures, so it
    // may reach past an edge. The default hi just means the whole picture.
    for (int y = std::max(0, lo.y); y < std::min(a.height, hi.y); ++y)
      for (int x = std::max(0, lo.x); x < std::min(a.width, hi.x); ++x) {
        const uint8_t *p = a.At(x, y), *q = b.At(x, y);
        // The three channel differences are summed and alpha is ignored. Differences of 10, 8 and
        // 6 make 24 and do not count; one step more does.
        if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24) ++n;
      }
    return n;
  }

  // Declared before loop, which is built on it: members are destroyed in reverse order, so the
  // scene outlives the loop.
  Scene scene;
  std::unique_ptr<EngineLoop> loop;
  // Not owned; it has to be looked up again whenever the loop is rebuilt.
  RenderSystem* render = nullptr;
};

TEST_F(SceneRender, ScreenshotIsWrittenAndNotBlank) {
  RunUntil(0.1);
  std::string path = test::OutputPath("render_fixture.png");
  // A picture left by an earlier run would otherwise let the load below succeed without anything
  // being written.
  std::filesystem::remove(path);
  bool called = false;
  render->onScreenshot = [&](bool ok, const std::string& what) {
    called = true;
    EXPECT_TRUE(ok) << what;
  };
  render->RequestScreenshot(path);
  // The request is served by the next frame, so the callback must have run by the time this
  // returns.
  loop->RunFrame(1.0f / 60.0f);
  EXPECT_TRUE(called);
  Image img;
  std::string error;
  ASSERT_TRUE(LoadImage(path, img, error)) << error;
  EXPECT_EQ(img.width, 270);
  EXPECT_EQ(img.height, 480);
  // Not blank: far more than a couple of distinct colours.
  std::set<uint32_t> colours;
  // Steps over four bytes per pixel and looks at every seventh pixel, about 18,500 samples of the
  // 129,600.
  for (size_t i = 0; i < img.pixels.size(); i += 4 * 7)
    colours.insert(uint32_t(img.pixels[i]) << 16 | uint32_t(img.pixels[i + 1]) << 8 |
                   img.pixels[i + 2]);
  EXPECT_GT(colours.size(), 50u);
}

TEST_F(SceneRender, BoxColourSitsWhereTheCameraProjectsItsCentre) {
  RunUntil(2.5);  // the burst is over
  Image img = Shot("render_fixture_box.png");
  glm::ivec2 box = Pixel(scene.Find("Box")->GetTransform().Position());
  glm::ivec2 ball = Pixel(scene.Find("Ball")->GetTransform().Position());
  // Channels are compared with each other rather than with exact values, since lighting shifts the
  // brightness.
  glm::vec3 boxColour = test::MeanColor(img, box.x, box.y);
  glm::vec3 ballColour = test::MeanColor(img, ball.x, ball.y);
  // Coral #FF6F61 and sky blue #6FA8FF under toon light: the hue survives.
  EXPECT_GT(boxColour.r, boxColour.g + 0.2f) << box.x << "," << box.y;
  EXPECT_GT(boxColour.r, boxColour.b + 0.2f);
  EXPECT_GT(ballColour.b, ballColour.r + 0.2f) << ball.x << "," << ball.y;

  // The visible flag follows the view.
  auto* ballRenderer = scene.Find("Ball")->GetComponent<MeshRenderer>();
  EXPECT_TRUE(ballRenderer->IsVisible());
  scene.Find("Ball")->GetTransform().SetPosition({0, 1, -30});  // behind the camera
  // Moving the ball is not enough: the flag is brought up to date by a frame.
  loop->RunFrame(1.0f / 60.0f);
  EXPECT_FALSE(ballRenderer->IsVisible());
}

TEST_F(SceneRender, TextPixelsArePresent) {
  RunUntil(2.5);
  Image with = Shot("render_fixture_text.png");
  scene.Find("Price")->GetComponent<TextMesh>()->SetEnabled(false);
  Image without = Shot("render_fixture_notext.png");
  glm::ivec2 c = Pixel(scene.Find("Price")->GetTransform().Position());
  const glm::ivec2 half(100, 40);
  int inside = Changed(with, without, c - half, c + half);
  EXPECT_GT(inside, 80) << "the glyphs of \"$ 25\" cover pixels around the text's centre";
  // The box is part of the whole picture, so the difference is the number of changed pixels
  // outside it.
  EXPECT_EQ(Changed(with, without) - inside, 0) << "and nothing else";
  // The glyphs are drawn in the text's dark colour.
  glm::vec3 darkest(1.0f);
  for (int y = c.y - half.y; y < c.y + half.y; ++y)
    for (int x = c.x - half.x; x < c.x + half.x; ++x) {
      // Radius 0 reads the single pixel; averaging would blend thin strokes with the background.
      glm::vec3 p = test::MeanColor(with, x, y, 0);
      if (p.r + p.g + p.b < darkest.r + darkest.g + darkest.b) darkest = p;
    }
  // The sum starts at 3 for white. Mid grey would give 1.5 and fail, so a pixel averaging below
  // 0.3 per channel must exist.
  EXPECT_LT(darkest.r + darkest.g + darkest.b, 0.9f);
}

TEST_F(SceneRender, ParticlesChangeThePictureOverTime) {
  auto* burst = scene.Find("Burst")->GetComponent<ParticleSystem>();
  RunUntil(0.15);
  EXPECT_EQ(burst->ParticleCount(), 40);
  Image early = Shot("render_fixture_particles_early.png");
  RunUntil(0.7);
  Image later = Shot("render_fixture_particles_later.png");
  EXPECT_GT(Changed(early, later), 100);
  RunUntil(2.5);
  EXPECT_EQ(burst->ParticleCount(), 0);
  EXPECT_FALSE(burst->IsAlive());
  Image after = Shot("render_fixture_particles_after.png");
  // Another 0.3 s, or 18 frames, gives leftover motion time to show up.
  RunUntil(2.8);
  Image after2 = Shot("render_fixture_particles_after2.png");
  EXPECT_EQ(Changed(after, after2), 0) << "nothing moves once the burst is over";
}

TEST_F(SceneRender, AfterUndrawnFramesTheCapturedOneShowsWhatADrawnRunShows) {
  // Headless screenshot runs draw only the captured frame, so no frame may leave anything
  // behind for the next one to show. Two runs of the same scene from the same seed.
  auto run = [&](bool onlyCaptured) {
    // Same order as TearDown, and the scene is cleared only once the loop built on it is gone.
    // From here until the lookup below, render must not be used.
    render->UseWindow(nullptr);
    loop.reset();
    scene.Clear();
    Time::Reset();
    SceneManager::Get().Reset();
    // Both runs need the same random sequence, or their particles would differ for reasons
    // unrelated to drawing.
    Random::Seed(5);
    loop = std::make_unique<EngineLoop>(scene, true);
    render = loop->FindSystem<RenderSystem>();
    render->UseWindow(test::SharedWindow());
    // Set before any frame runs, so it covers the whole stretch up to the capture.
    render->SetDrawOnlyCaptured(onlyCaptured);
    loop->LoadInitialScene("scenes/fixtures/render.json", 0);
    RunUntil(0.4);
    return Shot(onlyCaptured ? "render_fixture_only_captured.png" : "render_fixture_drawn.png");
  };
  const Image drawn = run(false);
  const Image undrawn = run(true);
  // Compared with an all-zero picture of the same size, because two black pictures would also pass
  // the equality check below.
  EXPECT_GT(Changed(drawn,
                    Image{drawn.width, drawn.height, std::vector<uint8_t>(drawn.pixels.size(), 0)}),
            1000)
      << "the picture is not blank";
  EXPECT_EQ(Changed(drawn, undrawn), 0);
}

TEST_F(SceneRender, OutlineShowsAroundTheOutlinedObjectOnly) {
  RunUntil(2.5);
  Image with = Shot("render_fixture_outline.png");
  scene.Find("Box")->GetComponent<Outline>()->SetEnabled(false);
  Image without = Shot("render_fixture_nooutline.png");
  glm::ivec2 box = Pixel(scene.Find("Box")->GetTransform().Position());
  glm::ivec2 ball = Pixel(scene.Find("Ball")->GetTransform().Position());
  int nearBox = Changed(with, without, box - glm::ivec2(70, 70), box + glm::ivec2(70, 70));
  int nearBall = Changed(with, without, ball - glm::ivec2(45, 45), ball + glm::ivec2(45, 45));
  EXPECT_GT(nearBox, 100);
  EXPECT_EQ(nearBall, 0);
  // The box's centre is the box, not the outline.
  EXPECT_EQ(Changed(with, without, box - glm::ivec2(5, 5), box + glm::ivec2(5, 5)), 0);
}

TEST_F(SceneRender, LowDrawsBlobsOnlyUnderObjectsThatAskForThem) {
  // The box carries a blob shadow; the ball casts shadows too but has none, like the ground.
  SetQualityLevel(QualityLevel::Low);
  RunUntil(2.5);
  Image shadowed = Shot("render_fixture_low_blob.png");
  scene.Find("Sun")->GetComponent<Light>()->shadows = false;
  Image lit = Shot("render_fixture_low_noblob.png");
  auto footOf = [&](const char* name) {
    glm::vec3 p = scene.Find(name)->GetTransform().Position();
    // The camera looks from the negative z side, so subtracting from z moves the point towards it,
    // clear of the object itself.
    return Pixel({p.x, 0.0f, p.z - 0.75f});  // the ground just in front of its foot
  };
  const glm::ivec2 box = footOf("Box"), ball = footOf("Ball");
  // The window is 12 by 12, 144 pixels, so well over a third of it must darken or otherwise
  // change.
  EXPECT_GT(Changed(shadowed, lit, box - glm::ivec2(6, 6), box + glm::ivec2(6, 6)), 60);
  EXPECT_EQ(Changed(shadowed, lit, ball - glm::ivec2(6, 6), ball + glm::ivec2(6, 6)), 0);
}

TEST_F(SceneRender, AnOutlineCostsTheSameDrawsHoweverManyPartsItHas) {
  RunUntil(0.1);
  Outline* outline = scene.Find("Box")->GetComponent<Outline>();
  // Counts the draws of a capture with the outline and subtracts those of one without, which
  // cancels the cost of the scene and the added parts. The outline is left off, and the next call
  // turns it on again.
  auto outlineDraws = [&] {
    Image img;
    outline->SetEnabled(true);
    render->Capture(img);
    const int with = render->Stats().drawCalls;
    outline->SetEnabled(false);
    render->Capture(img);
    return with - render->Stats().drawCalls;
  };
  const int one = outlineDraws();
  EXPECT_GT(one, 0);
  SceneObject* box = scene.Find("Box");
  int made = 0;
  auto addStuds = [&](int n) {
    // made carries on across calls, so names stay unique and later studs continue the grid.
    for (int k = 0; k < n; ++k, ++made) {
      SceneObject* part = scene.CreateObject("Stud " + std::to_string(made));
      part->GetTransform().SetParent(&box->GetTransform(), false);
      // Six studs to a row: number 7 gets x = 0.15 - 0.4 = -0.25 and z = 0.1 - 0.4 = -0.3.
      part->GetTransform().SetLocalPosition(
          {float(made % 6) * 0.15f - 0.4f, 0.5f, float(made / 6) * 0.1f - 0.4f});
      part->GetTransform().SetLocalScale(glm::vec3(0.1f));
      auto* r = part->AddComponent<MeshRenderer>();
      r->mesh = "RoundedBox";
      r->SetMesh(MeshBuilder::Primitive(r->mesh));
    }
  };
  // Parts of one shape share instanced draws: a shape adds its two passes once, whatever the
  // number of parts.
  addStuds(10);
  const int withStuds = outlineDraws();
  EXPECT_LE(withStuds, one + 2);
  addStuds(40);
  // Going from 10 studs to 50 must not add a single draw.
  EXPECT_EQ(outlineDraws(), withStuds);
}

}  // namespace
}  // namespace rw
