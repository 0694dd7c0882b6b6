// The value ladder: which checks move the rung, and the swap effect that follows (its steps in
// simulated time, the collider hand-over, the flash, particles, speeds, notices and restarts).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/data/DataManager.h"
#include "game/data/PrefabCategory.h"
#include "game/gameplay/Door.h"
#include "game/ui/UIGame.h"
#include "game/ui/UIPopTip.h"
#include "game/ui/UIPopTipItem.h"
#include "tests/game/gameplay/LadderFixture.h"

namespace rw::game::test {
namespace {

// Puts a value straight on the character, calls one of the level's two ladder checks, then runs
// simulated seconds and reads back what changed. A check moves the rung at once and starts a swap
// effect that plays out over later frames, so the tests read state at fixed times after that call.
// Load has to come first: it fills the level and character pointers and empties the trace from
// which notices are counted.
class LadderTest : public LadderFixture {
 protected:
  Collider* OwnCollider() { return character->GetComponent<Collider>(); }
  // Finds the collider even while it is switched off, a state the swap tests need to see. Null
  // when no model is shown or none lies under it.
  Collider* ModelCollider() {
    Toy* toy = character->toyModel.Get();
    return toy ? toy->GetComponentInChildren<Collider>(true) : nullptr;
  }
  std::string ModelType() {
    Toy* toy = character->toyModel.Get();
    return toy ? std::string(toy->TypeName()) : "none";
  }
  // A swap also traces a speed notice under the same event, so only the two rung texts are
  // counted. Moving from 10 to 20 traces "SPEED UP!!!" and "EVOLUTION!!!" and counts as 1.
  int Notices() {
    int n = 0;
    for (const auto& t : Texts("pop_tip")) n += t == "EVOLUTION!!!" || t == "DEGENERATE...";
    return n;
  }
};

TEST_F(LadderTest, ChecksMoveTheRungAtTheRulesEdges) {
  enum Kind { Up, Down };
  struct Case {
    const char* name;
    bool skip;
    int start;
    float value;
    Kind kind;
    int level;        // after the check
    int again;        // after a second check of the same kind with the same value
    const char* toy;  // shown once the effect is over
    int notices;
  };
  // On the prices 10, 20, 40 and 80, a value of 45 from rung 0 reaches 20, then 40 on the second
  // check, and falls short of 80. With skipping, the first check lands on rung 2 in a single swap,
  // hence one notice. Going down, 25 from rung 3 is below 80 and 40 but not below 20, so rung 1
  // holds.
  const Case cases[] = {
      {"exactly the next price evolves", false, 0, 20, Up, 1, 1, "ToyBubble", 1},
      {"a cent short stays", false, 0, 19.99f, Up, 0, 0, "ToyBall", 0},
      {"exactly the current price stays", false, 1, 20, Down, 1, 1, "ToyBubble", 0},
      {"below the current price degenerates", false, 1, 19.5f, Down, 0, 0, "ToyBall", 1},
      {"two rungs up, one per check", false, 0, 45, Up, 1, 2, "ToyMagicCube", 2},
      {"two rungs up at once when skipping", true, 0, 45, Up, 2, 2, "ToyMagicCube", 1},
      {"three rungs down, one per check", false, 3, 15, Down, 2, 1, "ToyBubble", 2},
      {"skipping down stops at the first rung reached", true, 3, 25, Down, 1, 1, "ToyBubble", 1},
      {"the last rung never moves up", true, 3, 1000, Up, 3, 3, "ToySpinner", 0},
      {"rung 0 never moves down", true, 0, -5, Down, 0, 0, "ToyBall", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // gtest has already run SetUp once and runs TearDown after the body, so each row tears down
    // first to keep the pairs balanced. Otherwise the previous row's trace listener would stay
    // registered.
    TearDown();
    SetUp();
    Load({{"canSkipToLevel", c.skip}, {"level", c.start}});
    SetValue(c.value);
    auto check = [&] { c.kind == Up ? level->CheckEvolution() : level->CheckDegenerate(); };
    check();
    EXPECT_EQ(level->level, c.level);
    EXPECT_EQ(character->IsInEvolution(), c.level != c.start);
    // 1.2 s outlasts a swap of about 0.96 s, so the second check meets a finished effect instead
    // of restarting one.
    Run(1.2);
    check();
    EXPECT_EQ(level->level, c.again);
    Run(1.2);
    EXPECT_FALSE(character->IsInEvolution());
    EXPECT_EQ(ModelType(), c.toy);
    EXPECT_EQ(ModelsOnCharacter(), 1);
    EXPECT_EQ(Notices(), c.notices);
  }
}

TEST_F(LadderTest, EvolutionRunsItsFiveStepsInAboutNinetySixHundredthsOfASecond) {
  // The cube turns its inner model as its reaction, so its own scale and height stay readable.
  Load({{"toys",
         {{{"toy", "templates/toys/ball.json"}, {"toyPrice", 10}},
          {{"toy", "templates/toys/magic_cube.json"}, {"toyPrice", 20}}}}});
  PrefabCategory* prefabs = DataManager::PrefabCategory();
  ASSERT_NE(prefabs, nullptr);
  Ref<Toy> old = character->toyModel;
  // The swap destroys this object. A Ref tests false once its object is gone, where a raw pointer
  // would dangle in the later check.
  Ref<SceneObject> oldObject(&old->Owner());
  Collider* oldCollider = ModelCollider();
  ASSERT_NE(oldCollider, nullptr);
  ASSERT_TRUE(oldCollider->Enabled());
  ASSERT_FALSE(OwnCollider()->Enabled());
  const float oldY = old->GetTransform().LocalPosition().y;

  SetValue(20);
  level->CheckEvolution();
  // Step 1 at once: the hand-over, the raise, the hidden price and the flash on every slot.
  EXPECT_FALSE(oldCollider->Enabled());
  EXPECT_TRUE(OwnCollider()->Enabled());
  EXPECT_FALSE(old->canDynamic);
  EXPECT_FLOAT_EQ(old->GetTransform().LocalPosition().y, oldY + 0.5f);
  EXPECT_FALSE(old->priceTMP->Owner().ActiveSelf());
  MeshRenderer* body = old->toyTrans->Owner().GetComponentInChildren<MeshRenderer>(true);
  ASSERT_NE(body, nullptr);
  for (const auto& m : body->SharedMaterials()) EXPECT_EQ(m, prefabs->evolutionMaterial);

  Run(0.1);  // the first squash is done
  EXPECT_NEAR(old->GetTransform().LocalScale().x, 1.5f, 1e-3f);
  EXPECT_NEAR(old->GetTransform().LocalScale().y, 0.0f, 1e-3f);
  Run(0.2);  // 0.3 s: announcing, the old model hidden by its squash's end
  EXPECT_FALSE(oldObject->ActiveSelf());
  ParticleSystem* sparks = character->EvolutionParticle();
  ASSERT_NE(sparks, nullptr);
  EXPECT_EQ(sparks->GetTransform().Parent(), character->showPoint.Get());
  EXPECT_EQ(sparks->GetTransform().LocalPosition(), glm::vec3(0.0f));
  EXPECT_TRUE(sparks->IsPlaying());
  // A tenth on top of the starting 9 gives 9.9, for the base and the current speed alike.
  EXPECT_FLOAT_EQ(character->BaseMoveSpeedF(), 9.9f);
  EXPECT_FLOAT_EQ(character->MoveSpeedF(), 9.9f);
  EXPECT_EQ(ModelType(), "ToyBall");

  // Step 3 at 0.68 s swaps the model; sample every frame until the routine ends.
  double t = 0.3;
  double endedAt = -1;
  float widestBounce = 0.0f;
  Ref<Toy> fresh;
  glm::vec3 authored(0.0f);
  glm::vec3 plateAuthored(0.0f);
  // Stops when the routine ends or at 1.5 s. In the second case endedAt keeps its -1 and the
  // timing check below fails, so a stuck routine cannot hang the test.
  while (t < 1.5 && endedAt < 0) {
    loop->RunFrame(1.0 / 60.0);
    t += 1.0 / 60.0;
    if (!fresh && character->toyModel.Get() != old.Get()) {
      fresh = character->toyModel;
      EXPECT_NEAR(t, 0.68, 0.02);
      EXPECT_TRUE(!oldObject || oldObject->DestroyRequested());
      // The new model takes no contacts while it grows; the character's own collider stands in
      // until the routine hands them back.
      EXPECT_FALSE(ModelCollider()->Enabled());
      EXPECT_TRUE(OwnCollider()->Enabled());
      EXPECT_EQ(fresh->priceTMP->Text(), "$ 20");
      // The authored sizes, read from a copy of the rung's template.
      SceneObject* probe = Instantiate(level->toys[1].toy, nullptr, scene);
      authored = probe->GetTransform().LocalScale();
      plateAuthored = probe->GetComponent<Toy>()->LabelPlate()->GetTransform().LocalScale();
      scene.DestroyImmediate(probe);
    }
    // Samples from 0.88 to 0.93 s, where the punch falls. Earlier frames are left out because a
    // model that is still growing also differs from its authored width and would pass for a
    // bounce.
    if (fresh && t > 0.68 + 0.2 && t < 0.68 + 0.25) {
      widestBounce =
          std::max(widestBounce, std::fabs(fresh->GetTransform().LocalScale().x - authored.x));
    }
    if (!character->IsInEvolution()) endedAt = t;
  }
  ASSERT_TRUE(fresh);
  EXPECT_NEAR(endedAt, 0.955, 0.03);
  EXPECT_EQ(ModelType(), "ToyMagicCube");
  EXPECT_TRUE(fresh->isInDynamic) << "landing starts the new model's reaction";
  EXPECT_GT(widestBounce, 0.05f) << "the punch after the growth should show";
  EXPECT_EQ(fresh->GetTransform().LocalScale(), authored);
  EXPECT_EQ(fresh->LabelPlate()->GetTransform().LocalScale(), plateAuthored);
  EXPECT_FLOAT_EQ(fresh->GetTransform().LocalPosition().y, 0.0f);
  EXPECT_TRUE(ModelCollider()->Enabled());
  EXPECT_FALSE(OwnCollider()->Enabled());
  EXPECT_EQ(ModelsOnCharacter(), 1);
}

TEST_F(LadderTest, NoticesGoToTheirQueuesInTheirColoursAndSizes) {
  Load();
  UIGame* screen = UIGame::instance.Get();
  ASSERT_NE(screen, nullptr);
  struct Expect {
    const char* text;
    UIPopTip* queue;
    Color32 color;
    float size;
  };
  // Looks at a notice from both ends: the trace tells which queue it was sent to, by object name,
  // and the item under that queue tells how it was drawn.
  auto check = [&](const Expect& e) {
    SCOPED_TRACE(e.text);
    bool queued = false;
    for (const auto& l : trace) {
      queued = queued || (l.event == "pop_tip" && l.fields["text"] == e.text &&
                          l.fields["queue"] == e.queue->Owner().Name());
    }
    EXPECT_TRUE(queued);
    bool shown = false;
    for (UIPopTipItem* item : e.queue->Owner().GetComponentsInChildren<UIPopTipItem>(true)) {
      // Items without a text or with another tip are passed over; if none matches, shown stays
      // false and the last check fails.
      if (!item->text || item->text->Text() != e.text) continue;
      shown = true;
      EXPECT_EQ(item->text->GetColor(), e.color.ToColor());
      // The size asked for, or a little less where the ribbon cannot hold the text at it.
      EXPECT_LE(item->text->FontSize(), e.size);
      EXPECT_GT(item->text->FontSize(), e.size * 0.6f);
    }
    EXPECT_TRUE(shown);
  };
  // The tips come out of their queues a little under half a second after the announcement.
  SetValue(25);
  level->CheckEvolution();
  Run(1.0);
  check({"SPEED UP!!!", screen->popTipGeneral.Get(), {255, 255, 255, 255}, 150});
  check({"EVOLUTION!!!", screen->popTipNotification.Get(), {255, 235, 4, 255}, 180});
  Run(1.0);
  SetValue(15);
  level->CheckDegenerate();
  Run(1.0);
  check({"SPEED DOWN!!!", screen->popTipGeneral.Get(), {255, 255, 255, 255}, 150});
  check({"DEGENERATE...", screen->popTipNotification.Get(), {255, 0, 0, 255}, 180});
}

TEST_F(LadderTest, ParticlesAreMadeOncePerKindAndReplayed) {
  Load();
  SetValue(20);
  level->CheckEvolution();
  Run(1.2);
  ParticleSystem* first = character->EvolutionParticle();
  ASSERT_NE(first, nullptr);
  SetValue(40);
  level->CheckEvolution();
  Run(0.3);
  EXPECT_EQ(character->EvolutionParticle(), first);
  EXPECT_TRUE(first->IsPlaying());
  // 30 is below rung 2's price of 40, so this check moves down, and it does so 0.3 s into the
  // second evolution, cutting that one short.
  SetValue(30);
  level->CheckDegenerate();
  Run(0.3);
  ParticleSystem* smoke = character->DegenerateParticle();
  ASSERT_NE(smoke, nullptr);
  EXPECT_NE(smoke, first);
  // Three swaps leave two children, one particle system per kind; a third would mean that a replay
  // had built a new one.
  EXPECT_EQ(character->showPoint->ChildCount(), 2);
}

TEST_F(LadderTest, NewBaseSpeedIsCappedBothWays) {
  struct Case {
    const char* name;
    float start;
    int rung;
    float value;
    float expected;
  };
  // The cap is 18. 17 * 1.1 = 18.7 is cut to 18, and 25 * 0.9 = 22.5 also ends at 18, so slowing
  // down does not let a speed above the cap stand. 10 * 0.9 = 9 passes uncut.
  const Case cases[] = {
      {"up a tenth", 9, 0, 20, 9.9f},
      {"up to the cap", 17, 0, 20, 18},
      {"down a tenth", 10, 1, 15, 9},
      {"down but still above the cap", 25, 1, 15, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Load({{"playerSpeedF", c.start}, {"level", c.rung}});
    SetValue(c.value);
    c.rung == 0 ? level->CheckEvolution() : level->CheckDegenerate();
    Run(0.3);
    EXPECT_FLOAT_EQ(character->BaseMoveSpeedF(), c.expected);
    EXPECT_FLOAT_EQ(character->MoveSpeedF(), c.expected);
  }
}

TEST_F(LadderTest, SpeedGateChangeIsOverwrittenByTheNewBaseAndRecoversToIt) {
  Load();
  Door* gate = scene.CreateObject("Gate")->AddComponent<Door>();
  gate->doorType = DoorType::ChangeSpeed;
  gate->speedMultiple = 0.5f;
  gate->speedEffectDuration = 2.0f;
  gate->TriggerDoorEffect(*character);
  EXPECT_FLOAT_EQ(character->MoveSpeedF(), 13.5f);
  SetValue(20);
  level->CheckEvolution();
  Run(0.3);
  EXPECT_FLOAT_EQ(character->MoveSpeedF(), 9.9f);
  character->SetMoveSpeedF(12);  // a later change of the same run
  // 0.3 + 1.8 = 2.1 s takes the run past the gate's 2 s. The speed returns to the base of that
  // moment, 9.9, and not to the 9 from before the gate or the 12 set in between.
  Run(1.8);
  EXPECT_FLOAT_EQ(character->MoveSpeedF(), 9.9f);
}

TEST_F(LadderTest, ASecondSwapRestartsFromTheSquashOnTheModelShownNow) {
  Load();
  SetValue(20);
  level->CheckEvolution();
  Run(0.75);  // step 3: the bubble is growing and moving down
  Ref<Toy> growing = character->toyModel;
  ASSERT_EQ(ModelType(), "ToyBubble");
  const glm::vec3 midScale = growing->GetTransform().LocalScale();
  ASSERT_LT(midScale.x, 0.99f);
  SetValue(40);
  level->CheckEvolution();
  ASSERT_EQ(level->level, 2);
  // Its tweens jumped to their ends without callbacks, then the new squash began from there.
  EXPECT_FLOAT_EQ(growing->GetTransform().LocalPosition().y, 0.5f);
  EXPECT_FALSE(growing->isInDynamic);
  EXPECT_FALSE(growing->canDynamic);
  EXPECT_TRUE(character->IsInEvolution());
  // 0.5 s after the restart is still before the model change at 0.68 s, so the bubble must be
  // showing. The 0.7 s that follow go past the end at about 0.96 s.
  Run(0.5);
  EXPECT_TRUE(character->IsInEvolution());
  EXPECT_EQ(ModelType(), "ToyBubble");
  Run(0.7);
  EXPECT_FALSE(character->IsInEvolution());
  EXPECT_EQ(ModelType(), "ToyMagicCube");
  EXPECT_EQ(ModelsOnCharacter(), 1);
  // The first swap had announced itself at 0.3 s, before it was cut off at 0.75 s, so both swaps
  // count.
  EXPECT_EQ(Notices(), 2);
}

TEST_F(LadderTest, AModelGoneByTheHandBackEndsTheEffectEarly) {
  Load();
  SetValue(20);
  level->CheckEvolution();
  Run(0.75);
  ASSERT_EQ(ModelType(), "ToyBubble");
  Destroy(&character->toyModel->Owner());
  // This reaches 0.9 s, short of the usual end at about 0.955 s, so a character out of its
  // evolution here shows that the routine stopped early.
  Run(0.15);
  EXPECT_FALSE(character->IsInEvolution());
  EXPECT_FALSE(character->toyModel);
  // Nothing else could take the contacts, so the character's own collider stays on.
  EXPECT_TRUE(OwnCollider()->Enabled());
}

}  // namespace
}  // namespace rw::game::test
