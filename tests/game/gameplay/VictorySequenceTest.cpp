// The victory routine and the collectible grid on a small level made of the game's templates.
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/render/TextMesh.h"

#include "engine/camera/VirtualCamera.h"
#include "engine/render/Animator.h"
#include "engine/ui/UIImage.h"
#include "game/data/DataManager.h"
#include "game/data/PrefabCategory.h"
#include "game/gameplay/RotateSelf.h"
#include "game/gameplay/Toy.h"
#include "game/gameplay/ToyCharacter.h"
#include "game/tween/TweenScale.h"
#include "tests/game/gameplay/VictoryStage.h"

namespace rw::game {
namespace {

using test::LevelSpec;
using test::VictoryStage;

TEST(CollectibleGrid, NineRungsUseTheThreeByThreeAndTenTheFourByFour) {
  struct Case {
    int rungs;
    int level;
    float depth;
    bool nine;
  };
  for (const Case& c : {Case{9, 2, 4.3f, true}, Case{10, 0, 5.1f, false}, Case{3, 2, 4.3f, true}}) {
    SCOPED_TRACE(c.rungs);
    VictoryStage s({.rungs = c.rungs, .level = c.level});
    ASSERT_NE(s.lc, nullptr);
    Transform* root = s.lc->collectShowPoint.Get();
    ASSERT_NE(root, nullptr);
    s.lc->StartRoutine(s.lc->IEShowCollectibleToys());
    s.Frames(60 * 3);
    // Only the depth changes; x and y stay authored.
    EXPECT_EQ(root->LocalPosition(), glm::vec3(0.5f, 0.25f, c.depth));
    const auto& offsets = c.nine ? s.lc->collectOffsetNine : s.lc->collectOffsetSixteen;
    ASSERT_EQ(root->ChildCount(), c.rungs);
    const auto events = s.Events("collectible");
    ASSERT_EQ(events.size(), size_t(c.rungs));
    for (int i = 0; i < c.rungs; ++i) {
      SCOPED_TRACE(i);
      Transform* slot = root->GetChild(i);
      EXPECT_EQ(slot->LocalPosition(), glm::vec3(offsets[size_t(i)], 0.0f));
      EXPECT_EQ(slot->LocalRotation(), glm::quat(1, 0, 0, 0));
      EXPECT_NEAR(slot->LocalScale().x, 1.0f, 1e-4f);  // the punch is over and back at rest
      const bool shown = i <= c.level;
      EXPECT_EQ(events[size_t(i)]["index"], i);
      EXPECT_EQ(events[size_t(i)]["shown"], shown);
      Transform* anchor = slot->GetChild(0);
      Toy* toy = anchor->Owner().GetComponentInChildren<Toy>(true);
      auto* spin = slot->Owner().GetComponentInChildren<RotateSelf>(true);
      ASSERT_NE(spin, nullptr);
      EXPECT_EQ(spin->isRotate, shown);
      if (shown) {
        ASSERT_NE(toy, nullptr);
        EXPECT_FALSE(toy->canDynamic);
        EXPECT_EQ(toy->GetTransform().LocalScale(), toy->showScale);
        ASSERT_NE(toy->LabelPlate(), nullptr);
        EXPECT_FALSE(toy->LabelPlate()->ActiveSelf());
      } else {
        EXPECT_EQ(toy, nullptr);
        EXPECT_NE(anchor->Owner().GetComponentInChildren<ParticleSystem>(), nullptr);
      }
    }
    // The slots are punched one after another, 0.15 s each.
    EXPECT_NEAR(events.back()["t"].get<double>() - events.front()["t"].get<double>(),
                0.15 * (c.rungs - 1), 0.02 * c.rungs);
  }
}

TEST(CollectibleGrid, AuthoredSlotsAreUsedAsTheyAreAndTheShownToyShiftsItsAnchor) {
  nlohmann::json slot = {{"name", "Authored Slot"},
                         {"position", {0.9, 0.9, 0}},
                         {"active", false},
                         {"children", {{{"name", "Anchor"}}}}};
  VictoryStage s({.rungs = 2, .level = 0, .authoredSlots = nlohmann::json::array({slot})});
  Transform* root = s.lc->collectShowPoint.Get();
  const glm::vec3 anchorBefore = root->GetChild(0)->GetChild(0)->Position();
  s.lc->StartRoutine(s.lc->IEShowCollectibleToys());
  s.Frames(60);
  ASSERT_EQ(root->ChildCount(), 2);
  Transform* authored = root->GetChild(0);
  EXPECT_EQ(authored->Owner().Name(), "Authored Slot");
  EXPECT_TRUE(authored->Owner().ActiveSelf());
  EXPECT_EQ(authored->LocalPosition(), glm::vec3(0.9f, 0.9f, 0));
  Toy* toy = authored->GetChild(0)->Owner().GetComponentInChildren<Toy>();
  ASSERT_NE(toy, nullptr);
  const glm::vec3 moved = authored->GetChild(0)->Position() - anchorBefore;
  EXPECT_NEAR(glm::distance(moved, toy->showOffset), 0.0f, 1e-4f);
  // The second slot is made from the template at its offset.
  EXPECT_EQ(root->GetChild(1)->LocalPosition(), glm::vec3(s.lc->collectOffsetNine[1], 0.0f));
}

struct VictoryRun {
  std::vector<int> steps;
  std::vector<double> stepTimes;
};

VictoryRun PlayVictory(VictoryStage& s, std::function<void(int step)> atStep = {}) {
  VictoryRun r;
  size_t seen = 0;
  s.lc->StartRoutine(s.lc->IEGameVictory());
  for (int f = 0; f < 60 * 9; ++f) {
    s.Frames(1);
    auto steps = s.Events("victory");
    for (; seen < steps.size(); ++seen) {
      r.steps.push_back(steps[seen]["step"]);
      r.stepTimes.push_back(steps[seen]["t"]);
      if (atStep) atStep(r.steps.back());
    }
  }
  return r;
}

SceneObject* GiftBox(VictoryStage& s) {
  for (SceneObject* o : s.scene.Roots())
    if (o->Name() == "Gift Box") return o;
  return nullptr;
}

TEST(VictorySequence, SixteenStepsInOrderWithTheSuccessPageAboutSixAndAHalfSecondsIn) {
  VictoryStage s({.rungs = 3, .level = 1, .playerX = 2.5f});
  const glm::vec3 spawn = s.lc->giftSpawnPos->Position();
  ToyCharacter* player = s.lc->player.Get();
  Ref<Toy> toy(player->Owner().GetComponentInChildren<Toy>());
  ASSERT_TRUE(toy);
  const glm::quat toyRotation = toy->GetTransform().Rotation();
  glm::vec3 boxAtLanding{0};
  std::vector<int> liveCamera;
  auto live = [&] {
    int n = -1;
    for (int i = 0; i < 3; ++i)
      if (s.lc->victoryCVs[size_t(i)]->Owner().ActiveSelf()) n = n == -1 ? i : -2;
    return n;
  };
  SceneObject* topBar = s.scene.Find("Game Screen/AreaAdapter");
  ASSERT_NE(topBar, nullptr);
  std::vector<bool> topBarShown;
  const VictoryRun r = PlayVictory(s, [&](int step) {
    if (step == 5) boxAtLanding = GiftBox(s)->GetTransform().Position();
    if (step == 2 || step == 5 || step == 13) liveCamera.push_back(live());
    if (step == 2 || step == 14 || step == 16) topBarShown.push_back(topBar->ActiveSelf());
  });
  // The top bar is out of the cinematic's way and comes back with the success page.
  EXPECT_EQ(topBarShown, (std::vector<bool>{false, false, true}));
  std::vector<int> expected(16);
  for (int i = 0; i < 16; ++i) expected[size_t(i)] = i + 1;
  EXPECT_EQ(r.steps, expected);
  ASSERT_EQ(r.stepTimes.size(), 16u);
  // The waits of steps 1 to 14 add up to 6.53 s with the default settings.
  EXPECT_NEAR(r.stepTimes[14] - r.stepTimes[0], 6.53, 0.1);
  EXPECT_EQ(liveCamera, (std::vector<int>{0, 1, 2}));
  // Camera 0 was aimed at the toy; camera 1 at the box.
  EXPECT_EQ(s.lc->victoryCVs[0]->Follow(), &player->GetTransform());
  ASSERT_NE(GiftBox(s), nullptr);
  EXPECT_EQ(s.lc->victoryCVs[1]->LookAt(), &GiftBox(s)->GetTransform());

  // The box came down in line with the toy, at the depth of the destination, onto its pad.
  EXPECT_NEAR(boxAtLanding.x, spawn.x + 2.5f, 1e-4f);
  EXPECT_NEAR(s.lc->giftSpawnPos->Parent()->Find("Landing Pad")->Position().x, boxAtLanding.x,
              1e-4f);
  EXPECT_NEAR(boxAtLanding.z, spawn.z, 1e-4f);
  EXPECT_LT(boxAtLanding.y, spawn.y * 0.5f);  // the dust starts just before touchdown
  EXPECT_EQ(GiftBox(s)->GetTransform().LocalScale(), glm::vec3(2.5f));
  // It ends on the gift place, spinning, with its lid back where it was.
  Transform* gift = GiftBox(s)->GetTransform().Find("BoxLid");
  EXPECT_NEAR(gift->LocalPosition().y, 0.7f, 1e-3f);
  EXPECT_LT(glm::distance(GiftBox(s)->GetTransform().Position(),
                          s.lc->HumansTrans->Find("GiftPos")->Position()),
            1e-3f);
  EXPECT_TRUE(GiftBox(s)->GetComponent<RotateSelf>()->isRotate);

  // The toy left the character, went into the box without turning, and was packed away.
  ASSERT_TRUE(toy);
  EXPECT_EQ(toy->GetTransform().Parent(), nullptr);
  EXPECT_FALSE(toy->Owner().ActiveSelf());
  EXPECT_FALSE(toy->LabelPlate()->ActiveSelf());
  EXPECT_NEAR(std::abs(glm::dot(toy->GetTransform().Rotation(), toyRotation)), 1.0f, 1e-5f);

  // Then the grid: one slot per rung, shown up to the rung reached.
  const auto grid = s.Events("collectible");
  ASSERT_EQ(grid.size(), 3u);
  EXPECT_EQ(grid[0]["shown"], true);
  EXPECT_EQ(grid[1]["shown"], true);
  EXPECT_EQ(grid[2]["shown"], false);
  // Its caption counts the toys reached, and the one reached in this run is marked.
  SceneObject* caption = s.scene.Find("Main Camera/CollectCaption");
  ASSERT_NE(caption, nullptr);
  EXPECT_TRUE(caption->ActiveSelf());
  EXPECT_EQ(caption->GetComponent<TextMesh>()->Text(), "2 of 3 toys");
  Transform* slots = s.lc->collectShowPoint.Get();
  for (int i = 0; i < 3; ++i) {
    Transform* mark = slots->GetChild(i)->Find("New");
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->Owner().ActiveSelf(), i == 1) << "slot " << i;
  }
}

TEST(VictorySequence, FiguresWithAnAnimatorCheerWithTheirOwnEmojiAndOthersAreSkipped) {
  // A bystander with an emoji bubble but no animator.
  nlohmann::json bystander = {
      {"name", "Bystander"},
      {"children",
       {{{"name", "EmojiArea"},
         {"rectTransform", {{"sizeDelta", {1, 1}}}},
         {"components",
          {{{"type", "Canvas"}, {"renderMode", "WorldSpace"}},
           {{"type", "TweenScale"}, {"valueIn", {1, 1, 1}}}}},
         {"children",
          {{{"name", "Emoji"}, {"rect", true}, {"components", {{{"type", "UIImage"}}}}}}}}}}};
  VictoryStage s({.extraHumans = nlohmann::json::array({bystander})});
  PlayVictory(s);
  PrefabCategory* prefabs = DataManager::PrefabCategory();
  ASSERT_NE(prefabs, nullptr);
  ASSERT_GE(prefabs->happyEmojis.size(), 4u);
  int cheering = 0;
  for (Transform* child : s.lc->HumansTrans->Children()) {
    Transform* area = child->Find("EmojiArea");
    if (!area) continue;
    auto* image = area->Owner().GetComponentInChildren<UIImage>(true);
    auto* pop = area->Owner().GetComponentInChildren<TweenScale>(true);
    if (auto* animator = child->Owner().GetComponent<Animator>()) {
      ++cheering;
      EXPECT_TRUE(animator->GetBool("HaveGift"));
      EXPECT_EQ(animator->CurrentState(), "Cheer");
      EXPECT_TRUE(pop->State());
      EXPECT_NE(std::find(prefabs->happyEmojis.begin(), prefabs->happyEmojis.end(), image->sprite),
                prefabs->happyEmojis.end());
    } else {
      EXPECT_EQ(child->Owner().Name(), "Bystander");
      EXPECT_FALSE(pop->State());
      EXPECT_EQ(image->sprite, nullptr);
    }
  }
  EXPECT_EQ(cheering, 3);
}

TEST(VictorySequence, EachFigureDrawsItsEmojiOnItsOwn) {
  // Over a few runs the three figures do not all get the same face every time.
  bool differed = false;
  for (int run = 0; run < 4 && !differed; ++run) {
    VictoryStage s;
    PlayVictory(s);
    std::vector<const Texture*> faces;
    for (Transform* child : s.lc->HumansTrans->Children())
      if (Transform* area = child->Find("EmojiArea"))
        faces.push_back(area->Owner().GetComponentInChildren<UIImage>(true)->sprite.get());
    ASSERT_EQ(faces.size(), 3u);
    differed = !(faces[0] == faces[1] && faces[1] == faces[2]);
  }
  EXPECT_TRUE(differed);
}

}  // namespace
}  // namespace rw::game
