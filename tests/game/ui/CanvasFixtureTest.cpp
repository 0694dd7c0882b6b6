// The fixture canvas drawn headless: buttons, a slider at 0.6, wrapped rich text, half alpha.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/content/Content.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/EventBus.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UIText.h"
#include "tests/TestOutput.h"

namespace rw::game {
namespace {

namespace fs = std::filesystem;

glm::vec3 Pixel(const Image& img, int x, int y) {
  const uint8_t* p = img.At(x, y);
  return glm::vec3(p[0], p[1], p[2]) / 255.0f;
}

glm::vec3 Hex(unsigned rgb) {
  return glm::vec3((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255) / 255.0f;
}

void ExpectColour(const Image& img, int x, int y, glm::vec3 want, const char* what) {
  const glm::vec3 got = Pixel(img, x, y);
  EXPECT_LT(glm::length(got - want), 0.06f)
      << what << " at (" << x << ", " << y << "): got " << got.r << " " << got.g << " " << got.b;
}

TEST(CanvasFixture, DrawsOverTheSceneAndTakesPresses) {
  Content::SetRoots({fs::path(RW_SOURCE_DIR) / "content"});
  Time::Reset();
  EventBus::Clear();
  Scene scene;
  Scene::SetCurrent(&scene);
  {
    RenderSystem render;
    UISystem ui;
    std::string error;
    if (!render.OpenHeadless(540, 960, error)) GTEST_SKIP() << "no headless GL: " << error;
    LoadSceneObjects("scenes/fixtures/canvas.json", scene);
    Time::BeginFrame(1.0f / 60);
    scene.RunStart();
    ui.Cameras();

    Image img;
    ASSERT_TRUE(render.Capture(img));
    ASSERT_EQ(img.width, 540);
    const std::string png = test::OutputPath("ui_canvas_fixture.png");
    ASSERT_TRUE(SavePNG(img, png, error)) << error;

    // The slider's track runs from x 70 to 470 at y 605; 0.6 of it is filled.
    ExpectColour(img, 200, 605, Hex(0x3CCB7F), "slider fill");
    ExpectColour(img, 400, 605, Hex(0xD9DEE8), "slider track beyond the value");
    // Half-alpha coral over the blue backdrop shows half of each.
    ExpectColour(img, 400, 285, (glm::vec3(1.0f, 0.44f, 0.38f) + Hex(0x3D5A98)) * 0.5f,
                 "half-alpha image");
    ExpectColour(img, 155, 800, Hex(0xFF9F1C), "start button");

    // The message wraps its first line and its second line is 60% size.
    auto* message = scene.Find("Canvas/Message")->GetComponent<UIText>();
    ASSERT_NE(message, nullptr);
    if (message->GetFont()) {
      EXPECT_GE(message->Layout({820, 380})->lineCount, 3);
    }

    int presses = 0;
    EventBus::Subscription sub("fixture_start", [&](const std::string&) { ++presses; });
    EXPECT_TRUE(ui.Events().PressAt(*scene.Find("Canvas/Start Button")->GetRectTransform()));
    EXPECT_EQ(presses, 1);
  }
  scene.Clear();
  Scene::SetCurrent(nullptr);
  Content::SetRoots({});
  EventBus::Clear();
}

}  // namespace
}  // namespace rw::game
