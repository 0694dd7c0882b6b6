// UIPopTMP: one text per addTime, the swell-rise-shrink-fade timings and the reuse of texts.
#include <algorithm>
#include <cmath>

#include "engine/core/RectTransform.h"
#include "engine/ui/UIText.h"
#include "game/ui/UIPopTMP.h"
#include "tests/game/ui/ScreenFixture.h"

namespace rw::game {
namespace {

constexpr float kDt = 1.0f / 64.0f;

class PopTMPTest : public test::ScreenTest {
 protected:
  PopTMPTest() {
    SceneObject* canvas =
        Build({{"name", "MoneyChangeCanvas"},
               {"rect", true},
               {"components",
                {{{"type", "Canvas"}, {"renderMode", "WorldSpace"}}, {{"type", "UIPopTMP"}}}}});
    pop = canvas->GetComponent<UIPopTMP>();
    pop->addMoneyTMPPrefab = MakeTemplate(
        {{"name", "MoneyText"}, {"rect", true}, {"components", {{{"type", "UIText"}}}}});
  }
  static Color32 Green(unsigned char a = 255) { return Color32{40, 200, 80, a}; }
  UIText* Shown(size_t i) {
    return i < pop->ActiveItems().size() ? pop->ActiveItems()[i].Get() : nullptr;
  }
  UIPopTMP* pop = nullptr;
};

TEST_F(PopTMPTest, TextsQueuedTogetherAppearOneAddTimeApartOnOnePooledObject) {
  for (int i = 0; i < 5; ++i) pop->AddChangeMoneyTMP("+$" + std::to_string(i + 1), Green());
  EXPECT_EQ(pop->GetTransform().ChildCount(), 0);  // nothing shows during the call
  Frames(1, kDt);
  ASSERT_EQ(EventsNamed("money_text").size(), 1u);  // the first ever shows on the next frame
  RunUntil(2.0, kDt);

  const auto shown = EventsNamed("money_text");
  ASSERT_EQ(shown.size(), 5u);
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i].fields["text"], "+$" + std::to_string(i + 1));
    if (i == 0) continue;
    const double gap = shown[i].time - shown[i - 1].time;
    EXPECT_GE(gap, 0.3 - 1e-6);
    EXPECT_LE(gap, 0.3 + kDt + 1e-6);
  }
  // Each text is back in the pool (0.27 s) before the next is due (0.3 s).
  EXPECT_EQ(pop->GetTransform().ChildCount(), 1);
  EXPECT_TRUE(pop->ActiveItems().empty());
  ASSERT_EQ(pop->IdleItems().size(), 1u);
  EXPECT_FALSE(pop->IdleItems().front()->Owner().ActiveSelf());
}

TEST_F(PopTMPTest, SequenceSwellsRisesThenShrinksAndFades) {
  pop->AddChangeMoneyTMP("+$10", Green());
  Frames(1, kDt);
  UIText* text = Shown(0);
  ASSERT_NE(text, nullptr);
  const double start = EventsNamed("money_text").at(0).time;
  auto& rect = *text->Owner().GetRectTransform();

  // The look at sequence time u with stayTime 0.3: for 0.12 s a quartic swell to 1.2 and a
  // linear rise to 0.25; from 0.12 s a 0.12 s linear shrink to 0.8 and a 0.15 s linear fade.
  struct Look {
    float scale, y, alpha;
  };
  auto expected = [](double u) {
    const float a = static_cast<float>(std::min(u / 0.12, 1.0));
    if (u <= 0.12) return Look{1.0f + 0.2f * (1.0f - std::pow(1.0f - a, 4.0f)), 0.25f * a, 1.0f};
    const float shrink = static_cast<float>(std::min((u - 0.12) / 0.12, 1.0));
    const float fade = static_cast<float>(std::min((u - 0.12) / 0.15, 1.0));
    return Look{1.2f - 0.4f * shrink, 0.25f, 1.0f - fade};
  };
  for (double t : {0.03, 0.06, 0.1, 0.15, 0.2, 0.24, 0.26}) {
    SCOPED_TRACE(t);
    RunUntil(start + t, kDt);
    // The sequence took its first step in the frame the text appeared.
    const Look look = expected(Time::Now() - start + kDt);
    EXPECT_NEAR(text->GetTransform().LocalScale().x, look.scale, 1e-3f);
    EXPECT_NEAR(text->GetTransform().LocalScale().z, look.scale, 1e-3f);
    EXPECT_NEAR(rect.anchoredPosition.y, look.y, 1e-3f);
    EXPECT_NEAR(text->Alpha(), look.alpha, 1e-3f);
  }
  RunUntil(start + 0.27 + 2 * kDt, kDt);
  EXPECT_FALSE(text->Owner().ActiveSelf());
  EXPECT_FLOAT_EQ(text->Alpha(), 0.0f);
  EXPECT_TRUE(pop->ActiveItems().empty());
}

TEST_F(PopTMPTest, ReusedTextStartsFreshAndLateMessagesWaitAFullAddTime) {
  pop->fadeEndValue = 0.5f;  // has no effect: texts always fade out completely
  pop->AddChangeMoneyTMP("+$1", Green());
  RunUntil(1.0, kDt);
  ASSERT_EQ(pop->IdleItems().size(), 1u);
  UIText* text = pop->IdleItems().front().Get();
  EXPECT_FLOAT_EQ(text->Alpha(), 0.0f);

  // Whatever state the pooled text was left in, the next use starts from the reset look.
  text->GetTransform().SetLocalScale({3, 3, 3});
  text->Owner().GetRectTransform()->anchoredPosition = {7, 5};
  struct Seen {
    float alpha = -1;
    glm::vec3 scale{0};
    glm::vec2 pos{-1};
    Color color;
    bool active = false;
  } seen;
  const int id = Trace::AddListener([&](std::string_view event, const nlohmann::json&) {
    if (event != "money_text") return;
    seen = {text->Alpha(), text->GetTransform().LocalScale(),
            text->Owner().GetRectTransform()->anchoredPosition, text->GetColor(),
            text->Owner().ActiveSelf()};
  });
  const double queuedAt = Time::Now();
  pop->AddChangeMoneyTMP("-$2", Color32{220, 40, 40, 0}, 0.8f);  // its alpha channel is ignored
  RunUntil(queuedAt + 0.2, kDt);
  EXPECT_EQ(EventsNamed("money_text").size(), 1u);  // not at once after the quiet period
  RunUntil(queuedAt + 0.3 + kDt, kDt);
  Trace::RemoveListener(id);

  ASSERT_EQ(EventsNamed("money_text").size(), 2u);
  EXPECT_LE(EventsNamed("money_text")[1].time - queuedAt, 0.3 + kDt + 1e-6);
  EXPECT_EQ(Shown(0), text);
  EXPECT_TRUE(seen.active);
  EXPECT_FLOAT_EQ(seen.alpha, 1.0f);
  EXPECT_EQ(seen.scale, glm::vec3(1.0f));
  EXPECT_EQ(seen.pos, glm::vec2(0.0f));
  EXPECT_NEAR(seen.color.r, 220 / 255.0f, 1e-5f);
  EXPECT_FLOAT_EQ(text->FontSize(), 0.8f);
  EXPECT_EQ(text->Text(), "-$2");
  EXPECT_EQ(pop->GetTransform().ChildCount(), 1);
}

}  // namespace
}  // namespace rw::game
