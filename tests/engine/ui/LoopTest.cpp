// The interface inside the real frame loop: pointer input of a frame reaches the elements.
#include <gtest/gtest.h>

#include "engine/app/EngineLoop.h"
#include "engine/input/Input.h"
#include "tests/engine/ui/UITestScene.h"

namespace rw::test {
namespace {

// Runs a real EngineLoop over a scene with one canvas and one recording button. A first frame
// without input must log nothing; a press and release fed before the second frame must arrive
// within it, in order.
TEST(UIInTheFrameLoop, ATapFedToTheInputModuleIsDeliveredInThatFrame) {
  Time::Reset();
  Input::Reset();
  Events().clear();
  Camera::SetPixelSize(540, 960);
  Scene scene;
  {
    EngineLoop loop(scene, true);
    ASSERT_NE(loop.FindSystem<UISystem>(), nullptr) << "the interface registers with the loop";
    SceneObject* canvas = scene.CreateObject("Canvas", nullptr, true);
    canvas->AddComponent<Canvas>();
    SceneObject* button = scene.CreateObject("Button", &canvas->GetTransform(), true);
    button->AddComponent<UIImage>();
    button->AddComponent<PointerRecorder>();
    loop.RunFrame(1.0 / 60);
    EXPECT_TRUE(Events().empty()) << "no pointer input yet";

    // Both events wait for the same frame, so neither may swallow the other. (540, 960) is the
    // canvas centre in reference-screen units, and the small drift before release still counts as
    // a click.
    Input::FeedPointer(Input::PointerEvent::Down, 540, 960);
    Input::FeedPointer(Input::PointerEvent::Up, 545, 962);
    loop.RunFrame(1.0 / 60);
    EXPECT_EQ(Events(), (std::vector<std::string>{"Button.Enter", "Button.Down", "Button.Up",
                                                  "Button.Click"}));
  }
  Input::Reset();
}

}  // namespace
}  // namespace rw::test
