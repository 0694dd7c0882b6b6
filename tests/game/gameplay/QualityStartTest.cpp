// The shipped levels start at the quality level the player saved, and their post-processing
// volume carries the profile of whatever level is current.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "engine/app/EngineLoop.h"
#include "engine/content/Content.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/Services.h"
#include "game/data/DataManager.h"
#include "game/data/PlayerProgress.h"
#include "game/services/CameraManager.h"

namespace rw::game {
namespace {

using Level = QualityData::QualityLevelType;

TEST(QualityStart, EveryLevelStartsAtTheSavedChoiceAndItsVolumeFollowsTheLevel) {
  const std::string content = std::string(RW_SOURCE_DIR) + "/content";
  Content::SetRoots({content, std::string(RW_BINARY_DIR) + "/content"});
  // The levels' analytics and saves go to a folder of this test's own.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("rungway-quality-start-" + std::to_string(::getpid()));
  ServicesOptions so;
  so.contentDirectory = content;
  so.saveDirectory = dir;
  ASSERT_TRUE(Services::Configure(so));
  SceneManager::Get().Reset();
  SceneManager::Get().LoadBuildList();
  for (const char* file :
       {"scenes/level_01.json", "scenes/level_02.json", "scenes/level_03.json",
        "scenes/level_04.json", "scenes/level_05.json", "scenes/level_06.json"}) {
    SCOPED_TRACE(file);
    Time::Reset();
    // A fresh scene and data service for each level, as at a launch.
    Scene scene;
    EngineLoop loop(scene);
    rw::SetQualityLevel(rw::QualityLevel::Medium);
    rw::ResetQualityChoice();
    QualityData* quality = DataManager::QualityData();
    ASSERT_NE(quality, nullptr);
    ASSERT_EQ(quality->qualityInfos.size(), 4u);
    // The player chose High on the settings page of an earlier launch: this launch reads it
    // back before the first scene exists.
    PlayerProgress::SetQuality(Level::High);
    rw::ResetQualityChoice();
    rw::SetQualityLevel(rw::QualityLevel::Medium);
    PlayerProgress::Launch(false);
    scene.Clear();

    loop.LoadInitialScene(file, SceneManager::Get().IndexOf(file));
    loop.RunFrame(1.0 / 60.0);
    ASSERT_TRUE(CameraManager::instance);
    PostProcessVolume* volume = CameraManager::instance->postProcessVolume.Get();
    ASSERT_NE(volume, nullptr) << "the camera manager hands the quality setting a volume";
    EXPECT_EQ(rw::GetQualityLevel(), rw::QualityLevel::High);
    EXPECT_EQ(volume->Profile(), quality->qualityInfos[2].profile);
    ASSERT_NE(volume->Profile(), nullptr);
    EXPECT_TRUE(volume->Profile()->bloom && volume->Profile()->vignette);
    EXPECT_TRUE(PostProcessVolume::Blended().Active()) << "the volume is live in the scene";

    // A level changed outside QualityData (as automatic quality does for a player who has not
    // chosen) reaches the volume too.
    rw::SetQualityLevel(rw::QualityLevel::Low);
    loop.RunFrame(1.0 / 60.0);
    EXPECT_EQ(quality->QualityLevel(), Level::Low);
    EXPECT_EQ(volume->Profile(), quality->qualityInfos[0].profile);
    PlayerProgress::ResetProgress();
    rw::ResetQualityChoice();
  }
  Services::Shutdown();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace rw::game
