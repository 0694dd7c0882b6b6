// A scene's walkable surface: builds the navigation mesh from authored boxes, or loads a baked
// one, and makes it the mesh the game queries while it is active.
#include "engine/nav/NavMeshSurface.h"

#include "engine/content/Content.h"
#include "engine/content/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"

namespace rw {

RW_REGISTER_COMPONENT(NavMeshSurface);

void NavMeshSurface::Box::Reflect(Fields& f) {
  f("center", center);
  f("size", size);
}

void NavMeshSurface::Reflect(Fields& f) {
  f("boxes", boxes);
  f("bakedFile", bakedFile);
  f("cellSize", settings.cellSize);
  f("cellHeight", settings.cellHeight);
  f("agentHeight", settings.agentHeight);
  f("agentRadius", settings.agentRadius);
  f("agentMaxClimb", settings.agentMaxClimb);
  f("agentMaxSlope", settings.agentMaxSlope);
  if (f.Reading() && !(settings.cellSize > 0.f))
    f.Context().Fail(f.Pointer() + "/cellSize", "expected a cell size above 0");
  if (f.Reading() && !(settings.cellHeight > 0.f))
    f.Context().Fail(f.Pointer() + "/cellHeight", "expected a cell height above 0");
}

// Authored fields are in place by Awake when a scene loads; a surface added from code with
// nothing to build waits for Build().
void NavMeshSurface::Awake() {
  if (!boxes.empty() || !bakedFile.empty()) Build();
}

void NavMeshSurface::OnEnable() {
  if (mesh_.IsBuilt()) NavMesh::SetCurrent(&mesh_);
}

void NavMeshSurface::OnDisable() {
  if (NavMesh::Current() == &mesh_) NavMesh::SetCurrent(nullptr);
}

bool NavMeshSurface::Build() {
  std::string error;
  bool ok = false;
  if (!bakedFile.empty()) {
    try {
      ok = mesh_.Load(Content::Resolve(bakedFile, Owner().Name(), "/bakedFile").string(), &error);
    } catch (const ContentError& e) {
      log::error("{}", e.what());  // already names the object and the field
      return false;
    }
  } else {
    // Each box's top face, carried through the transform so turned and scaled tracks work.
    const glm::mat4 m = GetTransform().LocalToWorldMatrix();
    std::vector<glm::vec3> verts;
    std::vector<int> tris;
    for (const Box& b : boxes) {
      const glm::vec3 h = b.size * 0.5f;
      const int base = static_cast<int>(verts.size());
      for (glm::vec2 c : {glm::vec2(-1, -1), glm::vec2(-1, 1), glm::vec2(1, 1), glm::vec2(1, -1)})
        verts.push_back(
            glm::vec3(m * glm::vec4(b.center + glm::vec3(c.x * h.x, h.y, c.y * h.z), 1.f)));
      tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    ok = mesh_.BuildFromTriangles(verts, tris, settings, &error);
  }
  if (!ok) {
    log::error("{}: NavMeshSurface: {}", Owner().Name(), error);
    return false;
  }
  if (IsActiveAndEnabled()) NavMesh::SetCurrent(&mesh_);
  return true;
}

}  // namespace rw
