// LevelController: placing the first toy, the run's start and end, analytics and scene changes.
#include "game/gameplay/LevelController.h"

#include "engine/app/RunHooks.h"
#include "engine/content/ContentError.h"
#include "engine/content/Methods.h"
#include "engine/content/SceneLoader.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/Trace.h"
#include "engine/render/Camera.h"
#include "engine/services/Analytics.h"
#include "engine/ui/UIText.h"
#include "game/gameplay/ToyCharacter.h"
#include "game/ui/UIButton.h"
#include "game/ui/UIGame.h"
#include "game/ui/UIPage.h"

namespace rw::game {

RW_REGISTER_COMPONENT(LevelController);

namespace {

const std::string& SceneName() {
  return SceneManager::Get().ActiveSceneName();
}

std::string SceneLabel() {
  const auto& sm = SceneManager::Get();
  return sm.ActiveScenePath().empty() ? sm.ActiveSceneName() : sm.ActiveScenePath();
}

// The closing trace line carries where the run ended.
void EndFields(nlohmann::json& fields) {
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

}  // namespace

void LevelController::LevelToy::Reflect(Fields& f) {
  f("toy", toy);
  f("toyPrice", toyPrice);
}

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
  f("playerSpeedH", playerSpeedH);
  f("speedFGain", speedFGain);
  f("maxSpeedF", maxSpeedF);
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
  m.WithArg("LevelFailed", [this](const nlohmann::json& arg) {
    LevelFailed(arg.is_string() ? arg.get<std::string>() : std::string());
  });
  m("LevelVictory", [this] { LevelVictory(); });
}

void LevelController::Awake() {
  instance.Reset(this);
  RunHooks::endFields = EndFields;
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
  if (instance.Get() == this) instance.Reset();
}

void LevelController::Start() {
  ConnectButtons();
  InitGame();
  Analytics::Initialize();
  SetState("ready");
}

void LevelController::ConnectButtons() {
  UIGame* screen = UIGame::instance.Get();
  if (!screen) return;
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
  connect(screen->nextBtn, &LevelController::NextLevel);
}

void LevelController::InitGame() {
  ToyCharacter* character = player.Get();
  if (!character)
    throw ContentError(SceneLabel(), "LevelController/player", "the level has no ToyCharacter");
  if (level < 0 || level >= static_cast<int>(toys.size())) {
    throw ContentError(SceneLabel(), "LevelController/level",
                       "rung " + std::to_string(level) + " is outside the ladder of " +
                           std::to_string(toys.size()) + " toys");
  }
  const LevelToy& rung = toys[static_cast<size_t>(level)];
  const std::string where = "LevelController/toys/" + std::to_string(level) + "/toy";
  if (!rung.toy) throw ContentError(SceneLabel(), where, "the rung has no toy template");
  SceneObject* copy = Instantiate(rung.toy, &character->GetTransform(), GetScene());
  Toy* toy = copy->GetComponent<Toy>();
  if (!toy) {
    GetScene().DestroyImmediate(copy);
    throw ContentError(SceneLabel(), where, "\"" + rung.toy.path + "\" carries no Toy component");
  }
  copy->GetTransform().SetLocalPosition(glm::vec3(0.0f));
  copy->GetTransform().SetLocalRotation(glm::quat(1, 0, 0, 0));
  Trace::Emit("toy", {{"type", toy->TypeName()}, {"template", rung.toy.path}});
  character->SetInfo(toy, playerSpeedF, playerSpeedH);
}

void LevelController::SetState(const char* s) {
  if (state == s) return;
  state = s;
  Trace::Emit("state", {{"state", state}});
}

void LevelController::StartGame() {
  isInGame = true;
  startGame.Invoke();
  Analytics::ProgressionEvent(ProgressionStatus::Start, SceneName());
  SetState("running");
}

void LevelController::LevelFailed(std::string reason) {
  Analytics::ProgressionEvent(ProgressionStatus::Fail, SceneName());
  isInGame = false;
  gameOver.Invoke();
  Trace::Emit("level_failed", {{"reason", reason}});
  SetState("failed");
  UIGame* screen = UIGame::instance.Get();
  if (!screen) return;
  if (UIText* text = screen->failedReasonTMP.Get()) text->SetText(std::move(reason));
  if (UIPage* page = screen->pageFailed.Get()) page->SetState(true);
}

void LevelController::LevelVictory() {
  Analytics::ProgressionEvent(ProgressionStatus::Complete, SceneName());
  isInGame = false;
  gameOver.Invoke();
  Trace::Emit("level_won");
  SetState("won");
  StartRoutine(IEVictoryPage());
}

Routine LevelController::IEVictoryPage() {
  co_await Wait(0.5);
  UIGame* screen = UIGame::instance.Get();
  if (UIPage* page = screen ? screen->pageSucceeded.Get() : nullptr) page->SetState(true);
}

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
  sm.LoadScene(i + 1 < sm.SceneCount() ? i + 1 : 0);
  // The load happens after this frame, so this still names the scene being left.
  Analytics::ProgressionEvent(ProgressionStatus::Start, SceneName());
  SetState("left");
}

void LevelController::CheckEvolution() {}

void LevelController::CheckDegenerate() {}

}  // namespace rw::game
