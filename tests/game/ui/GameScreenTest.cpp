// The authored game screen: its wiring, pressing buttons by name, and headless screenshots of
// the start, failure and success pages and of a pop tip stack.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/EngineLoop.h"
#include "engine/app/RunHooks.h"
#include "engine/content/Content.h"
#include "engine/content/SceneManager.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIText.h"
#include "game/gameplay/TipTexts.h"
#include "game/ui/UIButton.h"
#include "game/ui/UIGame.h"
#include "game/ui/UIPopTMP.h"
#include "game/ui/UIPopTipItem.h"
#include "tests/TestOutput.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace rw::game {
namespace {

namespace fs = std::filesystem;

Window* SharedWindow() {
  static std::unique_ptr<Window> window = [] {
    std::string error;
    auto w = Window::CreateHeadless(540, 960, error);
    if (!w) ADD_FAILURE() << "no headless GL context: " << error;
    return w;
  }();
  return window.get();
}

class GameScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ALSOFT_DRIVERS", "null", 0);
    Content::SetRoots({fs::path(RW_SOURCE_DIR) / "content", fs::path(RW_BINARY_DIR) / "content"});
    Time::Reset();
    TweenManager::Main().KillAll();
    SceneManager::Get().Reset();
    traceId_ = Trace::AddListener([this](std::string_view event, const nlohmann::json& fields) {
      if (event == "page") pages.push_back(fields);
    });
    loop = std::make_unique<EngineLoop>(scene, true);
    render = loop->FindSystem<RenderSystem>();
    loop->LoadInitialScene("scenes/fixtures/game_screen.json", 0);
    screen = UIGame::instance.Get();
  }
  void TearDown() override {
    if (render) render->UseWindow(nullptr);
    loop.reset();
    Trace::RemoveListener(traceId_);
    TweenManager::Main().KillAll();
    Content::SetRoots({});
  }

  void RunFor(double seconds) {
    const double end = Time::Now() + seconds;
    while (Time::Now() + 1e-6 < end) loop->RunFrame(1.0f / 60.0f);
  }
  // Draws the current frame into the shared window and writes it next to the test binary.
  bool Shot(const std::string& name, Image& img) {
    if (!render || !SharedWindow()) return false;
    render->UseWindow(SharedWindow());
    const bool ok = render->Capture(img);
    render->UseWindow(nullptr);  // the frames that follow need not be drawn
    std::string error;
    EXPECT_TRUE(ok && SavePNG(img, test::OutputPath(name), error)) << error;
    return ok;
  }
  static glm::vec3 Pixel(const Image& img, int x, int y) {
    const uint8_t* p = img.At(x, y);
    return glm::vec3(p[0], p[1], p[2]) / 255.0f;
  }
  // Counts the PointerDown events of one button.
  int* CountDowns(UIButton* b) {
    auto counter = std::make_shared<int>(0);
    counters_.push_back(counter);
    b->PointerDown.AddListener([counter] { ++*counter; });
    return counter.get();
  }
  bool SawPage(const char* name, bool state) const {
    const nlohmann::json want = {{"name", name}, {"state", state}};
    return std::find(pages.begin(), pages.end(), want) != pages.end();
  }

  Scene scene;
  std::unique_ptr<EngineLoop> loop;
  RenderSystem* render = nullptr;
  UIGame* screen = nullptr;
  std::vector<nlohmann::json> pages;

 private:
  int traceId_ = 0;
  std::vector<std::shared_ptr<int>> counters_;
};

TEST_F(GameScreenTest, TheTemplateWiresEveryFieldGameplayReads) {
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->pageFailed && screen->pageSucceeded && screen->failedReasonTMP);
  EXPECT_TRUE(screen->startBtn && screen->successPageRestartBtn && screen->failedPageRestartBtn &&
              screen->nextBtn);
  for (UIPopTip* tip : {screen->popTipGeneral.Get(), screen->popTipNotification.Get()}) {
    ASSERT_NE(tip, nullptr);
    EXPECT_GE(tip->stepInfos.size(), 3u);
    EXPECT_GT(tip->addTime, 0.0f);
    EXPECT_GT(tip->timeStep, 0.0f);
    EXPECT_TRUE(tip->popTipItemPrefab);
  }
  for (UIPage* page : {screen->pageMenu.Get(), screen->pageOptions.Get(), screen->pageLevels.Get(),
                       screen->pageShop.Get(), screen->pageGame.Get(), screen->pagePause.Get(),
                       screen->pageAdFailed.Get()}) {
    EXPECT_NE(page, nullptr);
  }
  // The toy's money canvas is found by name and carries the floating texts.
  SceneObject* toy = scene.Find("Toy");
  ASSERT_NE(toy, nullptr);
  Transform* canvas = toy->GetTransform().Find("MoneyChangeCanvas");
  ASSERT_NE(canvas, nullptr);
  EXPECT_NE(canvas->Owner().GetComponent<UIPopTMP>(), nullptr);
}

