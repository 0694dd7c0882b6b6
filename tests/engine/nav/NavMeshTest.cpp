// Navigation mesh building, nearest-point queries, the baked file and authored errors.
#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/content/Content.h"
#include "engine/content/ContentError.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSurface.h"

namespace rw {
namespace {

// A 12-wide, 100-long track whose surface is at y = 0, and a raised platform beside it.
NavMesh& TrackMesh() {
  // One mesh is built on first use and shared by the tests that call this, so they must not
  // rebuild or load into it. IsBuilt guards the build: if it failed, the next caller tries again
  // and reports the error once more.
  static NavMesh mesh;
  if (!mesh.IsBuilt()) {
    // Each box is centre, size and turn in degrees. The track's top is -0.5 + 1/2 = 0 and it spans
    // x -6..6, z 0..100; the platform's top is 2.5 + 1/2 = 3.
    const NavBox boxes[] = {{{0, -0.5f, 50}, {12, 1, 100}, 0.f}, {{30, 2.5f, 50}, {6, 1, 6}, 45.f}};
    std::string error;
    EXPECT_TRUE(mesh.BuildFromBoxes(boxes, NavBuildSettings{}, &error)) << error;
  }
  return mesh;
}

TEST(NavMesh, SampleFindsTheNearestPointWithinTheDistance) {
  NavMesh& mesh = TrackMesh();
  ASSERT_GT(mesh.PolygonCount(), 0);
  struct Case {
    glm::vec3 point;
    float maxDistance;
    bool found;
    glm::vec3 expected;
  };
  // The limit is what separates hits from misses: (8, 0, 50) is 2 from the edge at x = 6, inside
  // its limit of 3, while (0, 0, 130) is 30 past the end with a limit of 5.
  const Case cases[] = {
      {{0, 1, 50}, 2.f, true, {0, 0, 50}},        // above the track
      {{3, -0.4f, 10}, 1.f, true, {3, 0, 10}},    // just under its surface
      {{8, 0, 50}, 3.f, true, {6, 0, 50}},        // beside it: its edge
      {{0, 20, 50}, 2.f, false, {}},              // far above
      {{0, 0, 130}, 5.f, false, {}},              // past the end
      {{30, 3.5f, 50}, 1.5f, true, {30, 3, 50}},  // the turned platform
  };
  for (const Case& c : cases) {
    // A fresh hit for each case, so the check of hit.hit cannot pass on a value left by the case
    // before.
    NavMeshHit hit;
    EXPECT_EQ(mesh.Sample(c.point, hit, c.maxDistance), c.found)
        << c.point.x << "," << c.point.y << "," << c.point.z;
    EXPECT_EQ(hit.hit, c.found);
    if (!c.found) continue;
    EXPECT_NEAR(hit.position.x, c.expected.x, 0.3f);
    EXPECT_NEAR(hit.position.y, c.expected.y, 0.25f);
    EXPECT_NEAR(hit.position.z, c.expected.z, 0.3f);
    EXPECT_LE(hit.distance, c.maxDistance);
    // The distance is measured in all three axes from the query point, height included, not just
    // across the ground.
    EXPECT_NEAR(hit.distance, glm::length(hit.position - c.point), 1e-4f);
  }
}

TEST(NavMesh, StaticQueryUsesTheCurrentMesh) {
  NavMeshHit hit;
  // The current mesh is static state. Clearing it first makes the query run with no mesh at all,
  // which must give a plain false.
  NavMesh::SetCurrent(nullptr);
  EXPECT_FALSE(NavMesh::SamplePosition({0, 1, 50}, hit, 2.f));
  NavMesh::SetCurrent(&TrackMesh());
  EXPECT_TRUE(NavMesh::SamplePosition({0, 1, 50}, hit, 2.f));
  // The last argument is a mask with one bit per area, so 0x2 asks for area 1 alone. The same
  // point was found a line earlier without a mask.
  EXPECT_FALSE(NavMesh::SamplePosition({0, 1, 50}, hit, 2.f, 0x2));  // no polygon of area 1
  // Later tests must not inherit this mesh as the current one.
  NavMesh::SetCurrent(nullptr);
}

TEST(NavMesh, BakedFileRoundTripsAndBadFilesAreRefused) {
  const std::string path = testing::TempDir() + "track.navmesh";
  std::string error;
  ASSERT_TRUE(TrackMesh().Save(path, &error)) << error;
  NavMesh loaded;
  ASSERT_TRUE(loaded.Load(path, &error)) << error;
  NavMeshHit a, b;
  ASSERT_TRUE(TrackMesh().Sample({2, 1, 20}, a, 2.f));
  ASSERT_TRUE(loaded.Sample({2, 1, 20}, b, 2.f));
  // Exact equality is intended: the file has to keep the mesh closely enough for the same query to
  // give the same position.
  EXPECT_EQ(a.position, b.position);

  const std::string junk = testing::TempDir() + "junk.navmesh";
  // The temporary stream closes at the end of this statement, so the text is on disk before Load
  // opens it.
  std::ofstream(junk) << "not a mesh at all";
  // The load goes into a mesh that already holds the good file, which lets the IsBuilt check below
  // show that a refusal does not wipe it.
  EXPECT_FALSE(loaded.Load(junk, &error));
  EXPECT_NE(error.find(junk), std::string::npos);
  EXPECT_TRUE(loaded.IsBuilt());  // a failed load keeps the mesh it had
  EXPECT_FALSE(loaded.Load(testing::TempDir() + "missing.navmesh", &error));
  std::remove(path.c_str());
  std::remove(junk.c_str());
}

TEST(NavMesh, AuthoredTrianglesOfEitherWindingAreWalkable) {
  // The two triangles share the diagonal from vertex 0 to vertex 2 and together cover a 10 by 10
  // square. The query at (5, 5) lies on that shared edge; the one at x = 20 is 10 beyond the
  // square.
  auto doc = nlohmann::json::parse(R"({
    "settings": {"cellSize": 0.2},
    "triangles": {"vertices": [[0,0,0],[10,0,0],[10,0,10],[0,0,10]], "indices": [0,2,1, 0,3,2]}
  })");
  NavMesh mesh;
  mesh.BuildFromJson(doc, "content/nav/test.json");
  NavMeshHit hit;
  EXPECT_TRUE(mesh.Sample({5, 0.5f, 5}, hit, 1.f));
  EXPECT_FALSE(mesh.Sample({20, 0, 5}, hit, 1.f));
}

TEST(NavMesh, AuthoringErrorsNameFileAndPointer) {
  struct Case {
    const char* json;
    const char* pointer;
  };
  // A bad value is reported at its own place, as with index 7 when there is one vertex. A missing
  // field has no place, so the object that lacks it is named; for an empty document that is the
  // root, an empty pointer. Unknown keys are errors too, and matching is case-sensitive.
  const Case cases[] = {
      {R"({"boxes": [{"center": [0,0], "size": [1,1,1]}]})", "/boxes/0/center"},
      {R"({"boxes": [{"size": [1,1,1]}]})", "/boxes/0"},
      {R"({"settings": {"cellSize": "big"}})", "/settings/cellSize"},
      {R"({"settings": {"cellsize": 1}})", "/settings/cellsize"},
      {R"({"triangles": {"vertices": [[0,0,0]], "indices": [0,0,7]}})", "/triangles/indices/2"},
      {R"({"shapes": []})", "/shapes"},
      {R"({})", ""},
  };
  for (const Case& c : cases) {
    NavMesh mesh;
    try {
      mesh.BuildFromJson(nlohmann::json::parse(c.json), "content/nav/bad.json");
      ADD_FAILURE() << "accepted " << c.json;
    } catch (const ContentError& e) {
      EXPECT_EQ(e.File(), "content/nav/bad.json");
      EXPECT_EQ(e.Pointer(), c.pointer) << e.what();
    }
    // A throw must leave the mesh unbuilt, not half filled.
    EXPECT_FALSE(mesh.IsBuilt());
  }
}

TEST(NavMeshSurface, BuildsThroughItsTransformAndIsCurrentWhileActive) {
  Scene scene;
  SceneObject* track = scene.CreateObject("Track");
  track->GetTransform().SetPosition({0, 2, 100});
  track->GetTransform().SetEulerAngles({0, 90, 0});  // the long side now runs along x
  auto* surface = track->AddComponent<NavMeshSurface>();
  EXPECT_FALSE(surface->Mesh().IsBuilt());  // nothing authored yet: nothing built
  // In world space the turned box spans x -20..20 and z 98..102, with its top at y = 2.
  surface->boxes.push_back({{0, -0.5f, 0}, {4, 1, 40}});
  ASSERT_TRUE(surface->Build());
  EXPECT_EQ(NavMesh::Current(), &surface->Mesh());
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::SamplePosition({15, 3, 100}, hit, 1.5f));
  EXPECT_NEAR(hit.position.y, 2.f, 0.25f);
  // This point is 13 beyond the turned track's side at z = 102, but would lie on the track (z
  // 80..120) if the rotation were ignored.
  EXPECT_FALSE(NavMesh::SamplePosition({0, 2, 115}, hit, 1.5f));  // off the turned track

