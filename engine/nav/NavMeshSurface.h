// A scene's walkable surface: builds the navigation mesh from authored boxes, or loads a baked
// one, and makes it the mesh the game queries while it is active.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/nav/NavMesh.h"

namespace rw {

class NavMeshSurface : public Component {
 public:
  // A walkable box in this object's local space; its top face is the ground.
  struct Box {
    glm::vec3 center{0.f};
    glm::vec3 size{1.f};
    void Reflect(Fields& f);
  };

  std::vector<Box> boxes;
  std::string bakedFile;  // a content path; loaded instead of building when set
  NavBuildSettings settings;

  void Reflect(Fields& f) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Builds (or loads) now, through this object's transform. A failure is logged with the
  // object's name and the reason, and leaves the previous mesh.
  bool Build();
  NavMesh& Mesh() { return mesh_; }

 private:
  NavMesh mesh_;
};

}  // namespace rw
