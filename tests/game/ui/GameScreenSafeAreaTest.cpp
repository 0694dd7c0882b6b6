// The authored game screen on a simulated iPhoneX: the top bar inset from the notch, the level
// read from the scene's name, the money counter wired by method name; writes a screenshot.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/app/EngineLoop.h"
#include "engine/content/Content.h"
#include "engine/content/Methods.h"
#include "engine/content/SceneManager.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIText.h"
#include "game/ui/UICounter.h"
#include "game/ui/UIGame.h"
#include "game/ui/UISafeArea.h"
#include "tests/TestOutput.h"

namespace rw::game {
namespace {

namespace fs = std::filesystem;

// Runs the engine loop on a scene file written to a temporary folder and checks that the game
// screen's top bar follows the safe area. SetUp chooses the simulated device first, then creates
// the loop and loads the scene. The test opens a 450 x 975 headless picture, runs frames, compares
// anchors and rectangles, and reads pixels from a capture. It then turns the simulation off and
// measures how far the bar moves.
class GameScreenSafeAreaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir / "scenes");
    std::ofstream(dir / "resources.json") << R"({"SYS Audio Manager": "audio/audio_manager.json"})";
    std::ofstream(dir / "scenes" / "hud_level.json") << R"({"name": "Level 3", "objects": [
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 5, -9], "rotation": [22, 0, 0],
       "components": [{"type": "Camera", "fieldOfView": 55}]},
      {"name": "Sun", "rotation": [45, 30, 0], "components": [{"type": "Light", "intensity": 1.0}]},
      {"name": "Track", "position": [0, 0, 12], "scale": [1.2, 1, 4],
       "components": [{"type": "MeshRenderer", "mesh": "Plane", "materials": [{"name": "Track", "color": "#F4E1C1"}]}]},
      {"template": "templates/ui/GameScreen.json", "name": "Game Screen"}]})";
    Content::SetRoots(
        {dir, fs::path(RW_SOURCE_DIR) / "content", fs::path(RW_BINARY_DIR) / "content"});
    Time::Reset();
    TweenManager::Main().KillAll();
    SceneManager::Get().Reset();
    ASSERT_TRUE(UISafeArea::SetSimulatedDevice("iPhoneX"));
    loop = std::make_unique<EngineLoop>(scene, true);
    render = loop->FindSystem<RenderSystem>();
    loop->LoadInitialScene("scenes/hud_level.json", -1);
  }
  // The loop goes first, while the scene it was built on and the content roots are still in place.
  // The device, tweens, roots and pixel size outlive the fixture, so they are put back for the
  // tests that follow. Passing an error code keeps a failed delete from throwing.
  void TearDown() override {
    loop.reset();
    UISafeArea::SetSimulatedDevice("None");
    TweenManager::Main().KillAll();
    Content::SetRoots({});
    Content::ClearCache();
    Camera::SetPixelSize(540, 960);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  template <class T>
  T* At(const char* path) {
    SceneObject* o = scene.Find(path);
    return o ? o->GetComponent<T>() : nullptr;
  }

  fs::path dir = fs::temp_directory_path() / ("rw_hud_screen_" + std::to_string(::getpid()));
  Scene scene;
  std::unique_ptr<EngineLoop> loop;
  // Borrowed from the loop, so it must not be used once the loop is reset.
  RenderSystem* render = nullptr;
};

