// Data assets: the player record through the real save store, quality levels by name, and the
// data service surviving scene loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/render/PostProcessVolume.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/SaveStore.h"
#include "game/data/DataManager.h"
#include "game/data/GlobalData.h"
#include "game/data/QualityData.h"
#include "game/services/CameraManager.h"
#include "tests/game/gameplay/GameplayFixture.h"

namespace rw::game::test {
namespace {

using Level = QualityData::QualityLevelType;

class DataTest : public GameplayFixture {
 protected:
  void SetUp() override {
    GameplayFixture::SetUp();
    dir = std::filesystem::temp_directory_path() / ("rungway-data-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    SaveStore::SetDirectory(dir);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    GameplayFixture::TearDown();
  }
  std::filesystem::path dir;
};

TEST_F(DataTest, PlayerRecordSavesLoadsAndResetsUnderItsKey) {
  PlayerData data;
  EXPECT_FALSE(data.Load());  // first run: nothing stored, nothing changes
  EXPECT_EQ(data.money, 0);
  EXPECT_EQ(data.qualityLevel, Level::Medium);

  data.money = 120;
  data.level = 3;
  data.enableSound = false;
  data.qualityLevel = Level::Ultra;
  ASSERT_TRUE(data.Save());
  ASSERT_TRUE(SaveStore::SetJson("Other", 5));

  SaveStore::Reload();  // read back from the file, not from memory
  PlayerData loaded;
  ASSERT_TRUE(loaded.Load());
  EXPECT_EQ(loaded.money, 120);
  EXPECT_EQ(loaded.level, 3);
  EXPECT_FALSE(loaded.enableSound);
  EXPECT_TRUE(loaded.enableHaptic);
  EXPECT_EQ(loaded.qualityLevel, Level::Ultra);

  ASSERT_TRUE(loaded.Reset());
  data.money = 7;
  ASSERT_TRUE(data.Load());
  EXPECT_EQ(data.money, 0);
  EXPECT_EQ(data.level, 0);
  EXPECT_TRUE(data.enableSound);
  EXPECT_EQ(data.qualityLevel, Level::Medium);
  EXPECT_EQ(SaveStore::GetJson("Other"), nlohmann::json(5));
  // The five fields of the record, and what the game keeps beside them.
  const auto stored = SaveStore::GetJson("Player Data");
  for (const char* field : {"money", "level", "enableSound", "enableHaptic", "qualityLevel",
                            "qualityChosen", "lastScene", "version"})
    EXPECT_TRUE(stored->contains(field)) << field;
  EXPECT_EQ(stored->size(), 8u);
}

TEST(GlobalDataValues, AFrameRateOutsideOneToAThousandIsAContentError) {
  const LoadContext ctx{"data/global.json", nullptr, nullptr};
  for (int rate : {0, -1, 5000}) {
    GlobalData data;
    try {
      ReadRecord(json{{"targetFrameRate", rate}}, data, "", ctx);
      ADD_FAILURE() << rate << " accepted";
    } catch (const ContentError& e) {
      EXPECT_EQ(e.File(), "data/global.json");
      EXPECT_EQ(e.Pointer(), "/targetFrameRate");
      EXPECT_NE(e.Message().find("frames per second from 1 to 1000"), std::string::npos)
          << e.what();
    }
  }
  GlobalData data;
  ReadRecord(json{{"targetFrameRate", 30}}, data, "", ctx);
  EXPECT_EQ(data.targetFrameRate, 30);
}

TEST_F(DataTest, SetQualityMatchesTheLevelNameExactly) {
  QualityData quality;
  for (int i = 0; i < 4; ++i)
    quality.qualityInfos.push_back({static_cast<Level>(i), std::make_shared<PostProfile>()});
  rw::SetQualityLevel(rw::QualityLevel::Low);

  // Without a camera manager only the field and the engine's level change.
  quality.SetQualityLevel(Level::Medium);
  EXPECT_EQ(quality.QualityLevel(), Level::Medium);
  EXPECT_EQ(rw::GetQualityLevel(), rw::QualityLevel::Medium);

  SceneObject* cam = scene.CreateObject("Main Camera");
  auto* volume = cam->AddComponent<PostProcessVolume>();
  cam->AddComponent<CameraManager>()->postProcessVolume.Reset(volume);

  quality.SetQuality("high");
  EXPECT_EQ(quality.QualityLevel(), Level::Medium);
  EXPECT_EQ(rw::GetQualityLevel(), rw::QualityLevel::Medium);
  EXPECT_EQ(volume->Profile(), nullptr);

  quality.SetQuality("High");
  EXPECT_EQ(quality.QualityLevel(), Level::High);
  EXPECT_EQ(rw::GetQualityLevel(), rw::QualityLevel::High);
  EXPECT_EQ(volume->Profile(), quality.qualityInfos[2].profile);
}

TEST_F(DataTest, DataServiceIsOneCopyAcrossSceneLoads) {
  PlayerData* first = DataManager::PlayerData();
  ASSERT_NE(first, nullptr);
  DataManager* service = &DataManager::Instance();
  scene.DestroyNonSurvivors();
  EXPECT_EQ(DataManager::PlayerData(), first);
  EXPECT_EQ(&DataManager::Instance(), service);
  ASSERT_NE(DataManager::GlobalData(), nullptr);
  EXPECT_EQ(DataManager::GlobalData()->targetFrameRate, 60);
  ASSERT_NE(DataManager::PrefabCategory(), nullptr);
  EXPECT_TRUE(DataManager::PrefabCategory()->evolutionParticle);
  scene.Clear();
}

}  // namespace
}  // namespace rw::game::test
