// Every environment template builds, draws something, and keeps to the track's shape: the
// pieces tile without gaps and leave the running lane clear of anything solid-looking.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/content/SceneLoader.h"
#include "engine/render/MeshRenderer.h"
#include "tests/game/gameplay/GameplayFixture.h"

namespace rw::game::test {
namespace {

namespace fs = std::filesystem;

// Builds environment templates into a scene and checks their renderers through world-space boxes.
// Build returns the renderers of one template, BoundsOf turns each mesh into a WorldBox, and the
// tiling test compares these boxes with the lane and with the z range a piece must cover.
struct WorldBox {
  // Starts inside out, so that the first point replaces both corners.
  glm::vec3 min{1e9f}, max{-1e9f};
};

// World-space bounds of one renderer's mesh.
WorldBox BoundsOf(MeshRenderer& r) {
  WorldBox w;
  const Bounds& b = r.GetMesh()->GetBounds();
  // The three bits of i choose max or min for x, y and z: 5 gives max x, min y, max z. All eight
  // corners are needed because a rotation can make any of them the outermost.
  for (int i = 0; i < 8; ++i) {
    glm::vec3 p = r.GetTransform().TransformPoint(
        {i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z});
    w.min = glm::min(w.min, p);
    w.max = glm::max(w.max, p);
  }
  return w;
}

class EnvTemplatesTest : public GameplayFixture {
 protected:
  std::vector<MeshRenderer*> Build(const std::string& file) {
    SceneObject* obj = Instantiate(*Content::LoadTemplate("templates/env/" + file), nullptr, scene);
    std::vector<MeshRenderer*> out;
    // A template that fails to build yields an empty list, which the first test reports.
    if (obj) obj->GetComponentsInChildren<MeshRenderer>(out, true);
    return out;
  }
};

TEST_F(EnvTemplatesTest, EveryTemplateBuildsAndDraws) {
  for (const auto& e : fs::directory_iterator(fs::path(RW_SOURCE_DIR) / "content/templates/env")) {
    if (e.path().extension() != ".json") continue;
    const std::string file = e.path().filename().string();
    SCOPED_TRACE(file);
    std::vector<MeshRenderer*> parts = Build(file);
    EXPECT_FALSE(parts.empty());
    for (MeshRenderer* r : parts) {
      EXPECT_NE(r->GetMesh(), nullptr) << r->Owner().Name();
      EXPECT_FALSE(r->SharedMaterials().empty()) << r->Owner().Name() << " has no material";
    }
  }
}

TEST_F(EnvTemplatesTest, PiecesTileAlongTheTrackAndKeepTheLaneClear) {
  // The toy steers within x = -6..6 and stands on y = 0.
  for (const char* file : {"track_piece_a.json", "track_piece_b.json", "track_start.json"}) {
    SCOPED_TRACE(file);
    // Without a "Ground" renderer these values remain and the range checks at the end fail.
    float groundMin = 1e9f, groundMax = -1e9f;
    for (MeshRenderer* r : Build(file)) {
      WorldBox w = BoundsOf(*r);
      if (r->Owner().Name() == "Ground") {
        EXPECT_NEAR(w.max.y, 0.0f, 1e-4f) << "the track surface is not at y = 0";
        EXPECT_LE(w.min.x, -6.5f);
        EXPECT_GE(w.max.x, 6.5f);
        groundMin = w.min.z;
        groundMax = w.max.z;
      }
      // A box from x = 5 to 8 overlaps the lane and must stay below 0.05.
      const bool inLane = w.max.x > -6.0f && w.min.x < 6.0f;
      EXPECT_TRUE(!inLane || w.max.y < 0.05f) << r->Owner().Name() << " stands in the running lane";
    }
    const bool isStart = std::string(file) == "track_start.json";
    EXPECT_NEAR(groundMin, isStart ? -10.0f : 0.0f, 1e-3f);
    EXPECT_NEAR(groundMax, isStart ? 0.0f : 20.0f, 1e-3f);
  }
}

}  // namespace
}  // namespace rw::game::test
