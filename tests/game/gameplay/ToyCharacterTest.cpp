// The running toy: the temporary speed effect's arithmetic and clock, the price label, and which
// track contacts end the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Trace.h"
#include "engine/physics/BoxCollider.h"
#include "engine/services/SaveStore.h"
#include "engine/ui/Slider.h"
#include "game/gameplay/LevelController.h"
#include "game/gameplay/LevelProgress.h"
#include "game/gameplay/ToyCharacter.h"
#include "tests/game/gameplay/GameplayFixture.h"

namespace rw::game::test {
namespace {

// Drives a ToyCharacter through its setters and its trigger callback, lets scene time pass with
// Run, and checks speed, position, label and progress bar. The speed and movement tests call
// SetInfo first where they need a base speed, and the toy moves only between StartGame and
// GameOver. The contact tests build on the same set-up, adding a LevelController and a trace
// listener, so the end of a run is judged by the events it emits and not by the character's state.
class ToyCharacterTest : public GameplayFixture {
 protected:
  void SetUp() override {
    GameplayFixture::SetUp();
    SceneObject* o = scene.CreateObject("Player");
    character = o->AddComponent<ToyCharacter>();
  }
  ToyCharacter* character = nullptr;
};

// The expected values follow two rules: the duration is the larger of the running one and the
// entered length, and the clock goes back by the entered length but not below 0. With 3 running, 2
// elapsed and 0.5 entered, the duration stays 3 and the clock reads 1.5. A negative entry counts
// by its absolute value.
TEST_F(ToyCharacterTest, EnteringASpeedEffectKeepsTheLongerDurationAndWindsTheClockBack) {
  struct Case {
    const char* name;
    float running;  // duration of the effect already running (0: none)
    float elapsed;  // how far into it
    float entered;
    float duration;
    float timer;
  };
  const Case cases[] = {
      {"shorter one mid-effect", 3, 1.5f, 2, 3, 0},
      {"longer one replaces", 3, 1, 5, 5, 0},
      {"short one winds back only its own length", 3, 2, 0.5f, 3, 1.5f},
      {"first effect", 0, 0, 2, 2, 0},
      {"negative counts by its length", 0, 0, -1, 1, 0},
      {"negative mid-effect winds back its length", 3, 2, -0.5f, 3, 1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Gives each row a new ToyCharacter, so no duration or clock carries over from the row before.
    SetUp();
    if (c.running > 0) {
      character->EnterChangeSpeedEffect(c.running);
      Run(c.elapsed);
    }
    character->EnterChangeSpeedEffect(c.entered);
    EXPECT_FLOAT_EQ(character->SpeedEffectDuration(), c.duration);
    EXPECT_NEAR(character->SpeedEffectTimer(), c.timer, 1e-4f);
  }
}

TEST_F(ToyCharacterTest, SpeedFallsBackToTheBaseWhenTheEffectRunsOut) {
  character->SetInfo(nullptr, 9, 25);
  // Differs from the base of 9, so the fall back to the base can be seen.
  character->SetMoveSpeedF(12);
  character->EnterChangeSpeedEffect(3);
  Run(1.5);
  character->EnterChangeSpeedEffect(2);  // duration stays 3, the clock goes back to 0
  Run(2.9);
  EXPECT_FLOAT_EQ(character->MoveSpeedF(), 12);
  // Takes the clock from 2.9 to 3.1, past the duration of 3. Duration and clock must both return
  // to 0, or the next effect would be measured against leftovers.
  Run(0.2);
  EXPECT_FLOAT_EQ(character->MoveSpeedF(), 9);
  EXPECT_FLOAT_EQ(character->SpeedEffectDuration(), 0);
  EXPECT_FLOAT_EQ(character->SpeedEffectTimer(), 0);
}

TEST_F(ToyCharacterTest, StandingStillUntilTheRunStartsAndForwardAtTheSpeedAfter) {
  character->SetInfo(nullptr, 9, 25);
  // A base speed alone must not move the toy.
  Run(1);
  EXPECT_EQ(character->GetTransform().Position(), glm::vec3(0.0f));
  character->StartGame();
  Run(1);
  EXPECT_NEAR(character->GetTransform().Position().z, 9.0f, 1e-3f);
  character->GameOver();
  Run(1);
  EXPECT_NEAR(character->GetTransform().Position().z, 9.0f, 1e-3f);
}

TEST_F(ToyCharacterTest, TheProgressBarFollowsTheToyFromItsStartToTheTape) {
  // Starting away from the origin proves that progress is measured from the toy's own start: 9 of
  // 18 units is 0.5, while measuring from the origin would give 19 / 28, about 0.68.
  character->GetTransform().SetPosition({0, 0, 10});
  SceneObject* tape = scene.CreateObject("Finish");
  tape->SetTag("Tape");
  tape->AddComponent<BoxCollider>()->isTrigger = true;
  tape->GetTransform().SetPosition({0, 0, 28});
  Slider* bar = scene.CreateObject("Bar")->AddComponent<Slider>();
  bar->value = 0.7f;  // whatever the screen was left showing
  LevelProgress* progress = scene.CreateObject("Progress")->AddComponent<LevelProgress>();
  progress->bar.Reset(bar);  // player and tape are found
  character->SetInfo(nullptr, 9, 25);
  Run(0.5);
  EXPECT_FLOAT_EQ(bar->Value(), 0.0f);
  character->StartGame();
  Run(1);  // 9 of the 18 units
  EXPECT_NEAR(bar->Value(), 0.5f, 0.01f);
  // By now the toy has covered 27 of 18 units, a ratio of 1.5, and the bar must stop at 1.
  Run(2);  // past the tape, which this test does not stop at
  EXPECT_FLOAT_EQ(bar->Value(), 1.0f);
}

TEST_F(ToyCharacterTest, PriceLabelShowsTheValueOnTheModelsPlate) {
  SceneObject* model = scene.CreateObject("Model", &character->GetTransform());
  SceneObject* plate = scene.CreateObject("Label Plate", &model->GetTransform());
  SceneObject* text = scene.CreateObject("Price", &plate->GetTransform());
  text->AddComponent<TextMesh>();
  // Hidden at first, so the check below proves that the character switches the plate on.
  plate->SetActive(false);
  Toy* toy = model->AddComponent<Toy>();
  character->SetInfo(toy, 9, 25);
  // From a thousand up the label shows thousands with one decimal, so 1550 reads 1.6K; -3 stays a
  // plain number.
  character->SetTotalPrice(1550);
  EXPECT_TRUE(plate->ActiveSelf());
  EXPECT_EQ(toy->priceTMP->Text(), "$ 1.6K");
  character->SetTotalPrice(-3);
  EXPECT_EQ(toy->priceTMP->Text(), "$ -3");
}

TEST_F(ToyCharacterTest, ThePricePlateWidensWithALongPriceAndNeverShrinksBelowItsSize) {
  SceneObject* model = scene.CreateObject("Model", &character->GetTransform());
  SceneObject* holder = scene.CreateObject("Label Plate", &model->GetTransform());
  // The child that gets widened; the text is its sibling, so scaling the plate does not stretch
  // the letters.
  SceneObject* plate = scene.CreateObject("Plate", &holder->GetTransform());
  plate->GetTransform().SetLocalScale({1.8f, 0.72f, 0.12f});
  TextMesh* label = scene.CreateObject("Price", &holder->GetTransform())->AddComponent<TextMesh>();
  label->SetFontSize(4.6f);
  Toy* toy = model->AddComponent<Toy>();
  character->SetInfo(toy, 9, 25);
  character->SetTotalPrice(25);
  EXPECT_FLOAT_EQ(plate->GetTransform().LocalScale().x, 1.8f) << "a short price keeps the plate";
  character->SetTotalPrice(93300);
  ASSERT_EQ(label->Text(), "$ 93.3K");
  // Without a font the measured width is 0 and the comparison below would pass without testing
  // anything.
  if (label->Size().x <= 0.0f) GTEST_SKIP() << "no font to measure with";
  EXPECT_GE(plate->GetTransform().LocalScale().x, label->Size().x) << "the text stays on it";
  EXPECT_FLOAT_EQ(plate->GetTransform().LocalScale().y, 0.72f);
  // Going back to a short price must restore 1.8, so the width has to come from the authored size
  // and not from the last widened one.
  character->SetTotalPrice(5);
  EXPECT_FLOAT_EQ(plate->GetTransform().LocalScale().x, 1.8f);
}

class ContactTest : public ToyCharacterTest {
 protected:
  void SetUp() override {
    ToyCharacterTest::SetUp();
    const auto dir = std::filesystem::temp_directory_path() / "rungway-gameplay-contacts";
    SaveStore::SetDirectory(dir);
    level = scene.CreateObject("LevelController")->AddComponent<LevelController>();
    // The table test calls SetUp again on the same object, so the lists still hold the previous
    // row's entries.
    events.clear();
    analytics.clear();
    // The callback captures this fixture, so it must be removed before the fixture is destroyed.
    listener = Trace::AddListener([this](std::string_view ev, const nlohmann::json& fields) {
      if (ev == "level_failed") events.push_back("failed: " + fields["reason"].get<std::string>());
      if (ev == "level_won") events.push_back("won");
      if (ev == "analytics") analytics.push_back(fields["status"]);
    });
  }
  void TearDown() override {
    // Removed before the base tears down, so nothing emitted from there on is recorded.
    Trace::RemoveListener(listener);
    ToyCharacterTest::TearDown();
  }
  // Makes a new object on each call, so two "Water" contacts are two separate volumes. The tests
  // pass the collider straight to OnTriggerEnter, so it is not marked as a trigger.
  Collider& Volume(const char* tag) {
    SceneObject* o = scene.CreateObject(tag);
    o->SetTag(tag);
    return *o->AddComponent<BoxCollider>();
  }
  LevelController* level = nullptr;
  int listener = 0;
  std::vector<std::string> events;
  std::vector<std::string> analytics;
};

// The first ending wins and later contacts add nothing. Water fails the level even before the run,
// while the tape counts only while isInGame is set.
TEST_F(ContactTest, TheRunEndsOnceWithOneAnalyticsEventAndTheTapeCountsOnlyDuringIt) {
  struct Case {
    const char* name;
    bool running;
    std::vector<const char*> contacts;  // "-" is a gate that leaves the value below zero
    std::vector<std::string> events;
    std::vector<std::string> analytics;
  };
  const std::string water = "failed: Slow Down!\nYou Don't Have a Ring!";
  const std::string lost = "failed: You Lost Your Toy...";
  const Case cases[] = {
      {"tape before the run", false, {"Tape"}, {}, {}},
      {"water before the run", false, {"Water"}, {water}, {"fail"}},
      {"tape during the run", true, {"Tape"}, {"won"}, {"complete"}},
      {"water after the win", true, {"Tape", "Water"}, {"won"}, {"complete"}},
      {"water twice", true, {"Water", "Water"}, {water}, {"fail"}},
      {"toy lost, then water, then tape", true, {"-", "Water", "Tape"}, {lost}, {"fail"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The framework has already run SetUp once. Without this call the old listener would stay
    // registered and its id would be lost, so each event would be recorded twice.
    TearDown();
    SetUp();
    level->isInGame = c.running;
    for (const char* contact : c.contacts) {
      if (std::string(contact) == "-") {
        // The negative value alone does not end the run here; the gate contact that follows does.
        character->SetTotalPrice(-1);
        character->OnTriggerEnter(Volume("Door"));
      } else {
        character->OnTriggerEnter(Volume(contact));
      }
    }
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(analytics, c.analytics);
  }
}

TEST_F(ContactTest, AGateLeavingTheValueBelowZeroLosesTheToyButZeroKeepsGoing) {
  character->SetTotalPrice(0);
  character->OnTriggerEnter(Volume("Door"));
  EXPECT_TRUE(events.empty());
  // Half a unit below zero is already a loss, so the value must not be cut to a whole number
  // before the check.
  character->SetTotalPrice(-0.5f);
  character->OnTriggerEnter(Volume("Door"));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], "failed: You Lost Your Toy...");
}

}  // namespace
}  // namespace rw::game::test