TEST_F(GameScreenSafeAreaTest, TopBarSitsBelowTheSimulatedNotch) {
  ASSERT_NE(render, nullptr) << "the render module registers its system";
  std::string error;
  // 450 x 975 has the iPhoneX's aspect (1125 x 2436).
  if (!render->OpenHeadless(450, 975, error)) GTEST_SKIP() << "no headless GL: " << error;
  for (int i = 0; i < 30; ++i) loop->RunFrame(1.0f / 60.0f);

  auto* safe = At<UISafeArea>("Game Screen/AreaAdapter");
  ASSERT_NE(safe, nullptr);
  EXPECT_EQ(safe->LastScreenSize, glm::ivec2(450, 975)) << "followed the picture once it opened";
  // Of 2436 rows, 0.04187192 is 102 at the bottom and 0.9039409 is a safe height of 2202, which
  // leaves 132 rows for the notch at the top.
  EXPECT_NEAR(safe->Panel->anchorMin.y, 0.04187192f, 1e-6f);
  EXPECT_NEAR(safe->Panel->anchorMax.y, 0.04187192f + 0.9039409f, 1e-6f);
  EXPECT_EQ(safe->Panel->anchorMin.x, 0.0f);
  EXPECT_EQ(safe->Panel->anchorMax.x, 1.0f);

  auto* canvas = At<Canvas>("Game Screen");
  auto* level = At<UIText>("Game Screen/AreaAdapter/TopBar/LevelCounter/Text");
  ASSERT_NE(level, nullptr);
  // The number counts the player's completed levels, not the scene: a fresh record shows 1.
  EXPECT_EQ(level->Text(), "LEVEL 1");
  const Rect bar =
      scene.Find("Game Screen/AreaAdapter/TopBar/LevelCounter")->GetRectTransform()->worldRect;
  // The top edge of the safe panel in canvas units, with y upwards: about 0.9458 of the canvas
  // height.
  const float safeTop = canvas->Size().y * (0.04187192f + 0.9039409f);
  EXPECT_LE(bar.Max().y, safeTop + 0.01f) << "below the notch";
  EXPECT_GT(bar.Max().y, safeTop - 60.0f) << "and close under it";

  auto* money = At<UICounter>("Game Screen/AreaAdapter/TopBar/MoneyCounter");
  ASSERT_NE(money, nullptr);
  Methods m;
  // Fills a table of methods by name, so AddCount is reached through its name, as scene wiring
  // does, and not by a direct call.
  money->ReflectMethods(m);
  (*m.Find("AddCount"))(1250);
  // The label must show the full sum, with its thousands separator, before another frame runs.
  EXPECT_EQ(money->text->Text(), "1,250");
  for (int i = 0; i < 30; ++i) loop->RunFrame(1.0f / 60.0f);

  Image img;
  ASSERT_TRUE(render->Capture(img));
  const std::string png = test::OutputPath("hud_game_screen_iphonex.png");
  ASSERT_TRUE(SavePNG(img, png, error)) << error;
  // The notch band (the top 132 of 2436) holds no part of the pill: the row through the pill's
  // middle has its colour, the row inside the notch band does not.
  const glm::vec2 mid = canvas->CanvasToPicture(bar.Center());
  // Three percent down from the top is about row 73 of 2436, well inside the 132-row band, and at
  // the same x as the pill's middle so that just the height differs.
  const glm::vec2 notch =
      canvas->CanvasToPicture({bar.Center().x, canvas->Size().y * (1.0f - 0.03f)});
  auto px = [&](glm::vec2 p) {
    const uint8_t* c = img.At(int(p.x), int(p.y));
    return glm::ivec3(c[0], c[1], c[2]);
  };
  EXPECT_NE(px(mid), px(notch)) << "pill at y " << mid.y << ", notch band at y " << notch.y;

  // Leaving the simulation, the panel follows on the next frame: the whole picture is safe.
  UISafeArea::SetSimulatedDevice("None");
  loop->RunFrame(1.0f / 60.0f);
  EXPECT_EQ(safe->Panel->anchorMin, glm::vec2(0.0f));
  EXPECT_EQ(safe->Panel->anchorMax, glm::vec2(1.0f));
  const Rect plain =
      scene.Find("Game Screen/AreaAdapter/TopBar/LevelCounter")->GetRectTransform()->worldRect;
  // The panel's top rises from about 0.9458 of the canvas height to 1, and the bar must rise by
  // the same 0.0542, keeping its distance from that edge.
  EXPECT_NEAR(plain.Max().y - bar.Max().y, canvas->Size().y * (1.0f - 0.04187192f - 0.9039409f),
              0.05f);
  ASSERT_TRUE(render->Capture(img));
  ASSERT_TRUE(SavePNG(img, test::OutputPath("hud_game_screen_plain.png"), error)) << error;
}

}  // namespace
}  // namespace rw::game
