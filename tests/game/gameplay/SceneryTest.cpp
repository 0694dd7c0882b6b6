// Nothing of a level's scenery may stand between the running camera and the track: the centre
// line is sampled ahead of the camera from the start to the tape, in each level of the build.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/camera/VirtualCamera.h"
#include "engine/content/Content.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Scene.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/gameplay/ToyCharacter.h"

namespace rw::game {
namespace {

namespace fs = std::filesystem;

// One piece of scenery, ready for many segment tests.
struct Shape {
  glm::mat4 toLocal;
  Bounds box;
  bool sphere = false;
  const MeshRenderer* renderer = nullptr;
};

Shape ShapeOf(const MeshRenderer& r) {
  // A scene that is only loaded has not enabled its renderers, so the shape is built here.
  std::shared_ptr<Mesh> built = r.GetMesh() ? nullptr : MeshBuilder::Primitive(r.mesh);
  const Mesh* mesh = r.GetMesh() ? r.GetMesh() : built.get();
  Shape s;
  s.toLocal = glm::inverse(r.GetTransform().LocalToWorldMatrix());
  if (mesh) s.box = mesh->GetBounds();
  s.sphere = r.mesh == "Sphere";
  s.renderer = &r;
  return s;
}

// Where the segment from `a` to `b` first meets the shape, as a share of the way (1 when it
// does not): spheres as ellipsoids, every other shape by its bounding box.
float Meets(const Shape& s, glm::vec3 a, glm::vec3 b) {
  const glm::vec3 p = glm::vec3(s.toLocal * glm::vec4(a, 1.0f));
  const glm::vec3 d = glm::vec3(s.toLocal * glm::vec4(b, 1.0f)) - p;
  const Bounds& box = s.box;
  if (s.sphere) {
    const glm::vec3 c = box.Center();
    const glm::vec3 half = glm::max(box.Size() * 0.5f, glm::vec3(1e-6f));
    const glm::vec3 q = (p - c) / half, e = d / half;
    const float A = glm::dot(e, e), B = 2.0f * glm::dot(q, e), C = glm::dot(q, q) - 1.0f;
    const float disc = B * B - 4 * A * C;
    if (A <= 0.0f || disc < 0.0f) return 1.0f;
    const float t = (-B - std::sqrt(disc)) / (2 * A);
    return t >= 0.0f && t < 1.0f ? t : (C < 0.0f ? 0.0f : 1.0f);
  }
  float t0 = 0.0f, t1 = 1.0f;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-9f) {
      if (p[i] < box.min[i] || p[i] > box.max[i]) return 1.0f;
      continue;
    }
    float n = (box.min[i] - p[i]) / d[i], f = (box.max[i] - p[i]) / d[i];
    if (n > f) std::swap(n, f);
    t0 = std::max(t0, n);
    t1 = std::min(t1, f);
    if (t0 > t1) return 1.0f;
  }
  return t0;
}

// The middle of each half of the track, where the gates stand.
constexpr float kLane = 3.25f;

bool Under(const Transform& t, const Transform* root) {
  return root && (&t == root || t.IsChildOf(root));
}

TEST(Scenery, NothingCoversTheTrackAheadOfTheRunningCamera) {
  const fs::path content = fs::path(RW_SOURCE_DIR) / "content";
  Content::SetRoots({content, fs::path(RW_BINARY_DIR) / "content"});
  LayerMask::Load(*Content::LoadJson("layers.json"), "layers.json");
  std::ifstream in(content / "build.json");
  const nlohmann::json build = nlohmann::json::parse(in);
  ASSERT_GE(build["scenes"].size(), 6u);
  for (const auto& file : build["scenes"]) {
    const std::string path = file.get<std::string>();
    SCOPED_TRACE(path);
    Scene scene;
    LoadSceneObjects(path, scene);
    ToyCharacter* toy = scene.FindFirst<ToyCharacter>();
    SceneObject* cameraObj = scene.Find("Follow Camera");
    SceneObject* tape = scene.Find("Finish");
    ASSERT_TRUE(toy && cameraObj && tape);
    const VirtualCamera* camera = cameraObj->GetComponent<VirtualCamera>();
    ASSERT_NE(camera, nullptr);
    // What stands on or over the track by design: gates, water, coins, the toy, the finish and
    // the victory set beyond it, and the road itself.
    std::vector<const Transform*> onTrack;
    for (const char* name : {"Gates", "Water", "Coins", "Player", "Finish", "LevelController"})
      if (SceneObject* o = scene.Find(name)) onTrack.push_back(&o->GetTransform());
    std::vector<Shape> scenery;
    for (MeshRenderer* r : scene.FindAll<MeshRenderer>()) {
      const Transform& t = r->GetTransform();
      const bool skip = std::any_of(onTrack.begin(), onTrack.end(),
                                    [&](const Transform* root) { return Under(t, root); });
      if (!skip) scenery.push_back(ShapeOf(*r));
    }
    ASSERT_GT(scenery.size(), 20u) << "the level's scenery was not found";
    // Every line of sight below runs within the track's width, under the camera's height; what
    // lies wholly outside that box cannot cover anything.
    const float top = camera->followOffset.y + 0.5f;
    std::erase_if(scenery, [&](const Shape& shape) {
      const glm::mat4 toWorld = glm::inverse(shape.toLocal);
      glm::vec3 lo(1e9f), hi(-1e9f);
      for (int k = 0; k < 8; ++k) {
        const glm::vec3 corner(k & 1 ? shape.box.max.x : shape.box.min.x,
                               k & 2 ? shape.box.max.y : shape.box.min.y,
                               k & 4 ? shape.box.max.z : shape.box.min.z);
        const glm::vec3 w = glm::vec3(toWorld * glm::vec4(corner, 1.0f));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
      }
      return hi.x < toy->minH - 0.5f || lo.x > toy->maxH + 0.5f || hi.y < 0.0f || lo.y > top;
    });
    const float startZ = toy->GetTransform().Position().z;
    const float tapeZ = tape->GetTransform().Position().z;
    int samples = 0;
    for (float z = startZ; z < tapeZ; z += 4.0f) {
      // The camera follows the toy wherever it steers, and the player watches both lanes.
      for (float x : {toy->minH, toy->minH * 0.5f, 0.0f, toy->maxH * 0.5f, toy->maxH}) {
        const glm::vec3 eye = glm::vec3(x, 0, z) + camera->followOffset;
        // The centre line, the lanes and the edges, from the bottom of the picture (between the
        // camera and the toy) to past the next rows of gates.
        for (float ahead = -5.0f; ahead <= 40.0f && z + ahead < tapeZ; ahead += 2.5f) {
          for (float lane : {toy->minH, -kLane, 0.0f, kLane, toy->maxH}) {
            const glm::vec3 point(lane, 0.08f, z + ahead);
            ++samples;
            for (const Shape& shape : scenery) {
              // The road under the point is where the line ends, not in its way.
              if (Meets(shape, eye, point) < 0.995f) {
                const glm::vec3 at = shape.renderer->GetTransform().Position();
                ADD_FAILURE() << shape.renderer->Owner().Name() << " at (" << at.x << ", " << at.y
                              << ", " << at.z << ") covers the track at z " << point.z
                              << " seen from the camera at (" << eye.x << ", " << eye.y << ", "
                              << eye.z << ")";
                goto nextLevel;
              }
            }
          }
        }
      }
    }
    EXPECT_GT(samples, 1000);
  nextLevel:;
  }
}

}  // namespace
}  // namespace rw::game
