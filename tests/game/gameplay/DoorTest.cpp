// Gates: their labels, what each type does to the toy's value, speed and size, random gates,
// the pop that removes a used gate, and the slide and pulse that cut each other off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/services/EventBus.h"
#include "game/gameplay/Door.h"
#include "game/gameplay/FailureEffects.h"
#include "game/gameplay/Item.h"
#include "game/gameplay/ItemCollector.h"
#include "tests/game/gameplay/LadderFixture.h"

namespace rw::game::test {
namespace {

// Exercises the gate on a scene built from the authored templates. Each gate is a fresh copy of
// the template whose fields a test may set before its first frame, and most tests then apply it by
// calling TriggerDoorEffect on the character directly, without a physical contact. After that they
// advance fixed frames and read back the character's value, speed or scale, the level's rung, and
// the trace events and pop-up texts. Table-driven tests that change the character call TearDown,
// SetUp and Load for each case, so that no effect carries over from the one before.
class DoorTest : public LadderFixture {
 protected:
  // A copy of the authored gate; `setup` runs before its first frame writes the label.
  template <class F>
  Door* Gate(F setup) {
    SceneObject* o = Instantiate(*Content::LoadTemplate("templates/gate.json"), nullptr, scene);
    Door* d = o->GetComponent<Door>();
    setup(*d);
    loop->RunFrame(1.0 / 60.0);
    return d;
  }
  Door* Gate() {
    return Gate([](Door&) {});
  }
  std::string Label(Door* d) { return d->priceTMP ? d->priceTMP->Text() : "<none>"; }
};

// The sign picks the symbol and the number is printed without it, so -30 gives "- $30" and a
// factor of -3 gives "÷3". Zero falls on the negative side, for money as for speed.
TEST_F(DoorTest, LabelsSpellEachTypeAsTheGateShowsIt) {
  struct Case {
    DoorType type;
    float value;
    const char* label;
  };
  const Case cases[] = {
      {DoorType::ChangeMoney, 50, "+ $50"},
      {DoorType::ChangeMoney, -30, "- $30"},
      {DoorType::ChangeMoney, 0, "- $0"},
      {DoorType::ChangeMoney, 1500, "+ $1.5K"},
      {DoorType::MultiplyMoney, 2, " $×2"},
      {DoorType::MultiplyMoney, -3, " $÷3"},
      {DoorType::MultiplyMoney, 0.5f, " $×0.5"},
      {DoorType::ChangeSpeed, 0.2f, "SPEED\n↑0.2"},
      {DoorType::ChangeSpeed, -0.5f, "SPEED\n↓0.5"},
      {DoorType::ChangeSpeed, 0, "SPEED\n↓0"},
      {DoorType::ChangeScale, 0.1f, "SIZE\n↑0.1"},
      {DoorType::ChangeScale, -0.25f, "SIZE\n↓0.25"},
      {DoorType::Random, 7, "???"},
  };
  Load();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Door* d = Gate([&](Door& g) {
      g.doorType = c.type;
      // All four amounts get the same value, so the label can differ between cases only through
      // doorType and the number itself.
      g.addMoney = g.multiplyMoney = g.speedMultiple = g.scaleMultiple = c.value;
    });
    EXPECT_EQ(Label(d), c.label);
  }
}

// A positive factor above 1 multiplies and one below -1 divides by its length: 20 with -4 becomes
// 20 / 4 = 5, shown as "-$15". The tested factors 0.5 and -1 leave the 20 alone and show no
// pop-up.
TEST_F(DoorTest, MoneyGatesChangeTheValueShowItAndMoveTheLadder) {
  struct Case {
    const char* name;
    DoorType type;
    float amount;  // addMoney or multiplyMoney
    float value;   // after the gate, from 20 on rung 1
    const char* moneyText;
    int level;
  };
  const Case cases[] = {
      {"gain", DoorType::ChangeMoney, 25, 45, "+$25", 2},
      {"loss", DoorType::ChangeMoney, -5, 15, "-$5", 0},
      {"nothing added", DoorType::ChangeMoney, 0, 20, "", 1},
      {"multiplied", DoorType::MultiplyMoney, 2, 40, "+$20", 2},
      {"divided", DoorType::MultiplyMoney, -4, 5, "-$15", 0},
      {"between -1 and 1", DoorType::MultiplyMoney, 0.5f, 20, "", 1},
      {"exactly -1", DoorType::MultiplyMoney, -1, 20, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The test framework runs these two only once around the whole test body, so the loop calls
    // them itself to start each case from its own Load.
    TearDown();
    SetUp();
    Load({{"level", 1}});
    Door* d = Gate([&](Door& g) {
      g.doorType = c.type;
      g.addMoney = g.multiplyMoney = c.amount;
    });
    // Cleared after the gate's first frame, so that trace[0] below is the first event of the
    // effect itself.
    trace.clear();
    d->TriggerDoorEffect(*character);
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace[0].event, "door");
    EXPECT_EQ(trace[0].fields["type"], DoorTypeName(c.type));
    // The event carries the gate's own amount, not the resulting change: for the division it is
    // -4, while the pop-up says "-$15".
    EXPECT_FLOAT_EQ(trace[0].fields["value"].get<float>(), c.amount);
    EXPECT_FLOAT_EQ(character->TotalPrice(), c.value);
    EXPECT_EQ(level->level, c.level);
    Run(0.1);
    const auto texts = Texts("money_text");
    // An empty expected text means that no pop-up may appear at all, not that an empty one does.
    if (*c.moneyText) {
      ASSERT_EQ(texts.size(), 1u);
      EXPECT_EQ(texts[0], c.moneyText);
    } else {
      EXPECT_TRUE(texts.empty());
    }
    // The label always shows the value, changed or not.
    EXPECT_EQ(character->toyModel->priceTMP->Text(),
              "$ " + std::to_string(static_cast<int>(c.value)));
  }
}

TEST_F(DoorTest, SpeedGatesChangeTheSpeedForAWhileWithinTheCap) {
  struct Case {
    const char* name;
    float multiple;
    float speed;
    const char* tip;
  };
  const Case cases[] = {
      {"faster", 0.2f, 10.8f, "SPEED UP!!\n<size=60%>(for a while)</size>"},
      {"faster than the cap", 1.5f, 18, "SPEED UP!!\n<size=60%>(for a while)</size>"},
      {"slower", -0.5f, 4.5f, "SPEED DOWN!!\n<size=60%>(for a while)</size>"},
      {"zero still starts the effect", 0, 9, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Load();
    Door* d = Gate([&](Door& g) {
      g.doorType = DoorType::ChangeSpeed;
      g.speedMultiple = c.multiple;
      g.speedEffectDuration = 1.5f;
    });
    trace.clear();
    d->TriggerDoorEffect(*character);
    EXPECT_FLOAT_EQ(character->MoveSpeedF(), c.speed);
    EXPECT_FLOAT_EQ(character->SpeedEffectDuration(), 1.5f);
    // Half a second is well inside the 1.5 s effect, so the recovery tip cannot be in the list yet
    // and exactly one tip is expected.
    Run(0.5);
    const auto tips = Texts("pop_tip");
    if (*c.tip) {
      ASSERT_EQ(tips.size(), 1u);
      EXPECT_EQ(tips[0], c.tip);
    } else {
      EXPECT_TRUE(tips.empty());
    }
    // Brings the time since contact to 1.8 s, past the 1.5 s duration, so the base speed must be
    // back.
    Run(1.3);
    EXPECT_FLOAT_EQ(character->MoveSpeedF(), 9);
    Run(0.3);
    const auto after = Texts("pop_tip");
    ASSERT_FALSE(after.empty());
    // Only the last tip is compared, because the list may still hold the one from the start of the
    // effect.
    EXPECT_EQ(after.back(), "SPEED RECOVERY!!");
  }
}

TEST_F(DoorTest, SizeGatesScaleTheModelAndSayWhichWay) {
  struct Case {
    float multiple;
    const char* tip;
  };
  const Case cases[] = {{0.5f, "SIZE UP!!!"}, {-0.25f, "SIZE DOWN!!!"}, {0, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.multiple);
    TearDown();
    SetUp();
    Load();
    Transform& model = character->toyModel->GetTransform();
    // The expected scale is relative to the authored one: a multiple of 0.5 ends at 1.5 times this
    // value, -0.25 at 0.75 times.
    const glm::vec3 before = model.LocalScale();
    Door* d = Gate([&](Door& g) {
      g.doorType = DoorType::ChangeScale;
      g.scaleMultiple = c.multiple;
    });
    trace.clear();
    d->TriggerDoorEffect(*character);
    Run(0.5);
    EXPECT_NEAR(model.LocalScale().x, before.x * (1 + c.multiple), 1e-4f);
    const auto tips = Texts("pop_tip");
    if (*c.tip) {
      ASSERT_EQ(tips.size(), 1u);
      EXPECT_EQ(tips[0], c.tip);
    } else {
      EXPECT_TRUE(tips.empty());
    }
  }
}

TEST_F(DoorTest, ASizeGateKeepsItsEffectOnEveryToyKindWhateverTheToysOwnReaction) {
  // The contact plays the model's reaction first; the bubble kinds punch the same scale the gate
  // tweens.
  for (const char* kind : {"ball", "bubble", "duck", "magic_cube", "spinner"}) {
    SCOPED_TRACE(kind);
    TearDown();
    SetUp();
    Load(
        {{"toys", {{{"toy", std::string("templates/toys/") + kind + ".json"}, {"toyPrice", 10}}}}});
    Transform& model = character->toyModel->GetTransform();
    const glm::vec3 before = model.LocalScale();
    Door* d = Gate([](Door& g) {
      g.doorType = DoorType::ChangeScale;
      g.scaleMultiple = 0.5f;
    });
    // Enters through the character's contact handler, unlike the tests that call
    // TriggerDoorEffect, because only this path also starts the toy's own reaction.
    character->OnTriggerEnter(*d->GetComponent<Collider>());
    EXPECT_TRUE(character->toyModel->isInDynamic);
    Run(1.5);
    EXPECT_FALSE(character->toyModel->isInDynamic);
    // All three axes are compared, since a reaction that left the model squashed could still have
    // the right x.
    const glm::vec3 after = model.LocalScale();
    EXPECT_NEAR(after.x, before.x * 1.5f, 1e-4f);
    EXPECT_NEAR(after.y, before.y * 1.5f, 1e-4f);
    EXPECT_NEAR(after.z, before.z * 1.5f, 1e-4f);
  }
}

TEST_F(DoorTest, EverySpeedChangeComesBackAfterTheLengthOfItsDuration) {
  struct Case {
    const char* name;
    float duration;
    float back;  // seconds until the base speed returns
  };
  const Case cases[] = {
      {"authored", 1.5f, 1.5f},
      {"negative counts by its length", -1, 1},
      {"zero comes back at the next frame", 0, 1.0f / 60.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Load();
    Door* d = Gate([&](Door& g) {
      g.doorType = DoorType::ChangeSpeed;
      g.speedMultiple = -0.5f;
      g.speedEffectDuration = c.duration;
    });
    d->TriggerDoorEffect(*character);
    EXPECT_FLOAT_EQ(character->MoveSpeedF(), 4.5f);
    // The zero case skips the check just before the end: 1/60 s less 0.05 s is negative, so there
    // is no moment to test. For 1.5 s the check falls at 1.45 s and the next one at 1.55 s.
    if (c.back > 0.1f) {
      Run(c.back - 0.05);
      EXPECT_FLOAT_EQ(character->MoveSpeedF(), 4.5f);
    }
    Run(0.1);
    EXPECT_FLOAT_EQ(character->MoveSpeedF(), 9);
    EXPECT_FLOAT_EQ(character->SpeedEffectDuration(), 0);
  }
}

TEST_F(DoorTest, RandomSpeedGateWithANegativeDurationRestoresTheSpeedAfterItsLength) {
  Load();
  // Find a seed whose draws, in the gate's order, give a speed gate with a negative duration.
  uint64_t seed = 0;
  float multiple = 0, duration = 0;
  // Seeds start at 1, so that 0 can stand for "none found", and the loop stops at the first match.
  for (uint64_t s = 1; s < 2000 && seed == 0; ++s) {
    Random::Seed(s);
    // These draws must keep the order and ranges the gate uses at contact: type, multiple,
    // duration. If the gate's draws change, this search has to change with them, or the
    // comparisons below fail.
    if (Random::Range(0, 4) != static_cast<int>(DoorType::ChangeSpeed)) continue;
    multiple = Random::Range(-0.7f, 0.7f);
    duration = Random::Range(-3.0f, 3.0f);
    // A duration below -0.5 leaves at least 0.4 s for the run that checks the changed speed, and a
    // multiple of zero would make the change invisible.
    if (duration < -0.5f && multiple != 0) seed = s;
  }
  ASSERT_NE(seed, 0u);
  Door* d = Gate([](Door& g) { g.doorType = DoorType::Random; });
  EXPECT_EQ(Label(d), "???");
  // Seeded again right before the contact, so that nothing drawn while the gate was built shifts
  // the sequence found above.
  Random::Seed(seed);
  d->TriggerDoorEffect(*character);
  EXPECT_EQ(d->doorType, DoorType::ChangeSpeed);
  EXPECT_FLOAT_EQ(d->speedMultiple, multiple);
  EXPECT_FLOAT_EQ(d->speedEffectDuration, duration);
  EXPECT_EQ(Label(d), "???");
  // The multiple lies within -0.7..0.7, so the speed stays between 2.7 and 15.3 and the cap of 18
  // never alters it.
  const float changed = 9 * (1 + multiple);
  EXPECT_FLOAT_EQ(character->MoveSpeedF(), changed);
  EXPECT_FLOAT_EQ(character->SpeedEffectDuration(), -duration);
  EXPECT_FLOAT_EQ(character->SpeedEffectTimer(), 0);
  // With a duration of -2, for example, this stops at 1.9 s with the speed still changed, and the
  // next run reaches 2.1 s with it restored.
  Run(-duration - 0.1);
  EXPECT_FLOAT_EQ(character->MoveSpeedF(), changed);
  Run(0.2);
  EXPECT_FLOAT_EQ(character->MoveSpeedF(), 9);
}

TEST_F(DoorTest, RandomGatesDecideAtContact) {
  Load();
  std::vector<DoorType> drawn;
  for (uint64_t s : {3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u}) {
    Door* d = Gate([](Door& g) { g.doorType = DoorType::Random; });
    // The seed is set after the gate has had its first frame, so the draw at contact is the one
    // being varied.
    Random::Seed(s);
    // Puts the value back to 1000 before each contact, so that money effects do not add up over
    // the gates.
    character->SetTotalPrice(1000);
    d->TriggerDoorEffect(*character);
    EXPECT_NE(d->doorType, DoorType::Random);
    drawn.push_back(d->doorType);
  }
  bool differ = false;
  for (DoorType t : drawn) differ = differ || t != drawn[0];
  EXPECT_TRUE(differ);
}

TEST_F(DoorTest, AUsedGateSwitchesOffPopsAndIsDestroyed) {
  Load();
  // The design's default timings; the gate template authors quicker ones.
  Door* d = Gate([](Door& g) {
    g.addMoney = 5;
    g.enlargeDuration = 0.2f;
    g.shrinkDuration = 0.8f;
  });
  // The gate destroys its own object, which leaves `d` dangling. This reference turns false
  // instead, so it is what the test asks after the pop.
  Ref<SceneObject> gate(&d->Owner());
  const glm::vec3 scale = gate->GetTransform().LocalScale();
  d->TriggerDoorEffect(*character);
  // Checked before any frame has run: the collider goes off and the amount drops to zero within
  // the call itself, not when the pop ends.
  EXPECT_FALSE(gate->GetComponent<Collider>()->Enabled());
  EXPECT_FALSE(d->priceTMP->Owner().ActiveSelf());
  EXPECT_FLOAT_EQ(d->addMoney, 0);
  EXPECT_FALSE(d->isAutoMove);
  // The pop peaks at 1.2 times the scale after the 0.2 s enlargement. At 0.7 s it is shrinking and
  // already below the starting scale, and at 1.1 s, past 0.2 + 0.8, the object is gone.
  Run(0.2);
  EXPECT_NEAR(gate->GetTransform().LocalScale().x, scale.x * 1.2f, 1e-3f);
  Run(0.5);
  ASSERT_TRUE(gate);
  EXPECT_LT(gate->GetTransform().LocalScale().x, scale.x);
  Run(0.4);
  EXPECT_FALSE(gate);
}

TEST_F(DoorTest, GatesSlideAndPulseOnlyDuringARunAndCutEachOtherOff) {
  Load();
  Door* slider = Gate([](Door& g) { g.isAutoMove = true; });
  Door* both = Gate([](Door& g) {
    g.isAutoMove = true;
    g.isAutoScale = true;
    g.maxScale = 2;
    g.scaleDuration = 4;
  });
  Transform& s = slider->GetTransform();
  Transform& b = both->GetTransform();
  // A full second before StartGame shows that the motions wait for the run; the times below count
  // from the start of it.
  Run(1);
  EXPECT_FLOAT_EQ(s.LocalPosition().x, 0);
  level->StartGame();
  Run(1);
  EXPECT_NEAR(s.LocalPosition().x, 1.75f, 0.1f);  // halfway to rightX, linear
  Run(1);
  EXPECT_NEAR(s.LocalPosition().x, 3.5f, 0.1f);
  // The gate with both motions: the first pulse cut the first slide (towards rightX) off at
  // once, and the second slide, at 2 s and towards leftX, cut the pulse off.
  Run(0.5);
  // The slide towards leftX takes 2 s from 0 to -2.5, so half a second of it gives -0.625. The
  // scale stays at the 1.5 that the pulse had reached when it was cut.
  EXPECT_NEAR(b.LocalPosition().x, -0.625f, 0.1f);
  EXPECT_NEAR(b.LocalScale().x, 1.5f, 0.05f);
  Run(0.5);
  EXPECT_NEAR(s.LocalPosition().x, 0.5f, 0.1f);  // on its way back to leftX
  Run(0.5);                                      // the second pulse, at 3 s, cut the slide off
  const float stopped = b.LocalPosition().x;
  // The second slide ran from 2 s to 3 s, half its length, and so stopped at half of -2.5.
  EXPECT_NEAR(stopped, -1.25f, 0.1f);
  EXPECT_LT(b.LocalScale().x, 1.45f);  // on its way to minScale
  Run(0.5);
  EXPECT_FLOAT_EQ(b.LocalPosition().x, stopped);
  level->gameOver.Invoke();
  // Taken while the slide is still under way, so that the later comparison proves it went on
  // moving after the game over.
  const float x = s.LocalPosition().x;
  Run(3);
  // The running slide finishes on its own; no new one starts.
  EXPECT_NEAR(s.LocalPosition().x, -2.5f, 0.1f);
  EXPECT_NE(s.LocalPosition().x, x);
  // Two more seconds without movement show that the gate rests at leftX instead of setting off for
  // rightX again.
  Run(2);
  EXPECT_NEAR(s.LocalPosition().x, -2.5f, 0.1f);
}

TEST_F(DoorTest, OnlyTheNearestRowsSignsShowInFullTheNextSmallerAndFartherOnesNot) {
  Load();
  // Two gates in each of three rows ahead of the toy, the third row a little staggered.
  const float rows[][2] = {{20, 20}, {45, 45}, {80, 80.6f}};
  std::vector<Door*> gates;
  for (const auto& row : rows) {
    for (int side = 0; side < 2; ++side) {
      Door* d = Gate();
      // Each side takes its own z from the row, so the last pair stands at 80 and 80.6 and must
      // still count as one row.
      d->GetTransform().SetPosition({side ? 3.25f : -3.25f, 0, row[side]});
      gates.push_back(d);
    }
  }
  struct Case {
    float toyZ;
    float scale[3];  // of each row's signs
  };
  const Case cases[] = {
      {0, {1.0f, 0.72f, 0.0f}},
      {21, {0.0f, 1.0f, 0.72f}},  // the first row is behind: its signs go and no longer count
      {50, {0.0f, 0.0f, 1.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toyZ);
    character->GetTransform().SetPosition({0, 0, c.toyZ});
    Run(1.0);
    for (size_t i = 0; i < gates.size(); ++i) {
      const Transform* sign = gates[i]->GetTransform().Find("Sign");
      ASSERT_NE(sign, nullptr);
      // Gates were added in pairs, so i / 2 is the row: gates 4 and 5 belong to row 2.
      EXPECT_NEAR(sign->LocalScale().x, c.scale[i / 2], 1e-4f) << "gate " << i;
    }
  }
}

TEST_F(DoorTest, TheSignsPlateHoldsTheWholeLabel) {
  Load();
  for (const float money : {5.0f, 1500.0f, 250000.0f}) {
    Door* d = Gate([&](Door& g) { g.addMoney = money; });
    TextMesh* label = d->priceTMP.Get();
    ASSERT_NE(label, nullptr);
    // Without this check a label of zero size would let the plate comparisons pass without testing
    // anything.
    ASSERT_GT(label->Size().x, 0.0f) << "no font to lay the label out";
    const Transform* plate = label->GetTransform().Find("Plate");
    ASSERT_NE(plate, nullptr);
    EXPECT_GT(plate->LocalScale().x, label->Size().x) << label->Text();
    EXPECT_GT(plate->LocalScale().y, label->Size().y) << label->Text();
    // Within the gate's own width, so the signs of two gates side by side stay apart.
    EXPECT_LT(plate->LocalScale().x, 6.2f) << label->Text();
  }
}

TEST_F(DoorTest, CoinsAreTakenOnceDuringARunAfterTheirFirstSecondAndCounted) {
  Load();
  ItemCollector* collector = character->Owner().AddComponent<ItemCollector>();
  auto coin = [&] {
    SceneObject* o =
        Instantiate(*Content::LoadTemplate("templates/pickups/Coin.json"), nullptr, scene);
    return o->GetComponent<Item>();
  };
  Item* early = coin();
  Run(0.2);
  EXPECT_FALSE(collector->Collect(*early)) << "before the run";
  level->StartGame();
  // The coin has existed for 0.2 s here, yet starting the run does not make it collectable at
  // once.
  EXPECT_FALSE(collector->Collect(*early)) << "still rejecting";
  Run(1.0);
  trace.clear();
  EXPECT_TRUE(collector->Collect(*early));
  EXPECT_TRUE(early->Collected());
  EXPECT_FALSE(collector->Collect(*early)) << "taken twice";
  Item* second = coin();
  second->amount = 5;
  Run(1.1);
  EXPECT_TRUE(collector->Collect(*second));
  // The total adds amounts, 1 from the first coin and 5 from the second, and the event bus carries
  // this running total, not the last amount.
  EXPECT_EQ(level->PickedCoins(), 6);
  EXPECT_EQ(EventBus::GetData("CoinPicked"), 6);
  int seen = 0;
  for (const auto& e : trace) seen += e.event == "coin";
  // Counts pickups, not their worth: two events for a total of 6, and the refused second take of
  // the first coin adds none.
  EXPECT_EQ(seen, 2);
  Run(0.5);
  EXPECT_EQ(scene.FindFirst<Item>(true), nullptr) << "taken coins pop away";
}

TEST_F(DoorTest, ALostRunEndsInASinkingSplashOrABurstOfTheToysParts) {
  struct Case {
    const char* name;
    float value;  // when the run is lost
    const char* kind;
  };
  const Case cases[] = {{"water", 12, "splash"}, {"below zero", -5, "burst"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Load();
    LayerMask::Load(*Content::LoadJson("layers.json"), "layers.json");  // the burst names one
    loop->AddSystem(std::make_unique<PhysicsSystem>(), 100);            // the parts fly
    FailureEffects* fx = character->Owner().AddComponent<FailureEffects>();
    // The component is added in code, so its template references are filled in by hand before the
    // run starts.
    for (auto [ref, path] : {std::pair{&fx->splash, "templates/fx/WaterSplash.json"},
                             std::pair{&fx->burst, "templates/fx/ToyBurst.json"}})
      *ref = TemplateRef{path, Content::LoadTemplate(path)};
    level->StartGame();
    Run(0.5);
    Toy* toy = character->toyModel.Get();
    ASSERT_NE(toy, nullptr);
    const glm::vec3 start = toy->GetTransform().Position();
    // The value must be set before LevelFailed. Both cases fail with the same reason, so the value
    // is what separates them: 12 gives the splash, -5 the burst.
    SetValue(c.value);
    trace.clear();
    level->LevelFailed("lost");
    Run(0.1);
    int shown = 0;
    for (const auto& e : trace) shown += e.event == "failure_fx" && e.fields["kind"] == c.kind;
    EXPECT_EQ(shown, 1);
    Run(2.0);
    if (std::string(c.kind) == "splash") {
      EXPECT_NE(scene.Find("Water Splash"), nullptr);
      EXPECT_LT(toy->GetTransform().Position().y, start.y - 1.5f) << "under the surface";
      EXPECT_GT(toy->GetTransform().Position().z, start.z) << "on into the water";
    } else {
      EXPECT_FALSE(toy->Owner().ActiveSelf());
      ASSERT_GT(fx->BurstParts(), 2);
      // The parts are free bodies, thrown apart from where the toy stood.
      std::vector<Rigidbody*> parts = scene.FindAll<Rigidbody>();
      // No other rigid body may be in the scene, or this count and the check that each one is free
      // to move would fail.
      ASSERT_EQ(static_cast<int>(parts.size()), fx->BurstParts());
      float farthest = 0.0f;
      for (Rigidbody* b : parts) {
        EXPECT_FALSE(b->isKinematic);
        const glm::vec3 d = b->GetTransform().Position() - start;
        // Only x and z count, so parts that merely fall straight down do not pass as thrown apart.
        farthest = std::max(farthest, glm::length(glm::vec2(d.x, d.z)));
      }
      EXPECT_GT(farthest, 1.0f);
    }
  }
}

}  // namespace
}  // namespace rw::game::test