TEST_F(GameScreenTest, PressingStartByNameSendsPointerDownAndSwapsThePages) {
  ASSERT_NE(screen, nullptr);
  int* starts = CountDowns(screen->startBtn.Get());
  int* nexts = CountDowns(screen->nextBtn.Get());
  RunFor(0.2);
  ASSERT_TRUE(RunHooks::pressButton);
  EXPECT_TRUE(RunHooks::pressButton("startBtn"));
  EXPECT_EQ(*starts, 1);
  // The success page is not shown, so its buttons cannot be pressed; unknown names are refused.
  EXPECT_FALSE(RunHooks::pressButton("nextBtn"));
  EXPECT_FALSE(RunHooks::pressButton("menuBtn"));
  EXPECT_EQ(*nexts, 0);
  RunFor(0.6);
  EXPECT_FALSE(screen->pageMenu->Owner().ActiveSelf());  // faded out and switched off
  EXPECT_TRUE(screen->pageGame->State());
  // Both steps land on the next frame, in the order the pages were created.
  EXPECT_EQ(pages.size(), 2u);
  EXPECT_TRUE(SawPage("PageMenu", false));
  EXPECT_TRUE(SawPage("PageGame", true));
  // The faded-out start page no longer takes presses.
  EXPECT_FALSE(RunHooks::pressButton("startBtn"));
  EXPECT_EQ(*starts, 1);
}

TEST_F(GameScreenTest, WorldToCanvasIsRelativeToTheCanvasCentre) {
  ASSERT_NE(screen, nullptr);
  RunFor(0.05);
  const Camera* cam = Camera::Main();
  ASSERT_NE(cam, nullptr);
  const Transform& t = cam->GetTransform();
  const glm::vec2 centre = screen->WorldToCanvas(t.Position() + t.Forward() * 10.0f);
  EXPECT_NEAR(centre.x, 0.0f, 0.5f);
  EXPECT_NEAR(centre.y, 0.0f, 0.5f);
  const glm::vec2 upRight =
      screen->WorldToCanvas(t.Position() + t.Forward() * 10.0f + t.Right() * 2.0f + t.Up() * 2.0f);
  EXPECT_GT(upRight.x, 50.0f);
  EXPECT_GT(upRight.y, 50.0f);
}

TEST_F(GameScreenTest, FailurePageShowsTheReasonOnTwoLines) {
  ASSERT_NE(screen, nullptr);
  int* restarts = CountDowns(screen->failedPageRestartBtn.Get());
  RunFor(0.1);
  ASSERT_TRUE(RunHooks::pressButton("startBtn"));
  RunFor(0.5);
  // What the level flow does on a failure.
  screen->failedReasonTMP->SetText("Slow Down!\nYou Don't Have a Ring!");
  screen->pageFailed->SetState(true);
  EXPECT_TRUE(screen->pageFailed->Owner().ActiveSelf());
  RunFor(2.3);  // the page waits while the lost run plays out, then slides in
  EXPECT_TRUE(SawPage("PageFailed", true));

  UIText* reason = screen->failedReasonTMP.Get();
  const RectTransform* rect = reason->Owner().GetRectTransform();
  const TextLayoutResult* layout = reason->Layout(rect->sizeDelta);
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->lineCount, 2);

  Image img;
  if (!Shot("game_screen_failed.png", img)) GTEST_SKIP() << "no GL context";
  // The panel (warm white) fills the middle; the dim veil darkens the top corner.
  EXPECT_GT(Pixel(img, 80, 300).r, 0.9f);
  EXPECT_LT(Pixel(img, 10, 10).g, 0.7f);
  EXPECT_TRUE(RunHooks::pressButton("failedPageRestartBtn"));
  EXPECT_EQ(*restarts, 1);
}

TEST_F(GameScreenTest, StartAndSuccessPagesTakeTheirPresses) {
  ASSERT_NE(screen, nullptr);
  int* retries = CountDowns(screen->successPageRestartBtn.Get());
  int* nexts = CountDowns(screen->nextBtn.Get());
  RunFor(0.5);
  Image img;
  const bool drawn = Shot("game_screen_start.png", img);
  ASSERT_TRUE(RunHooks::pressButton("startBtn"));
  RunFor(0.5);
  // What the victory sequence does at its end.
  screen->pageSucceeded->SetState(true);
  RunFor(1.0);
  if (drawn) Shot("game_screen_success.png", img);
  EXPECT_TRUE(RunHooks::pressButton("nextBtn"));
  EXPECT_TRUE(RunHooks::pressButton("successPageRestartBtn"));
  EXPECT_EQ(*nexts, 1);
  EXPECT_EQ(*retries, 1);
  EXPECT_FALSE(RunHooks::pressButton("failedPageRestartBtn"));  // that page is not shown
}

