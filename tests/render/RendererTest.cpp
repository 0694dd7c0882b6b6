// Headless GL rendering: pictures are read back and checked where the camera projects things.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSim.h"
#include "tests/render/GLFixture.h"

namespace rw {
namespace {

// Draws a red box and a blue sphere on a green plane, reads the picture back and checks at four
// quality levels that each colour appears where the camera projects its object. Fill must come
// before Draw and Project, because it stores the camera view and the draw list both rely on. The
// queue holds raw pointers to this object's own meshes and materials, so a Scene has to stay alive
// and in place while its queue is in use.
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
    // Matches the 270 by 480 picture that Project assumes; the two must change together.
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
    r.Render(queue, vp, vp.width, vp.height);
    Image img;
    r.ReadPixels(vp, img);
    return img;
  }

  // Viewport y grows upwards while picture rows grow downwards, hence the flip: v.y = 0.75 lands
  // on row 120 of 480.
  glm::ivec2 Project(const glm::vec3& p) const {
    glm::vec3 v = WorldToViewportPoint(queue.camera, p);
    return {int(v.x * 270.0f), int((1.0f - v.y) * 480.0f)};
  }
};

class RendererTest : public ::testing::TestWithParam<QualityLevel> {
 protected:
  void SetUp() override {
    // Skipping here keeps the test body from running, where Draw would dereference the missing
    // window.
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
  // Saved before the colour checks, so a failing run still leaves its picture to look at.
  ASSERT_TRUE(SavePNG(
      img, test::OutputPath(std::string("render_") + QualityName(GetParam()) + ".png"), error))
      << error;

  glm::ivec2 box = s.Project({-1.5f, 0.5f, 0});
  glm::ivec2 ball = s.Project({1.5f, 0.5f, 0});
  glm::vec3 boxColor = test::MeanColor(img, box.x, box.y);
  glm::vec3 ballColor = test::MeanColor(img, ball.x, ball.y);
  // The base colours differ by 0.6 between these channels, so a margin of 0.2 leaves room for
  // shading.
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
