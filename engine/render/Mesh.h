// Triangle meshes (CPU data, lazily uploaded) and the procedural shape builders.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/GL.h"

namespace rw {

struct Vertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec2 uv{0.0f};
  // Averaged over vertices sharing a position: the outline hull pushes along it so hard edges
  // do not split open.
  glm::vec3 smoothNormal{0.0f, 1.0f, 0.0f};
};

struct Bounds {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
  glm::vec3 Center() const { return (min + max) * 0.5f; }
  glm::vec3 Size() const { return max - min; }
};

class Mesh {
 public:
  struct SubMesh {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
  };

  Mesh() = default;
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;
  ~Mesh();

  std::string name;
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  // Empty means one submesh covering every index.
  std::vector<SubMesh> subMeshes;

  int SubMeshCount() const { return subMeshes.empty() ? 1 : int(subMeshes.size()); }
  SubMesh GetSubMesh(int i) const;
  const Bounds& GetBounds() const { return bounds_; }

  // Call after editing vertices or indices: recomputes bounds and smooth normals and marks the
  // GPU copy stale.
  void Finish();

  // Binds the vertex array, uploading first if needed. Requires a current context.
  void Bind();

  // Coarser versions of the same shape, for when it is small in the picture. Each knows how far
  // its surface strays from this mesh's along each axis (in this mesh's units, both ways round),
  // so a stretched copy is judged by its own scale on each axis.
  struct Lod {
    std::shared_ptr<Mesh> mesh;
    glm::vec3 error{0.0f};
    // A version only for things a few pixels across (see QualitySettings::tinyVersions).
    bool tiny = false;
  };
  // Adds the next coarser version (coarsest last) and measures its error. Only single-submesh
  // meshes take them: a coarser submesh layout would not line up with the material slots.
  void AddLod(std::shared_ptr<Mesh> coarser, bool tiny = false);
  const std::vector<Lod>& Lods() const { return lods_; }
  // The coarsest version that strays at most maxError once scaled by scale (per axis): this
  // mesh when none does. Tiny versions are passed over unless allowed.
  Mesh* ForError(const glm::vec3& scale, float maxError, bool tiny = true) {
    Mesh* best = this;
    const float limit = maxError * maxError;
    for (const Lod& l : lods_) {
      if (l.tiny && !tiny) break;
      const glm::vec3 e = l.error * scale;
      if (e.x * e.x + e.y * e.y + e.z * e.z <= limit) best = l.mesh.get();
    }
    return best;
  }

 private:
  void Upload();

  Bounds bounds_;
  std::vector<Lod> lods_;
  bool dirty_ = true;
  GLHandle vao_;
  GLuint vbo_ = 0;
  GLuint ibo_ = 0;
};

// Shape builders; all are centred on the origin with outward normals and UVs in 0..1.
namespace MeshBuilder {
std::shared_ptr<Mesh> Box(glm::vec3 size = glm::vec3(1.0f));
std::shared_ptr<Mesh> RoundedBox(glm::vec3 size = glm::vec3(1.0f), float radius = 0.15f,
                                 int segments = 4);
std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int slices = 24, int stacks = 16);
std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int slices = 24);
std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int slices = 24,
                              int stacks = 8);
std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1.0f, int slices = 24);
std::shared_ptr<Mesh> Torus(float radius = 0.5f, float tube = 0.15f, int rings = 32,
                            int sides = 16);
// A flat square on the XZ plane facing +Y.
std::shared_ptr<Mesh> Plane(glm::vec2 size = glm::vec2(10.0f), int divisions = 1);
// A 1x1 quad on the XY plane facing -Z (toward a camera looking along +Z).
std::shared_ptr<Mesh> Quad();

// Builds a shape by name ("Box", "RoundedBox", "Sphere", "Cylinder", "Capsule", "Cone",
// "Torus", "Plane", "Quad"); returns null for an unknown name. Shared per name; the curved ones
// come with coarser versions (Mesh::Lods) for small pictures.
std::shared_ptr<Mesh> Primitive(const std::string& name);
// Per axis, the farthest any vertex of one mesh lies from the other's surface, either way round.
glm::vec3 SurfaceDistance(const Mesh& a, const Mesh& b);
}  // namespace MeshBuilder

}  // namespace rw