TEST_F(GameScreenTest, PopTipsShowOneAtATimeInEachQueue) {
  ASSERT_NE(screen, nullptr);
  RunFor(0.1);
  ASSERT_TRUE(RunHooks::pressButton("startBtn"));
  UIPopTip* general = screen->popTipGeneral.Get();
  // The texts and sizes gameplay sends.
  general->AddCustomText("SIZE UP!!!", Color32{255, 255, 255, 255}, 150);
  general->AddCustomText("SPEED UP!!!", Color32{255, 255, 255, 255}, 150);
  general->AddCustomText("SPEED RECOVERY!!", Color32{255, 255, 255, 255}, 120);
  screen->popTipNotification->AddCustomText("EVOLUTION!!!", Color32{255, 210, 63, 255}, 150);
  screen->popTipNotification->AddCustomText("DEGENERATE...", Color32{255, 90, 80, 255}, 150);
  RunFor(0.9);
  SceneObject* toy = scene.Find("Toy");
  toy->GetTransform()
      .Find("MoneyChangeCanvas")
      ->Owner()
      .GetComponent<UIPopTMP>()
      ->AddChangeMoneyTMP("+$25", Color32{60, 203, 127, 255});
  RunFor(0.1);  // the money text is mid-swell in the picture
  // At most two banners over the road: the newest of each queue; the one it replaced is gone.
  for (UIPopTip* tips : {general, screen->popTipNotification.Get()}) {
    ASSERT_EQ(tips->ActiveItems().size(), 1u);
    EXPECT_EQ(tips->ActiveItems().front()->step, 1);
  }

  Image img;
  if (!Shot("game_screen_pop_tips.png", img)) GTEST_SKIP() << "no GL context";
}

// Every text a tip can carry: the game's own tips at their sizes, and every text of every
// language table at the largest of those sizes.
std::vector<TipTexts::Tip> EveryTipText(std::vector<std::string>& keep) {
  std::vector<TipTexts::Tip> tips(std::begin(TipTexts::kAll), std::end(TipTexts::kAll));
  float largest = 0.0f;
  for (const auto& t : tips) largest = std::max(largest, t.size);
  for (const auto& entry : fs::directory_iterator(fs::path(RW_SOURCE_DIR) / "content" / "loc")) {
    std::ifstream in(entry.path());
    const nlohmann::json table = nlohmann::json::parse(in);
    for (const auto& [key, value] : table.items())
      if (value.is_string()) keep.push_back(value.get<std::string>());
  }
  for (const std::string& text : keep) tips.push_back({text.c_str(), largest});
  return tips;
}

TEST_F(GameScreenTest, EveryTipTextFitsItsRibbonAndTheRibbonTheScreen) {
  ASSERT_NE(screen, nullptr);
  std::vector<std::string> keep;
  keep.reserve(4096);
  const std::vector<TipTexts::Tip> tips = EveryTipText(keep);
  ASSERT_GT(tips.size(), std::size(TipTexts::kAll));
  for (UIPopTip* queue : {screen->popTipGeneral.Get(), screen->popTipNotification.Get()}) {
    float widest = 0.0f;
    for (const auto& step : queue->stepInfos) widest = std::max(widest, step.scale);
    for (const TipTexts::Tip& tip : tips) {
      SCOPED_TRACE(queue->Owner().Name() + ": \"" + tip.text + "\" at " + std::to_string(tip.size));
      queue->AddCustomText(tip.text, Color32{255, 255, 255, 255}, tip.size);
      RunFor(queue->addTime + 0.05);
      ASSERT_FALSE(queue->ActiveItems().empty());
      UIPopTipItem* item = queue->ActiveItems().back().Get();
      ASSERT_EQ(item->text->Text(), tip.text);
      RectTransform* own = item->Owner().GetRectTransform();
      const Transform* ribbonT = item->GetTransform().Find("Ribbon");
      ASSERT_NE(ribbonT, nullptr);
      // In the tip's own units, its rectangle centred on the origin.
      const Rect tipRect{-own->sizeDelta * 0.5f, own->sizeDelta};
      const Rect ribbon = static_cast<const RectTransform&>(*ribbonT).ComputeRect(tipRect);
      const Rect labelRect =
          static_cast<const RectTransform&>(item->text->GetTransform()).ComputeRect(tipRect);
      const TextLayoutResult* layout = item->text->Layout(labelRect.size);
      ASSERT_NE(layout, nullptr);
      ASSERT_FALSE(layout->quads.empty());
      const glm::vec2 topLeft(labelRect.min.x, labelRect.Max().y);
      for (const GlyphQuad& g : layout->quads) {
        const glm::vec2 lo(topLeft.x + g.position.x, topLeft.y - g.position.y - g.size.y);
        const glm::vec2 hi(topLeft.x + g.position.x + g.size.x, topLeft.y - g.position.y);
        EXPECT_TRUE(ribbon.Contains(lo) && ribbon.Contains(hi))
            << "glyph (" << lo.x << ", " << lo.y << ")-(" << hi.x << ", " << hi.y
            << ") outside the ribbon (" << ribbon.min.x << ", " << ribbon.min.y << ")-("
            << ribbon.Max().x << ", " << ribbon.Max().y << ")";
      }
      // At its largest step the whole ribbon stays on a 1080-unit-wide screen.
      EXPECT_LE(ribbon.size.x * widest, 1080.0f);
    }
  }
}

}  // namespace
}  // namespace rw::game
