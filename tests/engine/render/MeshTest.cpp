// Shape builders, camera projection, letterboxing and post-profile blending: pure math.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include <glm/gtc/constants.hpp>

#include "engine/render/CameraMath.h"
#include "engine/render/Mesh.h"
#include "engine/render/PostProfile.h"
#include "engine/render/Window.h"

namespace rw {
namespace {

struct ShapeCase {
  const char* name;
  std::function<std::shared_ptr<Mesh>()> build;
  // Closed convex-ish shapes: every normal points away from the centre.
  bool radial;
};

class Shapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(Shapes, AreWellFormedAndFaceOutward) {
  auto mesh = GetParam().build();
  ASSERT_FALSE(mesh->vertices.empty());
  ASSERT_EQ(mesh->indices.size() % 3, 0u);
  for (const Vertex& v : mesh->vertices) {
    EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
    EXPECT_NEAR(glm::length(v.smoothNormal), 1.0f, 1e-3f);
    EXPECT_TRUE(v.uv.x >= -1e-4f && v.uv.x <= 1.0001f && v.uv.y >= -1e-4f && v.uv.y <= 1.0001f);
    if (GetParam().radial && glm::length(v.position) > 1e-3f) {
      EXPECT_GT(glm::dot(v.normal, v.position), -1e-3f) << GetParam().name;
    }
  }
  int facing = 0, total = 0;
  for (size_t i = 0; i < mesh->indices.size(); i += 3) {
    ASSERT_LT(mesh->indices[i + 2], mesh->vertices.size());
    const Vertex& a = mesh->vertices[mesh->indices[i]];
    const Vertex& b = mesh->vertices[mesh->indices[i + 1]];
    const Vertex& c = mesh->vertices[mesh->indices[i + 2]];
    glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
    // A row closing to a pole or a tip adds no triangles of no area: they would cost a draw
    // and show nothing.
    EXPECT_GT(glm::length(n), 1e-7f) << GetParam().name << ": triangle " << i / 3;
    ++total;
    if (glm::dot(n, a.normal + b.normal + c.normal) > 0) ++facing;
  }
  // Winding agrees with the normals, which the renderer's culling depends on.
  EXPECT_EQ(facing, total) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Builders, Shapes,
    ::testing::Values(ShapeCase{"Box",
                                [] {
                                  return MeshBuilder::Box({1, 2, 3});
                                },
                                true},
                      ShapeCase{"RoundedBox",
                                [] {
                                  return MeshBuilder::RoundedBox({1, 1.5f, 2}, 0.2f);
                                },
                                true},
                      ShapeCase{"Sphere", [] { return MeshBuilder::Sphere(); }, true},
                      ShapeCase{"Cylinder", [] { return MeshBuilder::Cylinder(); }, true},
                      ShapeCase{"Capsule", [] { return MeshBuilder::Capsule(); }, true},
                      ShapeCase{"Cone", [] { return MeshBuilder::Cone(); }, true},
                      ShapeCase{"Torus", [] { return MeshBuilder::Torus(); }, false},
                      ShapeCase{"Plane",
                                [] {
                                  return MeshBuilder::Plane({4, 2}, 3);
                                },
                                false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MeshTest, BoundsAndTorusNormalsPointAwayFromTheTube) {
  auto box = MeshBuilder::Box({2, 4, 6});
  EXPECT_EQ(box->GetBounds().min, glm::vec3(-1, -2, -3));
  EXPECT_EQ(box->GetBounds().max, glm::vec3(1, 2, 3));
  auto torus = MeshBuilder::Torus(1.0f, 0.25f);
  for (const Vertex& v : torus->vertices) {
    glm::vec3 ring = glm::normalize(glm::vec3(v.position.x, 0, v.position.z));
    EXPECT_GT(glm::dot(v.normal, v.position - ring), 0.0f);
  }
  EXPECT_EQ(MeshBuilder::Primitive("Sphere"), MeshBuilder::Primitive("Sphere"));
  EXPECT_EQ(MeshBuilder::Primitive("Teapot"), nullptr);
}

TEST(MeshTest, CurvedPrimitivesComeWithCoarserVersionsThatStrayMoreTheCoarserTheyAre) {
  for (const char* name : {"RoundedBox", "Sphere", "Cylinder", "Capsule", "Cone", "Torus"}) {
    SCOPED_TRACE(name);
    Mesh* finest = MeshBuilder::Primitive(name).get();
    ASSERT_GE(finest->Lods().size(), 3u);
    size_t triangles = finest->indices.size();
    float error = 0.0f;
    for (const Mesh::Lod& lod : finest->Lods()) {
      EXPECT_LT(lod.mesh->indices.size(), triangles);
      const float length = glm::length(lod.error);
      EXPECT_GT(length, error);
      // Every version is the same shape: within a few hundredths of the shape's size, or a
      // quarter of it for the four-sided ones kept for things a few pixels across.
      EXPECT_LT(length, lod.tiny ? 0.25f : 0.15f);
      triangles = lod.mesh->indices.size();
      error = length;
    }
    EXPECT_EQ(finest->ForError(glm::vec3(1.0f), 0.0f), finest);
    EXPECT_EQ(finest->ForError(glm::vec3(1.0f), 1.0f), finest->Lods().back().mesh.get());
    // Without the tiny versions the coarsest is the last of the others.
    const Mesh* coarsest = finest;
    for (const Mesh::Lod& lod : finest->Lods())
      if (!lod.tiny) coarsest = lod.mesh.get();
    EXPECT_EQ(finest->ForError(glm::vec3(1.0f), 1.0f, false), coarsest);
  }
}

TEST(MeshTest, SurfaceDistanceMatchesTheGapBetweenACircleAndItsPolygon) {
  // A cylinder of 8 slices lies inside the one of 64 by r (1 - cos(pi / 8)) at its flat sides.
  auto fine = MeshBuilder::Cylinder(1.0f, 2.0f, 64);
  auto coarse = MeshBuilder::Cylinder(1.0f, 2.0f, 8);
  const glm::vec3 d = MeshBuilder::SurfaceDistance(*fine, *coarse);
  const float expected = 1.0f - std::cos(glm::pi<float>() / 8.0f);
  EXPECT_NEAR(std::max(d.x, d.z), expected, 0.01f);
  EXPECT_NEAR(d.y, 0.0f, 1e-4f) << "the caps are the same height";
  EXPECT_EQ(MeshBuilder::SurfaceDistance(*fine, *fine), glm::vec3(0.0f));

  // A copy is judged by its scale on each axis: a cylinder's versions differ only across it,
  // so one stretched ten times along its axis keeps the version of the unstretched one.
  Mesh* cylinder = MeshBuilder::Primitive("Cylinder").get();
  const float limit = glm::length(cylinder->Lods()[1].error) * 1.01f;
  EXPECT_EQ(cylinder->ForError(glm::vec3(1, 1, 1), limit), cylinder->Lods()[1].mesh.get());
  EXPECT_EQ(cylinder->ForError(glm::vec3(1, 10, 1), limit), cylinder->Lods()[1].mesh.get());
  EXPECT_NE(cylinder->ForError(glm::vec3(10, 1, 1), limit), cylinder->Lods()[1].mesh.get());
}

TEST(CameraMathTest, WorldToViewportPoint) {
  CameraParams p;
  p.position = {0, 0, -10};
  p.aspect = 0.5f;
  CameraView view = MakeCameraView(p);
  struct Case {
    glm::vec3 world;
    glm::vec3 expect;  // -1 means "less than 0.5", 2 means "more than 0.5"
  } cases[] = {
      {{0, 0, 0}, {0.5f, 0.5f, 10}}, {{1, 0, 0}, {2, 0.5f, 10}},      {{0, 1, 0}, {0.5f, 2, 10}},
      {{-1, -1, 0}, {-1, -1, 10}},   {{0, 0, -15}, {0.5f, 0.5f, -5}},
  };
  for (const Case& c : cases) {
    glm::vec3 v = WorldToViewportPoint(view, c.world);
    auto check = [&](float got, float want) {
      if (want == 2)
        EXPECT_GT(got, 0.5f);
      else if (want == -1)
        EXPECT_LT(got, 0.5f);
      else
        EXPECT_NEAR(got, want, 1e-4f);
    };
    check(v.x, c.expect.x);
    check(v.y, c.expect.y);
    EXPECT_NEAR(v.z, c.expect.z, 1e-4f);
  }
  // The top edge of the vertical field of view lands on y = 1.
  float half = std::tan(glm::radians(p.fieldOfView * 0.5f)) * 10.0f;
  EXPECT_NEAR(WorldToViewportPoint(view, {0, half, 0}).y, 1.0f, 1e-4f);
  EXPECT_NEAR(WorldToViewportPoint(view, {half * p.aspect, 0, 0}).x, 1.0f, 1e-4f);
  // LookRotation aims +Z at the direction.
  glm::quat q = LookRotation({1, 0, 0});
  EXPECT_NEAR(glm::distance(q * glm::vec3(0, 0, 1), glm::vec3(1, 0, 0)), 0.0f, 1e-5f);
}

TEST(WindowTest, LetterboxKeepsThePortraitAspectCentred) {
  struct Case {
    int w, h;
    ViewportRect want;
  } cases[] = {
      {540, 960, {0, 0, 540, 960}},
      {1920, 1080, {656, 0, 608, 1080}},  // wide window: bars left and right
      {540, 1200, {0, 120, 540, 960}},    // tall window: bars above and below
  };
  for (const Case& c : cases) {
    ViewportRect r = Letterbox(c.w, c.h, 9.0f / 16.0f);
    EXPECT_EQ(r.x, c.want.x) << c.w << "x" << c.h;
    EXPECT_EQ(r.y, c.want.y);
    EXPECT_EQ(r.width, c.want.width);
    EXPECT_EQ(r.height, c.want.height);
  }
}

TEST(PostProfileTest, BlendsByWeight) {
  PostProfile p;
  p.vignette = true;
  p.vignetteIntensity = 0.6f;
  p.colorGrading = true;
  p.saturation = 40;
  PostProfile base = PostProfile::Neutral();
  EXPECT_FALSE(BlendProfile(base, p, 0.0f).Active());
  PostProfile half = BlendProfile(base, p, 0.5f);
  EXPECT_NEAR(half.vignetteIntensity, 0.3f, 1e-6f);
  EXPECT_NEAR(half.saturation, 20.0f, 1e-5f);
  EXPECT_FALSE(half.bloom) << "effects the profile lacks stay off";
  EXPECT_NEAR(BlendProfile(base, p, 3.0f).vignetteIntensity, 0.6f, 1e-6f) << "weight is clamped";
}

}  // namespace
}  // namespace rw

#include "engine/render/Texture.h"

namespace rw {
namespace {

TEST(ImageTest, PngRoundTripKeepsPixelsAndRowOrder) {
  Image img;
  img.width = 3;
  img.height = 2;
  img.pixels = {255, 0,  0,  255, 0,  255, 0,  255, 0,  0,  255, 128,
                10,  20, 30, 255, 40, 50,  60, 0,   70, 80, 90,  255};
  std::string path = (std::filesystem::temp_directory_path() /
                      ("rungway-roundtrip-" + std::to_string(::getpid()) + ".png"))
                         .string();
  std::string error;
  ASSERT_TRUE(SavePNG(img, path, error)) << error;
  Image back;
  ASSERT_TRUE(LoadImage(path, back, error)) << error;
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.height, 2);
  EXPECT_EQ(back.pixels, img.pixels);

