// Draws a mesh with one material per submesh, plus per-renderer property overrides.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace rw {

class MeshRenderer : public Renderer {
 public:
  // A built-in shape: "Box", "RoundedBox", "Sphere", "Cylinder", "Capsule", "Cone", "Torus",
  // "Plane", "Quad".
  std::string mesh = "Box";
  std::vector<std::shared_ptr<Material>> materials;
  bool castShadows = true;
  bool receiveShadows = true;

  void Reflect(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

  Mesh* GetMesh() const { return mesh_.get(); }
  void SetMesh(std::shared_ptr<Mesh> m) { mesh_ = std::move(m); }

  // The first slot's shared material (null if there is none).
  std::shared_ptr<Material> SharedMaterial() const;
  void SetSharedMaterial(std::shared_ptr<Material> m);
  const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return materials; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> m) { materials = std::move(m); }
  // Slots the renderer draws with: its materials, and at least one per submesh.
  int MaterialSlotCount() const;
  // The first slot's material as this renderer's own copy, made on first call.
  Material* GetMaterial();
  // The material drawn for a submesh: its slot, or the last slot when there are fewer.
  Material* MaterialFor(int subMesh) const;

 private:
  std::shared_ptr<Mesh> mesh_;
  std::shared_ptr<Material> ownCopy_;
};

}  // namespace rw
