// The outline component and the coarse hulls its outline is drawn from.
#include "engine/render/Outline.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include <glm/geometric.hpp>

#include "engine/content/Fields.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/ActiveList.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderQueue.h"

namespace rw {

RW_REGISTER_COMPONENT(Outline);

namespace {

// Tessellated so that at a toy's size on screen the coarse silhouette lies within about a pixel
// inside the real one: the real surface covers the difference, and the hull's band keeps its
// width. Drawn larger instead, the hull's mask would leave a gap between object and outline.
// Parts smaller than kSmallPart world units (stickers, eyes, buttons) need fewer sides still.
constexpr float kSmallPart = 0.5f;

std::shared_ptr<Mesh> CoarseShape(const std::string& name, bool small) {
  const int n = small ? 10 : 16;
  if (name == "RoundedBox") return MeshBuilder::RoundedBox(glm::vec3(1.0f), 0.15f, small ? 1 : 2);
  if (name == "Sphere") return MeshBuilder::Sphere(0.5f, n, small ? 6 : 12);
  if (name == "Cylinder") return MeshBuilder::Cylinder(0.5f, 2.0f, n);
  if (name == "Capsule") return MeshBuilder::Capsule(0.5f, 2.0f, n, small ? 3 : 6);
  if (name == "Cone") return MeshBuilder::Cone(0.5f, 1.0f, n);
  if (name == "Torus") return MeshBuilder::Torus(0.5f, 0.15f, small ? 12 : 20, small ? 6 : 10);
  return nullptr;  // Box, Plane, Quad: already as coarse as they come
}

float LargestExtent(const Mesh& mesh, const glm::mat4& model) {
  const glm::vec3 size = mesh.GetBounds().Size();
  return std::max({glm::length(glm::vec3(model[0])) * size.x,
                   glm::length(glm::vec3(model[1])) * size.y,
                   glm::length(glm::vec3(model[2])) * size.z});
}

void GatherFrom(const Transform& t, const Outline& o, std::vector<OutlineDraw>& out) {
  const SceneObject& obj = t.Owner();
  if (!obj.ActiveSelf()) return;
  if (const MeshRenderer* r = obj.GetComponent<MeshRenderer>(); r && r->Enabled()) {
    const glm::mat4 model = t.LocalToWorldMatrix();
    const Mesh* mesh = r->GetMesh();
    const float extent = mesh ? LargestExtent(*mesh, model) : 0.0f;
    if (Mesh* hull = Outline::HullFor(*r, extent)) {
      const Color& c = o.outlineColor;
      out.push_back({hull, model, {c.r, c.g, c.b, c.a}, o.outlineWidth});
    }
  }
  for (const Transform* child : t.Children()) GatherFrom(*child, o, out);
}

}  // namespace

void Outline::Reflect(Fields& f) {
  f("outlineColor", outlineColor);
  f("outlineWidth", outlineWidth);
}

void Outline::OnEnable() {
  ActiveList<Outline>::Add(this);
}
void Outline::OnDisable() {
  ActiveList<Outline>::Remove(this);
}

void Outline::Gather(std::vector<OutlineDraw>& out) const {
  if (outlineWidth <= 0.0f) return;
  GatherFrom(GetTransform(), *this, out);
}

Mesh* Outline::HullFor(const MeshRenderer& renderer, float worldExtent) {
  Mesh* mesh = renderer.GetMesh();
  if (!mesh || mesh->indices.empty()) return nullptr;
  // Only the shared built-in shape has a known coarse twin; a mesh set from code is drawn as is.
  if (mesh != MeshBuilder::Primitive(renderer.mesh).get()) return mesh;
  const bool small = worldExtent < kSmallPart;
  static std::map<std::pair<const Mesh*, bool>, std::shared_ptr<Mesh>> coarse;
  auto it = coarse.find({mesh, small});
  if (it == coarse.end())
    it = coarse.emplace(std::pair{mesh, small}, CoarseShape(renderer.mesh, small)).first;
  return it->second ? it->second.get() : mesh;
}

}  // namespace rw