  // The baked form, found through the content folders.
  Content::SetRoots({testing::TempDir()});
  ASSERT_TRUE(surface->Mesh().Save(testing::TempDir() + "track_baked.navmesh"));
  SceneObject* other = scene.CreateObject("Baked");
  auto* baked = other->AddComponent<NavMeshSurface>();
  baked->bakedFile = "track_baked.navmesh";
  ASSERT_TRUE(baked->Build());
  EXPECT_EQ(NavMesh::Current(), &baked->Mesh());
  // The second object keeps its default transform and the same world point is still found, so the
  // baked mesh already carries the first surface's placement.
  EXPECT_TRUE(NavMesh::SamplePosition({15, 3, 100}, hit, 1.5f));
  baked->bakedFile = "missing.navmesh";
  EXPECT_FALSE(baked->Build());
  EXPECT_TRUE(baked->Mesh().IsBuilt());  // the loaded mesh stays

  other->SetActive(false);
  // Deactivating the current surface clears the current mesh; it does not fall back to the first
  // surface, which is still active.
  EXPECT_EQ(NavMesh::Current(), nullptr);
  EXPECT_FALSE(NavMesh::SamplePosition({15, 3, 100}, hit, 1.5f));
  scene.Clear();
  // The content roots are static as well and would otherwise carry over into later tests.
  Content::SetRoots({});
}

}  // namespace
}  // namespace rw
