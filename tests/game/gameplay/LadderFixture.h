// A small level for ladder and gate tests: four rungs (10, 20, 40, 80), the running toy with its
// show point and money canvas, the game screen with its pop tip queues, and a trace recorder.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/SceneLoader.h"
#include "engine/core/Trace.h"
#include "engine/services/SaveStore.h"
#include "game/gameplay/LevelController.h"
#include "game/gameplay/ToyCharacter.h"
#include "tests/game/gameplay/GameplayFixture.h"

namespace rw::game::test {

struct TraceLine {
  std::string event;
  nlohmann::json fields;
};

class LadderFixture : public GameplayFixture {
 protected:
  void SetUp() override {
    GameplayFixture::SetUp();
    // The generated sounds live in the build tree.
    Content::SetRoots(
        {std::string(RW_SOURCE_DIR) + "/content", std::string(RW_BINARY_DIR) + "/content"});
    SaveStore::SetDirectory(std::filesystem::temp_directory_path() / "rungway-ladder-tests");
    listener = Trace::AddListener([this](std::string_view ev, const nlohmann::json& fields) {
      trace.push_back({std::string(ev), fields});
    });
  }
  void TearDown() override {
    Trace::RemoveListener(listener);
    GameplayFixture::TearDown();
  }

  // Loads the fixture, with `edit` applied to the LevelController's fields, and runs the first
  // frame so the first model is placed.
  void Load(const nlohmann::json& edit = nlohmann::json::object()) {
    std::ifstream in(std::string(RW_SOURCE_DIR) + "/tests/game/gameplay/fixtures/ladder.json");
    nlohmann::json scene = nlohmann::json::parse(in);
    scene["objects"][0]["components"][0].update(edit);
    LoadSceneJson(scene, "tests/game/gameplay/fixtures/ladder.json", this->scene);
    loop->RunFrame(1.0 / 60.0);
    level = LevelController::instance.Get();
    ASSERT_NE(level, nullptr);
    character = level->player.Get();
    ASSERT_NE(character, nullptr);
    trace.clear();
  }

  // The value the character holds, set without any check of the ladder.
  void SetValue(float v) { character->SetTotalPrice(v); }

  std::vector<std::string> Texts(const std::string& event, const char* field = "text") const {
    std::vector<std::string> out;
    for (const auto& l : trace) {
      if (l.event == event) out.push_back(l.fields[field].get<std::string>());
    }
    return out;
  }
  int Count(const std::string& event) const {
    int n = 0;
    for (const auto& l : trace) n += l.event == event;
    return n;
  }
  // How many toy models hang under the character, alive and not yet destroyed.
  int ModelsOnCharacter() const {
    int n = 0;
    for (Transform* child : character->GetTransform().Children())
      n += child->Owner().GetComponent<Toy>() != nullptr && !child->Owner().DestroyRequested();
    return n;
  }

  LevelController* level = nullptr;
  ToyCharacter* character = nullptr;
  std::vector<TraceLine> trace;
  int listener = 0;
};

}  // namespace rw::game::test