  EXPECT_FALSE(LoadImage("/nonexistent/sprite.png", back, error));
  EXPECT_NE(error.find("/nonexistent/sprite.png"), std::string::npos) << error;
  EXPECT_FALSE(SavePNG(Image{}, path, error)) << "an empty picture is refused";
  EXPECT_FALSE(SavePNG(img, "/nonexistent/dir/shot.png", error));
  EXPECT_NE(error.find("/nonexistent/dir/shot.png"), std::string::npos) << error;
  EXPECT_FALSE(SavePNG(img, "/dev/full", error)) << "a full disk fails the save";
  EXPECT_NE(error.find("No space left"), std::string::npos) << error;
  std::filesystem::remove(path);
}

// A PNG signature and header claiming 65535 x 65535 pixels (16 GB once decoded).
TEST(ImageTest, AnImageClaimingHugeSidesIsRefusedUnread) {
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\xff\xff\0\0\xff\xff\x08\x06\0\0\0", 29);
  png += std::string(4, '\0') + std::string(180, '\0');  // CRC and a stand-in for the data
  const auto path = std::filesystem::temp_directory_path() /
                    ("rungway-huge-" + std::to_string(::getpid()) + ".png");
  std::ofstream(path, std::ios::binary) << png;
  Image image;
  std::string error;
  EXPECT_FALSE(LoadImage(path.string(), image, error));
  EXPECT_NE(error.find("claims 65535 x 65535 pixels; each side must be 1 to 8192"),
            std::string::npos)
      << error;
  EXPECT_TRUE(image.Empty());
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace rw
