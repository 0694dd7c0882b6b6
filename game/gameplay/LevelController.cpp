// LevelController: placing the first toy, the run's start and end, analytics and scene changes.
#include "game/gameplay/LevelController.h"

#include "engine/app/RunHooks.h"
#include "engine/camera/ImpulseSource.h"
#include "engine/content/ContentError.h"
#include "engine/content/Methods.h"
#include "engine/content/SceneLoader.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/Trace.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "engine/services/Analytics.h"
#include "engine/services/EventBus.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/WaitFor.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/data/DataManager.h"
#include "game/data/PlayerProgress.h"
#include "game/data/PrefabCategory.h"
#include "game/gameplay/RotateSelf.h"
#include "game/gameplay/Toy.h"
#include "game/gameplay/ToyCharacter.h"
#include "game/tween/TweenScale.h"
#include "game/ui/UIButton.h"
#include "game/ui/UIGame.h"
#include "game/ui/UIPage.h"
#include "game/ui/UIPause.h"
#include "game/utils/TextUtils.h"

namespace rw::game {

// Runs one level from placing the toy to the closing scene. Start wires the screen's buttons and
// puts the toy of the current rung on the character; StartGame opens the run, and LevelFailed or
// LevelVictory closes it, with EndRun letting only the first of them through. During a run
// CheckEvolution and CheckDegenerate move `level` along the `toys` ladder by the character's
// price. A win banks the value and starts IEGameVictory, a timed routine that hands over to
// IEShowCollectibleToys. State changes go through SetState, which also informs the pause page and
// the trace.
RW_REGISTER_COMPONENT(LevelController);

namespace {

const std::string& SceneName() {
  return SceneManager::Get().ActiveSceneName();
}

// Content errors name the scene by its path; a scene without one is named by its scene name.
std::string SceneLabel() {
  const auto& sm = SceneManager::Get();
  return sm.ActiveScenePath().empty() ? sm.ActiveSceneName() : sm.ActiveScenePath();
}

// The closing trace line carries where the run ended.
void EndFields(nlohmann::json& fields) {
  // The hook stays installed once Awake has set it, so it looks the controller up on each call and
  // adds no fields when there is none.
  LevelController* lc = LevelController::instance.Get();
  if (!lc) return;
  fields["state"] = lc->State();
  fields["level"] = lc->level;
  if (ToyCharacter* p = lc->player.Get()) {
    const glm::vec3 pos = p->GetTransform().Position();
    fields["totalPrice"] = p->TotalPrice();
    fields["x"] = pos.x;
    fields["z"] = pos.z;
  }
}

// Whether a copy of the template carries a toy model on its root, following a root that is
// itself a copy of another template.
bool CarriesToy(const Template& tmpl) {
  const nlohmann::json* root = &tmpl.root;
  // Owns the template that `root` points into after the first step inward; without it the JSON
  // would be freed while still being read.
  std::shared_ptr<const Template> held;
  // The cap ends the walk when templates refer to each other in a circle; a toy nested deeper than
  // 16 levels counts as not found.
  for (int depth = 0; depth < 16 && root->is_object(); ++depth) {
    if (auto c = root->find("components"); c != root->end() && c->is_array()) {
      for (const auto& entry : *c) {
        auto type = entry.is_object() ? entry.find("type") : entry.end();
        if (type == entry.end() || !type->is_string()) continue;
        // A throwaway component is built just to ask its type, so a class derived from Toy counts
        // as well as Toy itself.
        std::unique_ptr<Component> probe = ComponentRegistry::Create(type->get<std::string>());
        if (dynamic_cast<Toy*>(probe.get())) return true;
      }
    }
    auto inner = root->find("template");
    if (inner == root->end() || !inner->is_string()) return false;
    held = Content::LoadTemplate(inner->get<std::string>(), tmpl.file, "/template");
    root = &held->root;
  }
  return false;
}

}  // namespace

void LevelController::LevelToy::Reflect(Fields& f) {
  f("toy", toy);
  f("toyPrice", toyPrice);
}

// Default slot positions for the collection grid, ordered from the middle outwards so a short
// ladder fills the centre first. The nine are 0.41 apart: centre, four sides, four corners. The
// sixteen sit at 0.2 and 0.6 from the centre lines, so 0.4 apart: the inner four, the eight along
// the edges, then the corners. Slot i belongs to rung i, so reordering the list moves toys around
// the grid.
LevelController::LevelController()
    : collectOffsetNine{{0, 0},          {0, 0.41f},       {-0.41f, 0},
                        {0.41f, 0},      {0, -0.41f},      {-0.41f, 0.41f},
                        {0.41f, -0.41f}, {-0.41f, -0.41f}, {0.41f, 0.41f}},
      collectOffsetSixteen{{-0.2f, 0.2f},  {0.2f, 0.2f},  {-0.2f, -0.2f}, {0.2f, -0.2f},
                           {-0.2f, 0.6f},  {0.2f, 0.6f},  {-0.6f, 0.2f},  {0.6f, 0.2f},
                           {-0.6f, -0.2f}, {0.6f, -0.2f}, {-0.2f, -0.6f}, {0.2f, -0.6f},
                           {-0.6f, -0.6f}, {0.6f, -0.6f}, {-0.6f, 0.6f},  {0.6f, 0.6f}} {}

void LevelController::Reflect(Fields& f) {
  f("playerSpeedF", playerSpeedF);
  // At 0 or less the toy never reaches the tape and the level runs forever.
  f.Require("playerSpeedF", playerSpeedF > 0, "a forward speed above 0");
  f("playerSpeedH", playerSpeedH);
  f("speedFGain", speedFGain);
  f("maxSpeedF", maxSpeedF);
  f.Require("maxSpeedF", maxSpeedF > 0, "a speed cap above 0");
  f("canSkipToLevel", canSkipToLevel);
  f("switchCVDuration", switchCVDuration);
  f("fireworkDuration", fireworkDuration);
  f("boxInitScale", boxInitScale);
  f("fallDuration", fallDuration);
  f("riseHeight", riseHeight);
  f("riseDuration", riseDuration);
  f("jumpPower", jumpPower);
  f("jumpDuration", jumpDuration);
  f("boxTransDuration", boxTransDuration);
  f("boxJumpDuration", boxJumpDuration);
  f("boxJumpPower", boxJumpPower);
  f("gameFinalDuration", gameFinalDuration);
  f("rotate", rotate);
  f("punchScale", punchScale);
  f("punchDuration", punchDuration);
  f("collectRootOffsetNine", collectRootOffsetNine);
  f("collectOffsetNine", collectOffsetNine);
  f("collectRootOffsetSixteen", collectRootOffsetSixteen);
  f("collectOffsetSixteen", collectOffsetSixteen);
  f("player", player);
  f("level", level);
  f("isInGame", isInGame);
  f("toys", toys);
  f("victoryCVs", victoryCVs);
  f("collectShowPoint", collectShowPoint);
  f("fireworks", fireworks);
  f("giftSpawnPos", giftSpawnPos);
  f("HumansTrans", HumansTrans);
  f("startGame", startGame);
  f("gameOver", gameOver);
}

void LevelController::ReflectMethods(Methods& m) {
  m("StartGame", [this] { StartGame(); });
  m("RestartLevel", [this] { RestartLevel(); });
  m("NextLevel", [this] { NextLevel(); });
  m("CheckEvolution", [this] { CheckEvolution(); });
  m("CheckDegenerate", [this] { CheckDegenerate(); });
  // An argument that is not a string still fails the level, with an empty reason.
  m.WithArg("LevelFailed", [this](const nlohmann::json& arg) {
    LevelFailed(arg.is_string() ? arg.get<std::string>() : std::string());
  });
  m("LevelVictory", [this] { LevelVictory(); });
}

void LevelController::Awake() {
  instance.Reset(this);
  RunHooks::endFields = EndFields;
  // Authored references win, and only empty ones are looked up. The lookups below go by object
  // name, so renaming a child such as "Fireworks" or "Humans" leaves its reference null and the
  // victory scene goes on without that piece.
  if (!player) player.Reset(GetScene().FindFirst<ToyCharacter>());
  if (!collectShowPoint) {
    if (Camera* cam = Camera::Main())
      collectShowPoint.Reset(cam->GetTransform().Find("CollectShowPoint"));
  }
  Transform& t = GetTransform();
  if (!fireworks) {
    if (Transform* fx = t.Find("Fireworks"))
      fireworks.Reset(fx->Owner().GetComponent<ParticleSystem>());
  }
  if (!giftSpawnPos) {
    if (Transform* dest = t.Find("FBX Item - Destination"))
      giftSpawnPos.Reset(dest->Find("GiftSpawnPos"));
  }
  if (!HumansTrans) HumansTrans.Reset(t.Find("Humans"));
}

void LevelController::OnDestroy() {
  // The next scene's controller may already have registered itself in its Awake; clearing without
  // this test would wipe out the new one.
  if (instance.Get() == this) instance.Reset();
}

void LevelController::Start() {
  ConnectButtons();
  // Throws on a ladder or start rung that cannot be played, so "ready" is reached only with a toy
  // on the character.
  InitGame();
  Analytics::Initialize();
  SetState("ready");
}

void LevelController::ConnectButtons() {
  UIGame* screen = UIGame::instance.Get();
  if (!screen) return;
  // The listeners hold a Ref and test it, so a press that comes after this controller is gone does
  // nothing.
  Ref<LevelController> self(this);
  auto connect = [&](const Ref<UIButton>& button, void (LevelController::*command)()) {
    if (UIButton* b = button.Get()) {
      b->PointerDown.AddListener([self, command] {
        if (self) (self.Get()->*command)();
      });
    }
  };
  connect(screen->startBtn, &LevelController::StartGame);
  connect(screen->successPageRestartBtn, &LevelController::RestartLevel);
  connect(screen->failedPageRestartBtn, &LevelController::RestartLevel);
  connect(screen->pausePageRestartBtn, &LevelController::RestartLevel);
  connect(screen->nextBtn, &LevelController::NextLevel);
}

// Reads the templates without placing copies in the scene. The error names the rung by its
// zero-based index, so a fault in the third one reads LevelController/toys/2/toy.
void LevelController::CheckLadder() const {
  for (size_t i = 0; i < toys.size(); ++i) {
    const TemplateRef& ref = toys[i].toy;
    const std::string where = "LevelController/toys/" + std::to_string(i) + "/toy";
    if (!ref) throw ContentError(SceneLabel(), where, "the rung has no toy template");
    if (!CarriesToy(*ref.tmpl))
      throw ContentError(SceneLabel(), where, "\"" + ref.path + "\" carries no Toy component");
  }
}

void LevelController::InitGame() {
  ToyCharacter* character = player.Get();
  if (!character)
    throw ContentError(SceneLabel(), "LevelController/player", "the level has no ToyCharacter");
  // `level` is the authored start rung here and indexes `toys` below. With 5 toys it may be 0 to
  // 4; an empty ladder fails for every value.
  if (level < 0 || level >= static_cast<int>(toys.size())) {
    throw ContentError(SceneLabel(), "LevelController/level",
                       "rung " + std::to_string(level) + " is outside the ladder of " +
                           std::to_string(toys.size()) + " toys");
  }
  // Every rung, not only the first: a later rung without a model would leave the hidden old one
  // taking every contact, and the run would never end.
  CheckLadder();
  const LevelToy& rung = toys[static_cast<size_t>(level)];
  SceneObject* copy = Instantiate(rung.toy, &character->GetTransform(), GetScene());
  Toy* toy = copy->GetComponent<Toy>();
  // CheckLadder judged the template; this tests the copy itself, and removes it before throwing so
  // that no stray child stays under the character.
  if (!toy) {
    GetScene().DestroyImmediate(copy);
    throw ContentError(SceneLabel(), "LevelController/toys/" + std::to_string(level) + "/toy",
                       "\"" + rung.toy.path + "\" carries no Toy component");
  }
  // Drops the position and rotation authored on the template's root, so the model stands at the
  // character's origin facing its way. The authored scale is kept.
  copy->GetTransform().SetLocalPosition(glm::vec3(0.0f));
  copy->GetTransform().SetLocalRotation(glm::quat(1, 0, 0, 0));
  Trace::Emit("toy", {{"type", toy->TypeName()}, {"template", rung.toy.path}});
  character->SetInfo(toy, playerSpeedF, playerSpeedH);
}

void LevelController::SetState(const char* s) {
  // Setting the same state again is ignored, so the trace gets one line per change.
  if (state == s) return;
  state = s;
  UIPause::SetRunInProgress(state == "running");
  Trace::Emit("state", {{"state", state}});
}

bool LevelController::EndRun() {
  // A run ends once: an evolution finishing in a pond, or water after the tape, changes nothing.
  if (runEnded) return false;
  runEnded = true;
  return true;
}

void LevelController::StartGame() {
  // Set before the event goes out, so listeners already find the run open; ItemCollector, for one,
  // refuses pickups while this is false.
  isInGame = true;
  startGame.Invoke();
  Analytics::ProgressionEvent(ProgressionStatus::Start, SceneName());
  SetState("running");
}

void LevelController::LevelFailed(std::string reason) {
  if (!EndRun()) return;
  Analytics::ProgressionEvent(ProgressionStatus::Fail, SceneName());
  // Closed before gameOver is invoked, so a listener, or a pickup touched from here on, finds the
  // run over.
  isInGame = false;
  gameOver.Invoke();
  Trace::Emit("level_failed", {{"reason", reason}});
  // FailureEffects polls for this state to play its ending, so it is set before the return below
  // for a scene without a game screen.
  SetState("failed");
  UIGame* screen = UIGame::instance.Get();
  if (!screen) return;
  // The reason arrives in English (as the trace has it) and is shown in the player's language.
  if (UIText* text = screen->failedReasonTMP.Get()) text->SetText(TextUtils::LocEnglish(reason));
  if (UIPage* page = screen->pageFailed.Get()) page->SetState(true);
}

void LevelController::LevelVictory() {
  if (!EndRun()) return;
  Analytics::ProgressionEvent(ProgressionStatus::Complete, SceneName());
  isInGame = false;
  gameOver.Invoke();
  // The player's record, kept between launches, counts the win and banks the toy's value with
  // the coins picked up on the way.
  const float value = (player ? player->TotalPrice() : 0.0f) + static_cast<float>(pickedCoins);
  const PlayerProgress::Reward reward =
      PlayerProgress::LevelWon(SceneManager::Get().ActiveSceneIndex(), value);
  Trace::Emit("level_won", {{"coins", PlayerProgress::Coins()}, {"gained", reward.gained}});
  SetState("won");
  StartRoutine(IEGameVictory());
}

// Leaving through SetState first tells the pause page that no run is in progress. A scene with a
// negative index is not in the scene list and has to be loaded again by its path.
void LevelController::RestartLevel() {
  auto& sm = SceneManager::Get();
  SetState("left");
  if (sm.ActiveSceneIndex() >= 0)
    sm.LoadScene(sm.ActiveSceneIndex());
  else
    sm.LoadSceneFile(sm.ActiveScenePath());
}

void LevelController::NextLevel() {
  auto& sm = SceneManager::Get();
  const int i = sm.ActiveSceneIndex();
  // Wraps round to the first scene: with 5 scenes, index 4 leads to 0. An unlisted scene, index
  // -1, leads to 0 as well.
  sm.LoadScene(i + 1 < sm.SceneCount() ? i + 1 : 0);
  // The load happens after this frame, so this still names the scene being left.
  Analytics::ProgressionEvent(ProgressionStatus::Start, SceneName());
  SetState("left");
}

// Moves up the ladder when the toy's value reaches the next rung's price. With prices 0, 5, 10, 20
// and a value of 12 at rung 0, canSkipToLevel goes straight to rung 2; otherwise this call stops
// at rung 1 and a later call takes the next step.
void LevelController::CheckEvolution() {
  ToyCharacter* character = player.Get();
  if (!character) return;
  const float value = character->TotalPrice();
  const int last = static_cast<int>(toys.size()) - 1;
  const int from = level;
  // The test on `last` comes first, so toys[level + 1] is not read past the end from the top rung.
  auto reachesNext = [&] { return level < last && value >= toys[level + 1].toyPrice; };
  if (canSkipToLevel) {
    while (reachesNext()) ++level;
  } else if (reachesNext()) {
    ++level;
  }
  // No change means no trace line and no model swap. Otherwise the character is told once, however
  // many rungs were passed, with `level` already at its new value.
  if (level == from) return;
  Trace::Emit("rung", {{"level", level}, {"evolution", true}});
  character->ToyEvolution();
}

void LevelController::CheckDegenerate() {
  ToyCharacter* character = player.Get();
  if (!character) return;
  const float value = character->TotalPrice();
  const int from = level;
  // Compares with the current rung's own price, while climbing compares with the next one's, so a
  // value exactly at a price both reaches that rung and holds it. With prices 0, 5, 10, a value of
  // 9.9 at rung 2 falls to rung 1 and stays there. Rung 0 has nothing below it, so even a negative
  // value leaves `level` alone.
  auto fallsBelow = [&] {
    return level >= 1 && level < static_cast<int>(toys.size()) && value < toys[level].toyPrice;
  };
  if (canSkipToLevel) {
    while (fallsBelow()) --level;
  } else if (fallsBelow()) {
    --level;
  }
  if (level == from) return;
  Trace::Emit("rung", {{"level", level}, {"evolution", false}});
  character->ToyDegenerate();
}

// ---- victory ----

namespace {

void VictoryStep(int step) {
  Trace::Emit("victory", {{"step", step}});
}

// The bar over the top of the screen (level, coins, progress) would sit over the cinematic;
// it steps aside until the success page comes.
void ShowTopBar(bool show) {
  UIGame* screen = UIGame::instance.Get();
  if (RectTransform* bar = screen ? screen->areaAdapter.Get() : nullptr)
    bar->Owner().SetActive(show);
}

// "2 of 4 toys", in the player's language.
std::string CollectedCaption(int reached, int total) {
  std::string text = TextUtils::Loc("collected_toys");
  if (text.empty()) text = "{0} of {1} toys";
  // Each mark is looked up separately, so a translation may put the total before the count or
  // leave one out. Only the first occurrence of a mark is replaced, and the 3 is the length of a
  // mark.
  for (auto [mark, value] : {std::pair{"{0}", reached}, std::pair{"{1}", total}}) {
    const size_t at = text.find(mark);
    if (at != std::string::npos) text.replace(at, 3, std::to_string(value));
  }
  return text;
}

// The authored piece the victory scene needs is missing: the step goes on without it.
void Missing(const char* what) {
  log::warn("victory: {} is missing; that part of the scene is skipped", what);
}

ParticleSystem* ParticlesOnOrBelow(Transform* t) {
  // Accepts null, so the result of a Find that found nothing can be passed straight in.
  return t ? t->Owner().GetComponentInChildren<ParticleSystem>(true) : nullptr;
}

}  // namespace

// Leaves one camera active and switches the others off. An index past the list switches them all
// off: with two cameras authored, index 2 does that.
void LevelController::SwitchVictoryCV(int index) {
  for (size_t i = 0; i < victoryCVs.size(); ++i) {
    if (VirtualCamera* cv = victoryCVs[i].Get())
      cv->Owner().SetActive(static_cast<int>(i) == index);
  }
}

// Plays the win as a timeline in which many waits are shorter than the tweens they follow, so
// steps overlap on purpose; changing one wait shifts everything after it. The player, box, lid and
// toy are held in Refs and tested again after the waits, since they can vanish in between. A
// missing piece skips its own action but not the wait, so the timing of the rest holds.
Routine LevelController::IEGameVictory() {
  Ref<Transform> playerTrans(player ? &player->GetTransform() : nullptr);
  auto camera = [this](size_t i) { return i < victoryCVs.size() ? victoryCVs[i].Get() : nullptr; };

  // 1. The camera turns to the toy.
  VictoryStep(1);
  ShowTopBar(false);
  // Aimed before it is switched on, so the view does not start from an old target.
  if (VirtualCamera* cv = camera(0)) {
    cv->SetFollow(playerTrans.Get());
    cv->SetLookAt(playerTrans.Get());
  }
  SwitchVictoryCV(0);
  co_await Wait(switchCVDuration);

  // 2. Fireworks where the toy stopped.
  VictoryStep(2);
  if (ParticleSystem* fx = fireworks.Get()) {
    if (playerTrans) fx->GetTransform().SetPosition(playerTrans->Position());
    fx->Play();
  } else {
    Missing("the fireworks");
  }
  co_await Wait(fireworkDuration);

  // 3. The gift box drops in line with the toy, whatever lane it finished in.
  VictoryStep(3);
  Ref<Transform> box;
  Ref<Transform> lid;
  Ref<ParticleSystem> lidParticles;
  if (giftSpawnPos && playerTrans) {
    // The toy's x is added, not assigned, so an authored x on the pad survives as an offset from
    // the middle of the track: a pad at 0.5 and a toy at -2 put it at -1.5. This must come before
    // the box reads the spawn point's position.
    const glm::vec3 side(playerTrans->Position().x, 0, 0);
    // The landing pad the spawn point belongs to goes along, so the box lands on it.
    if (Transform* pad = giftSpawnPos->Parent())
      pad->SetPosition(pad->Position() + side);
    else
      giftSpawnPos->SetPosition(giftSpawnPos->Position() + side);
  }
  PrefabCategory* prefabs = DataManager::PrefabCategory();
  if (prefabs && prefabs->giftBox && giftSpawnPos) {
    SceneObject* boxObj = Instantiate(prefabs->giftBox, nullptr, GetScene());
    box.Reset(&boxObj->GetTransform());
    box->SetPosition(giftSpawnPos->Position());
    box->SetRotation(glm::quat(1, 0, 0, 0));
    lid.Reset(box->Find("BoxLid"));
    lidParticles.Reset(ParticlesOnOrBelow(lid.Get()));
    // Held back until the lid opens in step 6.
    if (lidParticles) lidParticles->Stop();
    box->SetLocalScale(glm::vec3(boxInitScale));
    // Falls to world height 0, whatever height the pad has.
    MoveYTo(*box, 0.0f, fallDuration).SetEase(Ease::InCubic);
  } else {
    Missing("the gift box template or GiftSpawnPos");
  }
  // This wait and the next make 0.9 of the fall. With a fall of 1 second the camera changes at 0.8
  // and the dust starts at 0.9, just ahead of the touchdown at 1.0.
  co_await Wait(fallDuration * 0.8f);

  // 4. A second camera watches the box land.
  VictoryStep(4);
  if (VirtualCamera* cv = camera(1)) {
    cv->SetLookAt(box.Get());
    cv->SetFollow(box.Get());
  }
  SwitchVictoryCV(1);
  co_await Wait(fallDuration * 0.1f);

  // 5. Dust and a camera shake on landing.
  VictoryStep(5);
  if (box) {
    if (ParticleSystem* dust = ParticlesOnOrBelow(box->Find("FX_FallSandDust"))) dust->Play();
    if (auto* shake = box->Owner().GetComponentInChildren<ImpulseSource>(true))
      shake->GenerateImpulse();
  }
  co_await Wait(0.3);

  // 6. The toy leaves the character and the lid flies up, spinning.
  VictoryStep(6);
  // Searched for now, because the model may have been swapped during the run. It is taken off the
  // character so that it can move on its own into the box.
  Ref<Toy> toy(player ? player->Owner().GetComponentInChildren<Toy>(true) : nullptr);
  if (toy) toy->GetTransform().SetParent(nullptr, true);
  float lidY = 0.0f;
  if (lid) {
    if (lidParticles) lidParticles->Play();
    // Remembered so step 9 can close the lid exactly where it was. riseHeight is the local height
    // the lid goes to, not an amount added to this one.
    lidY = lid->LocalPosition().y;
    LocalMoveYTo(*lid, riseHeight, riseDuration);
    RotateByLocal(*lid, rotate, riseDuration);
  }
  co_await Wait(riseDuration);

  // 7. The toy jumps into the box.
  VictoryStep(7);
  if (toy && box)
    JumpTo(toy->GetTransform(), box->Position() + toy->offsetInGiftBox, jumpPower, 1, jumpDuration);
  co_await Wait(jumpDuration * 0.3f);

  // 8. It settles to its in-box size and turn; its price label goes.
  VictoryStep(8);
  if (toy) {
    Transform& t = toy->GetTransform();
    // The shrink runs from 0.3 to 0.6 of the jump, so the toy has its in-box size before it lands.
    // A rotateInGiftBox of zero means the turn is left as it is, not that the toy is turned to
    // zero.
    ScaleTo(t, toy->scaleInGiftBox, jumpDuration * 0.3f);
    // Detached, so its local rotation is its world rotation.
    if (toy->rotateInGiftBox != glm::vec3(0.0f))
      RotateTo(t, toy->rotateInGiftBox, jumpDuration * 0.3f);
    if (SceneObject* plate = toy->LabelPlate()) plate->SetActive(false);
  }
  co_await Wait(jumpDuration * 0.7f);

  // 9. The lid comes back down, turning again.
  VictoryStep(9);
  if (lid) {
    LocalMoveYTo(*lid, lidY, riseDuration).SetEase(Ease::InSine);
    RotateByLocal(*lid, rotate, riseDuration);
  }
  co_await Wait(riseDuration * 0.9f);

  // 10. The toy is packed.
  VictoryStep(10);
  // Hidden at 0.9 of the lid's way down, when the lid has almost closed over it.
  if (toy) toy->Owner().SetActive(false);
  co_await Wait(riseDuration * 0.1f);

  // 11. The box slides to the figures and hops onto the gift place.
  VictoryStep(11);
  // Both places are needed: without either one the box stays where it landed, while the cameras
  // and the figures carry on.
  Transform* jumpPos = HumansTrans ? HumansTrans->Find("JumpPos") : nullptr;
  Transform* giftPos = HumansTrans ? HumansTrans->Find("GiftPos") : nullptr;
  if (box && jumpPos && giftPos) {
    Sequence seq = TweenManager::Main().NewSequence();
    seq.Append(MoveTo(*box, jumpPos->Position(), boxTransDuration).SetEase(Ease::InQuad));
    seq.Append(
        JumpTo(*box, giftPos->Position(), boxJumpPower, 1, boxJumpDuration).SetEase(Ease::InCubic));
    // Ties the whole slide and hop to the box, so killing the box's tweens stops both.
    seq.SetTarget(*box);
  } else if (box) {
    Missing("Humans/JumpPos or Humans/GiftPos");
  }
  // With a slide of 2 seconds and a hop of 1, the figures' camera comes on at 1.5 and step 13
  // starts the spin at 2.4, while the hop itself ends at 3.0.
  co_await Wait(boxTransDuration * 0.75f);

  // 12. The figures' camera.
  VictoryStep(12);
  SwitchVictoryCV(2);
  co_await Wait(boxJumpDuration * 0.9f);

  // 13. The box spins on its place.
  VictoryStep(13);
  if (lidParticles) lidParticles->Stop();
  if (box) {
    if (auto* spin = box->Owner().GetComponentInChildren<RotateSelf>(true)) spin->isRotate = true;
  }
  co_await Wait(0.2);

  // 14. Every figure with an animator cheers with an emoji of its own.
  VictoryStep(14);
  if (HumansTrans) {
    for (Transform* child : HumansTrans->Children()) {
      Animator* animator = child->Owner().GetComponentInChildren<Animator>(true);
      // JumpPos and GiftPos are looked up under this same parent, so children without an animator
      // are expected and passed over.
      if (!animator) continue;
      animator->SetBool("HaveGift", true);
      Transform* area = child->Find("EmojiArea");
      if (!area) continue;
      UIImage* image = area->Owner().GetComponentInChildren<UIImage>(true);
      if (image && prefabs && !prefabs->happyEmojis.empty()) {
        // Drawn afresh for each figure, so two of them may show the same emoji. With 4 emojis the
        // index must stay within 0 to 3.
        const int pick = Random::Range(0, static_cast<int>(prefabs->happyEmojis.size()));
        image->sprite = prefabs->happyEmojis[static_cast<size_t>(pick)];
      }
      if (auto* pop = area->Owner().GetComponentInChildren<TweenScale>(true)) pop->In();
    }
  }
  co_await Wait(gameFinalDuration);

  // 15. The success page slides in.
  VictoryStep(15);
  UIGame* screen = UIGame::instance.Get();
  if (UIPage* page = screen ? screen->pageSucceeded.Get() : nullptr) page->SetState(true);
  // Put back here, so a return added earlier in this routine would leave the bar hidden.
  ShowTopBar(true);
  co_await Wait(0.5);

  // 16. The collected toys.
  VictoryStep(16);
  StartRoutine(IEShowCollectibleToys());
}

// Fills one slot per rung, in ladder order, and waits for each slot's punch to finish before
// starting the next, so the toys appear one by one. Rungs up to the final `level` show their toy;
// later ones show the unknown effect.
Routine LevelController::IEShowCollectibleToys() {
  Transform* root = collectShowPoint.Get();
  if (!root) {
    Missing("CollectShowPoint");
    co_return;
  }
  const int n = static_cast<int>(toys.size());
  // Up to 9 toys use the small grid and 10 or more the larger one. Only the root's depth is
  // changed to suit; its x and y stay as authored.
  const bool nine = n <= 9;
  glm::vec3 lp = root->LocalPosition();
  lp.z = nine ? collectRootOffsetNine : collectRootOffsetSixteen;
  root->SetLocalPosition(lp);
  const std::vector<glm::vec2>& offsets = nine ? collectOffsetNine : collectOffsetSixteen;
  PrefabCategory* prefabs = DataManager::PrefabCategory();
  // A caption beside the grid (a sibling of the show point, so the slots keep their indices).
  if (Transform* holder = root->Parent()) {
    if (Transform* caption = holder->Find("CollectCaption")) {
      // `level` counts from 0, so rung 1 means two toys reached.
      if (TextMesh* text = caption->Owner().GetComponentInChildren<TextMesh>(true))
        text->SetText(CollectedCaption(std::min(level + 1, n), n));
      caption->Owner().SetActive(true);
    }
  }

  for (int i = 0; i < n; ++i) {
    // `root` is a plain pointer kept across the wait at the end of the loop; the Ref is what tells
    // whether the show point still exists.
    if (!collectShowPoint) co_return;
    // Slots already under the show point are reused. Since earlier passes made sure of slots 0 to
    // i - 1, the child count here is exactly i, and the new copy becomes child i, which GetChild
    // fetches below.
    if (root->ChildCount() <= i) {
      // Past the offset list a slot must be authored in advance; without one the grid ends.
      if (i >= static_cast<int>(offsets.size()) || !prefabs || !prefabs->collectBox) {
        log::warn("victory: no place for collectible slot {} of {}", i, n);
        co_return;
      }
      SceneObject* made = Instantiate(prefabs->collectBox, root, GetScene());
      made->GetTransform().SetLocalRotation(glm::quat(1, 0, 0, 0));
      made->GetTransform().SetLocalPosition(
          {offsets[static_cast<size_t>(i)].x, offsets[static_cast<size_t>(i)].y, 0.0f});
    }
    Transform* slot = root->GetChild(i);
    slot->Owner().SetActive(true);
    // The content hangs on the slot's first child, or on the slot itself when it has none.
    Transform* anchor = slot->ChildCount() > 0 ? slot->GetChild(0) : slot;
    // Goes by the rung the run ended on: at level 1 of 4, slots 0 and 1 show toys and slots 2 and
    // 3 stay unknown. A toy reached and lost again during the run is not shown.
    const bool shown = i <= level;
    if (!shown) {
      if (prefabs && prefabs->unknownParticle) {
        SceneObject* fx = Instantiate(prefabs->unknownParticle, anchor, GetScene());
        fx->GetTransform().SetLocalPosition(glm::vec3(0.0f));
      }
    } else if (const LevelToy& rung = toys[static_cast<size_t>(i)]; rung.toy) {
      SceneObject* copy = Instantiate(rung.toy, anchor, GetScene());
      Transform& t = copy->GetTransform();
      t.SetLocalPosition(glm::vec3(0.0f));
      t.SetLocalRotation(glm::quat(1, 0, 0, 0));
      if (Toy* shownToy = copy->GetComponent<Toy>()) {
        t.SetLocalScale(shownToy->showScale);
        // The anchor is moved, in world space, and the toy stays at its origin. When the slot is
        // its own anchor, the whole slot shifts.
        anchor->SetPosition(anchor->Position() + shownToy->showOffset);
        shownToy->canDynamic = false;
        if (SceneObject* plate = shownToy->LabelPlate()) plate->SetActive(false);
      }
    }
    // Written for both cases, so an authored slot left spinning stops when its toy is not shown.
    if (auto* spin = slot->Owner().GetComponentInChildren<RotateSelf>(true)) spin->isRotate = shown;
    // The toy reached in this run is marked.
    if (Transform* mark = slot->Find("New")) mark->Owner().SetActive(i == level);
    Trace::Emit("collectible", {{"index", i}, {"shown", shown}});
    Tween punch = PunchScale(*slot, glm::vec3(punchScale), punchDuration, 5, 1.0f);
    co_await WaitFor(punch);
  }
}

// The count reaches the player's record only through LevelVictory; LevelFailed does not bank it.
void LevelController::AddPickedCoins(int amount) {
  pickedCoins += amount;
  Trace::Emit("coin", {{"amount", amount}, {"total", pickedCoins}});
  // Stored before the event goes out, so a listener reading "CoinPicked" gets the new total. It is
  // the running total, not this pickup's amount: 2 and then 3 publish 2 and then 5.
  EventBus::SetData("CoinPicked", pickedCoins);
  EventBus::Emit("CoinPicked");
}

}  // namespace rw::game
