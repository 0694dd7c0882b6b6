// The hub of a level: the ladder of toy models, the start and end of a run, progression
// analytics, and moving on to the same or the next scene.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/camera/VirtualCamera.h"
#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneEvent.h"
#include "engine/render/ParticleSystem.h"

namespace rw::game {

class ToyCharacter;

class LevelController : public Component {
 public:
  // One rung of the ladder: the model shown while it is reached and the value that reaches it.
  struct LevelToy {
    TemplateRef toy;
    float toyPrice = 0.0f;
    void Reflect(Fields& f);
  };

  static inline Ref<LevelController> instance;

  float playerSpeedF = 9.0f;
  float playerSpeedH = 25.0f;
  float speedFGain = 0.1f;
  float maxSpeedF = 18.0f;
  bool canSkipToLevel = false;

  // Victory sequence settings.
  float switchCVDuration = 0.5f;
  float fireworkDuration = 0.5f;
  float boxInitScale = 2.5f;
  float fallDuration = 0.7f;
  float riseHeight = 4.5f;
  float riseDuration = 1.0f;
  float jumpPower = 4.0f;
  float jumpDuration = 0.5f;
  float boxTransDuration = 1.0f;
  float boxJumpDuration = 0.5f;
  float boxJumpPower = 6.0f;
  float gameFinalDuration = 0.7f;
  glm::vec3 rotate{0, 0, 360};
  float punchScale = 0.3f;
  float punchDuration = 0.15f;
  float collectRootOffsetNine = 4.3f;
  std::vector<glm::vec2> collectOffsetNine;
  float collectRootOffsetSixteen = 5.1f;
  std::vector<glm::vec2> collectOffsetSixteen;

  Ref<ToyCharacter> player;
  int level = 0;
  bool isInGame = false;
  std::vector<LevelToy> toys;
  std::vector<Ref<VirtualCamera>> victoryCVs;
  Ref<Transform> collectShowPoint;
  Ref<ParticleSystem> fireworks;
  Ref<Transform> giftSpawnPos;
  Ref<Transform> HumansTrans;
  SceneEvent startGame;
  SceneEvent gameOver;

  LevelController();
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Reflect(Fields& f) override;
  void ReflectMethods(Methods& m) override;

  void StartGame();
  // The run's end, failure or victory, is taken once: after either, both do nothing.
  void LevelFailed(std::string reason);
  void LevelVictory();
  void RestartLevel();
  void NextLevel();
  // The value ladder's checks after a gain or a loss: a value at the next rung's price moves
  // up, one below the current rung's price moves down; one rung per check unless
  // canSkipToLevel, and one swap effect either way.
  void CheckEvolution();
  void CheckDegenerate();

  // Makes victory camera `index` live: exactly its object is active among the victory cameras.
  void SwitchVictoryCV(int index);
  // The won level's scene: cameras, fireworks, the gift box, the toy packed, the figures cheering
  // and the success page; started by LevelVictory.
  Routine IEGameVictory();
  // The ladder's toys laid out in front of the camera, the reached ones spinning; started by the
  // last step of IEGameVictory.
  Routine IEShowCollectibleToys();

  // "ready", "running", "failed", "won" or "left".
  const std::string& State() const { return state; }

  // Coins the toy has picked up along the track in this run; they belong in the player's coins
  // once the run is won. Every pickup is also emitted on the event bus as "CoinPicked", with
  // the run's total stored under that name.
  int PickedCoins() const { return pickedCoins; }
  void AddPickedCoins(int amount);

 private:
  void InitGame();
  // Every rung names a template that carries a toy model; ContentError naming the rung if not.
  void CheckLadder() const;
  void ConnectButtons();
  void SetState(const char* s);
  // True for the first failure or victory of the level, false for any after it.
  bool EndRun();

  std::string state;
  bool runEnded = false;
  int pickedCoins = 0;
};

}  // namespace rw::game
