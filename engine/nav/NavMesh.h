// The navigation mesh: built from authored walkable geometry or a baked file, queried for the
// nearest mesh point.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

class dtNavMesh;
class dtNavMeshQuery;

namespace rw {

struct NavMeshHit {
  glm::vec3 position{0.f};
  float distance = 0.f;
  bool hit = false;
};

// A walkable box, turned about the y axis by `yaw` degrees. Its top face is what agents walk on.
struct NavBox {
  glm::vec3 center{0.f};
  glm::vec3 size{1.f};
  float yaw = 0.f;
};

struct NavBuildSettings {
  float cellSize = 0.25f;
  float cellHeight = 0.2f;
  float agentHeight = 2.f;
  float agentRadius = 0.f;
  float agentMaxClimb = 0.4f;
  float agentMaxSlope = 45.f;  // degrees
};

class NavMesh {
 public:
  static constexpr int kAllAreas = -1;

  NavMesh();
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // Triangles facing down are turned over: authored walkable surfaces need no winding rule.
  // On failure returns false with the reason in `error` and keeps the previous mesh.
  bool BuildFromTriangles(std::span<const glm::vec3> vertices, std::span<const int> indices,
                          const NavBuildSettings& settings, std::string* error = nullptr);
  bool BuildFromBoxes(std::span<const NavBox> boxes, const NavBuildSettings& settings,
                      std::string* error = nullptr);
  // { "settings": {...}, "boxes": [{"center":[x,y,z],"size":[x,y,z],"yaw":deg}],
  //   "triangles": {"vertices":[[x,y,z],...], "indices":[...]} }. Throws ContentError.
  void BuildFromJson(const nlohmann::json& doc, const std::string& file);

  // The baked form: the built mesh data behind a short header.
  bool Save(const std::string& path, std::string* error = nullptr) const;
  bool Load(const std::string& path, std::string* error = nullptr);

  bool IsBuilt() const { return mesh_ != nullptr; }
  void Clear();
  int PolygonCount() const;

  // The nearest point of the mesh within maxDistance of `point`; false (and hit cleared) when
  // there is none.
  bool Sample(glm::vec3 point, NavMeshHit& hit, float maxDistance, int areaMask = kAllAreas) const;

  // The mesh of the running scene, which the game queries.
  static NavMesh* Current();
  static void SetCurrent(NavMesh* mesh);
  static bool SamplePosition(glm::vec3 point, NavMeshHit& hit, float maxDistance,
                             int areaMask = kAllAreas);

 private:
  bool Adopt(unsigned char* data, int size, std::string* error);

  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  std::vector<unsigned char> baked_;  // a copy of the tile data, for Save
};

}  // namespace rw
