// The mesh renderer component.
#include "engine/render/MeshRenderer.h"

#include "engine/core/Registry.h"
#include "engine/render/ActiveList.h"
#include "engine/render/RenderFields.h"

namespace rw {

// Ties a named built-in shape and a list of materials to a scene object. Reading the fields
// resolves the name into the shared mesh and reports unknown names and null materials; enabling
// puts the renderer in the active list. The material methods work on the shared slots and on a
// private copy for the first one.
RW_REGISTER_COMPONENT(MeshRenderer);

void MeshRenderer::Reflect(Fields& f) {
  f("mesh", mesh);
  f("materials", materials);
  f("castShadows", castShadows);
  f("receiveShadows", receiveShadows);
  if (f.Reading()) {
    auto built = MeshBuilder::Primitive(mesh);
    if (!built)
      f.Context().Fail(f.Pointer() + "/mesh",
                       "unknown mesh \"" + mesh +
                           "\" (expected Box, RoundedBox, Sphere, Cylinder, Capsule, Cone, Torus, "
                           "Plane or Quad)");
    mesh_ = built;
    for (size_t i = 0; i < materials.size(); ++i)
      if (!materials[i])
        f.Context().Fail(f.Pointer() + "/materials/" + std::to_string(i), "material is null");
  }
}

void MeshRenderer::OnEnable() {
  // A mesh set from code or already resolved by Reflect is kept.
  if (!mesh_) mesh_ = MeshBuilder::Primitive(mesh);
  ActiveList<MeshRenderer>::Add(this);
}

void MeshRenderer::OnDisable() {
  ActiveList<MeshRenderer>::Remove(this);
  SetVisibleFlag(false);
}

std::shared_ptr<Material> MeshRenderer::SharedMaterial() const {
  return materials.empty() ? nullptr : materials.front();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  if (materials.empty())
    materials.push_back(std::move(m));
  else
    materials.front() = std::move(m);
  ownCopy_.reset();
}

Material* MeshRenderer::GetMaterial() {
  // The copy counts only while it still sits in the first slot, so replacing that material leads
  // to a fresh copy.
  if (!ownCopy_ || materials.empty() || materials.front() != ownCopy_) {
    auto source = SharedMaterial();
    ownCopy_ = std::make_shared<Material>(source ? *source : *Material::Default());
    ownCopy_->name += " (Instance)";
    SetSharedMaterial(ownCopy_);
    // SetSharedMaterial has just cleared ownCopy_; without taking it back from the slot, the next
    // call would copy again.
    ownCopy_ = materials.front();
  }
  return ownCopy_.get();
}

int MeshRenderer::MaterialSlotCount() const {
  int subMeshes = mesh_ ? mesh_->SubMeshCount() : 1;
  return std::max(int(materials.size()), subMeshes);
}

Material* MeshRenderer::MaterialFor(int subMesh) const {
  if (materials.empty()) return Material::Default().get();
  // With 2 materials, submesh 5 uses slot 1 and submesh -1 uses slot 0.
  size_t i = std::min(materials.size() - 1, size_t(std::max(0, subMesh)));
  return materials[i] ? materials[i].get() : Material::Default().get();
}

}  // namespace rw
