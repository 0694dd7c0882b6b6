// The navigation mesh: built from authored walkable geometry or a baked file, queried for the
// nearest mesh point.
#include "engine/nav/NavMesh.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/content/ContentError.h"

namespace rw {

namespace {

// These eight bytes open a baked file, with no terminating zero, so sizeof gives exactly the
// length that Save writes and Load compares. Changing the layout of the file calls for changing
// them too, or Load would accept files in the old layout.
constexpr char kMagic[8] = {'R', 'W', 'N', 'A', 'V', '0', '0', '1'};
// Not owned: SetCurrent stores a plain pointer, and the destructor of the mesh it points to resets
// it.
NavMesh* gCurrent = nullptr;

// Returns false so that a caller can report and leave in one statement; a null `error` just drops
// the text.
bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

// Owns the intermediate Recast products of one build.
struct RecastBuild {
  rcContext ctx{false};
  rcHeightfield* solid = nullptr;
  rcCompactHeightfield* chf = nullptr;
  rcContourSet* cset = nullptr;
  rcPolyMesh* pmesh = nullptr;
  rcPolyMeshDetail* dmesh = nullptr;
  // Runs on every return from the build, early failures included. Products not yet allocated are
  // still null, which the Recast free functions accept.
  ~RecastBuild() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
  }
};

glm::vec3 ReadVec3(const nlohmann::json& j, const std::string& file, const std::string& where) {
  if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
    throw ContentError(file, where, "expected an array of three numbers");
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

// Only the top face: the sides and bottom of a walkable box carry no one.
void AppendBoxTop(const NavBox& box, std::vector<glm::vec3>& verts, std::vector<int>& tris) {
  const float yaw = glm::radians(box.yaw);
  // The box's own x and z axes after the turn. At a yaw of 90 degrees ax is (0, 0, -1) and az is
  // (1, 0, 0), so a box of size x 4 and z 2 covers 4 along world z and 2 along world x.
  const glm::vec3 ax(std::cos(yaw), 0.f, -std::sin(yaw)), az(std::sin(yaw), 0.f, std::cos(yaw));
  const glm::vec3 top = box.center + glm::vec3(0.f, box.size.y * 0.5f, 0.f);
  const glm::vec3 hx = ax * (box.size.x * 0.5f), hz = az * (box.size.z * 0.5f);
  // Taken before the insert, so the indices refer to this box's own four corners: the second box
  // gets 4, 5, 6 and 4, 6, 7.
  const int base = static_cast<int>(verts.size());
  verts.insert(verts.end(), {top - hx - hz, top - hx + hz, top + hx + hz, top + hx - hz});
  tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

NavMesh::NavMesh() = default;
NavMesh::~NavMesh() {
  if (gCurrent == this) gCurrent = nullptr;
  Clear();
}

// The query goes first because it refers to the mesh. The mesh frees its tile data itself, as
// Adopt hands that over with DT_TILE_FREE_DATA. The current-mesh pointer is left alone, so a
// cleared mesh can stay current and simply finds nothing.
void NavMesh::Clear() {
  dtFreeNavMeshQuery(query_);
  dtFreeNavMesh(mesh_);
  query_ = nullptr;
  mesh_ = nullptr;
  baked_.clear();
}

int NavMesh::PolygonCount() const {
  if (!mesh_) return 0;
  // The pointer to const picks the public getTile overload; the one for a non-const mesh is
  // private in Detour.
  const dtNavMesh* m = mesh_;
  const dtMeshTile* tile = m->getTile(0);
  return tile && tile->header ? tile->header->polyCount : 0;
}

// Voxelises the triangles, outlines the walkable regions as polygons and packs those into one
// Detour tile. Members change only in Adopt at the very end, so every earlier return leaves the
// previous mesh working.
bool NavMesh::BuildFromTriangles(std::span<const glm::vec3> vertices, std::span<const int> indices,
                                 const NavBuildSettings& s, std::string* error) {
  if (vertices.empty() || indices.size() < 3)
    return Fail(error, "navigation mesh: no walkable triangles");
  if (indices.size() % 3 != 0)
    return Fail(error, "navigation mesh: the index count is not a multiple of three");
  // Must come before the winding loop, which uses the indices to read vertices without further
  // checks.
  for (size_t i = 0; i < indices.size(); ++i)
    if (indices[i] < 0 || static_cast<size_t>(indices[i]) >= vertices.size())
      return Fail(error, "navigation mesh: index " + std::to_string(i) + " (" +
                             std::to_string(indices[i]) + ") is outside the " +
                             std::to_string(vertices.size()) + " vertices");
  // Both are divisors in the configuration below.
  if (s.cellSize <= 0.f || s.cellHeight <= 0.f)
    return Fail(error, "navigation mesh: cell size and height must be positive");

  std::vector<float> verts(vertices.size() * 3);
  // Relies on glm::vec3 being three packed floats, the flat layout Recast reads.
  std::memcpy(verts.data(), vertices.data(), verts.size() * sizeof(float));
  std::vector<int> tris(indices.begin(), indices.end());
  for (size_t t = 0; t < tris.size(); t += 3) {
    const glm::vec3 a = vertices[tris[t]], b = vertices[tris[t + 1]], c = vertices[tris[t + 2]];
    // Recast judges slope by the normal's y, so a face pointing down would count as unwalkable.
    // With a (0,0,0), b (1,0,0) and c (0,0,1) the cross product's y is -1, and swapping b and c
    // turns it to +1.
    if (glm::cross(b - a, c - a).y < 0.f) std::swap(tris[t + 1], tris[t + 2]);
  }
  const int nverts = static_cast<int>(vertices.size());
  const int ntris = static_cast<int>(tris.size() / 3);

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Recast wants whole voxels, so each limit is rounded to the strict side: height and radius up,
  // climb down. With a cell size of 0.25, a radius of 0.3 becomes 2 cells, not 1.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 4;
  // Region areas count cells, so their real extent changes with the cell size: at 0.25, 400 cells
  // are 25 square units.
  cfg.mergeRegionArea = 400;
  // Six is also the most vertices per polygon that Detour accepts.
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = cfg.cs * 6.f;
  cfg.detailSampleMaxError = cfg.ch;
  rcCalcBounds(verts.data(), nverts, cfg.bmin, cfg.bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  RecastBuild rb;
  rb.solid = rcAllocHeightfield();
  if (!rb.solid || !rcCreateHeightfield(&rb.ctx, *rb.solid, cfg.width, cfg.height, cfg.bmin,
                                        cfg.bmax, cfg.cs, cfg.ch))
    return Fail(error, "navigation mesh: cannot allocate the height field");
  // Zero is Recast's unwalkable area. The marking call writes only to triangles within the slope
  // limit, so the rest must start at zero.
  std::vector<unsigned char> areas(ntris, 0);
  rcMarkWalkableTriangles(&rb.ctx, cfg.walkableSlopeAngle, verts.data(), nverts, tris.data(), ntris,
                          areas.data());
  if (!rcRasterizeTriangles(&rb.ctx, verts.data(), nverts, tris.data(), areas.data(), ntris,
                            *rb.solid, cfg.walkableClimb))
    return Fail(error, "navigation mesh: rasterising the triangles failed");
  // The order matters. This pass makes low obstacles within climbing height walkable again and
  // would undo the ledge filter if it ran later. The next two drop spans beside a fall deeper than
  // the climb, then spans with too little headroom.
  rcFilterLowHangingWalkableObstacles(&rb.ctx, cfg.walkableClimb, *rb.solid);
  rcFilterLedgeSpans(&rb.ctx, cfg.walkableHeight, cfg.walkableClimb, *rb.solid);
  rcFilterWalkableLowHeightSpans(&rb.ctx, cfg.walkableHeight, *rb.solid);

  rb.chf = rcAllocCompactHeightfield();
  if (!rb.chf || !rcBuildCompactHeightfield(&rb.ctx, cfg.walkableHeight, cfg.walkableClimb,
                                            *rb.solid, *rb.chf))
    return Fail(error, "navigation mesh: building the compact height field failed");
  // A radius of zero, the default, skips erosion, so the walkable area is not pulled in from walls
  // and edges.
  if (cfg.walkableRadius > 0 && !rcErodeWalkableArea(&rb.ctx, cfg.walkableRadius, *rb.chf))
    return Fail(error, "navigation mesh: eroding by the agent radius failed");
  // Region building grows regions from the distance field, so that has to exist first. The border
  // size is 0 because the whole mesh is a single tile.
  if (!rcBuildDistanceField(&rb.ctx, *rb.chf) ||
      !rcBuildRegions(&rb.ctx, *rb.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
    return Fail(error, "navigation mesh: building regions failed");
  rb.cset = rcAllocContourSet();
  if (!rb.cset ||
      !rcBuildContours(&rb.ctx, *rb.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *rb.cset))
    return Fail(error, "navigation mesh: building contours failed");
  rb.pmesh = rcAllocPolyMesh();
  if (!rb.pmesh || !rcBuildPolyMesh(&rb.ctx, *rb.cset, cfg.maxVertsPerPoly, *rb.pmesh))
    return Fail(error, "navigation mesh: building polygons failed");
  rb.dmesh = rcAllocPolyMeshDetail();
  if (!rb.dmesh || !rcBuildPolyMeshDetail(&rb.ctx, *rb.pmesh, *rb.chf, cfg.detailSampleDist,
                                          cfg.detailSampleMaxError, *rb.dmesh))
    return Fail(error, "navigation mesh: building the detail mesh failed");
  // Recast can succeed with an empty result, for instance when every triangle is too steep;
  // catching it here gives the author a clearer reason than the tile step could.
  if (rb.pmesh->npolys == 0)
    return Fail(error, "navigation mesh: the geometry has no walkable surface");

  // Area n is flag bit n, so an area mask filters the query directly; walkable ground is area 0.
  for (int i = 0; i < rb.pmesh->npolys; ++i) {
    if (rb.pmesh->areas[i] == RC_WALKABLE_AREA) rb.pmesh->areas[i] = 0;
    // Area 0 gets flag 1 and area 3 would get flag 8. Detour skips polygons whose flags share no
    // bit with the filter, so one without a flag could not be found.
    rb.pmesh->flags[i] = static_cast<unsigned short>(1u << (rb.pmesh->areas[i] & 15u));
  }

  dtNavMeshCreateParams params{};
  params.verts = rb.pmesh->verts;
  params.vertCount = rb.pmesh->nverts;
  params.polys = rb.pmesh->polys;
  params.polyAreas = rb.pmesh->areas;
  params.polyFlags = rb.pmesh->flags;
  params.polyCount = rb.pmesh->npolys;
  params.nvp = rb.pmesh->nvp;
  params.detailMeshes = rb.dmesh->meshes;
  params.detailVerts = rb.dmesh->verts;
  params.detailVertsCount = rb.dmesh->nverts;
  params.detailTris = rb.dmesh->tris;
  params.detailTriCount = rb.dmesh->ntris;
  // Detour takes these three in world units, so they come from the settings and not from the voxel
  // counts in cfg.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  // Polygon vertices are stored as whole cells from this corner, so bounds and cell sizes must be
  // those the mesh was built with.
  rcVcopy(params.bmin, rb.pmesh->bmin);
  rcVcopy(params.bmax, rb.pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;

  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size))
    return Fail(error, "navigation mesh: the mesh is too large for one tile");
  // The buffer was allocated by Detour, and Adopt takes it over whether it succeeds or fails.
  return Adopt(data, size, error);
}

bool NavMesh::BuildFromBoxes(std::span<const NavBox> boxes, const NavBuildSettings& settings,
                             std::string* error) {
  std::vector<glm::vec3> verts;
  std::vector<int> tris;
  for (const NavBox& box : boxes) AppendBoxTop(box, verts, tris);
  if (boxes.empty()) return Fail(error, "navigation mesh: no walkable boxes");
  return BuildFromTriangles(verts, tris, settings, error);
}

// Everything is gathered in local variables and only the last call can replace the mesh, so a
// document that throws leaves the old one in place.
void NavMesh::BuildFromJson(const nlohmann::json& doc, const std::string& file) {
  if (!doc.is_object()) throw ContentError(file, "", "expected an object");
  NavBuildSettings s;
  // Rejecting unknown keys turns a misspelt field into an error instead of a silently used
  // default.
  for (const auto& [key, value] : doc.items())
    if (key != "settings" && key != "boxes" && key != "triangles")
      throw ContentError(file, "/" + key, "unknown field");
  if (doc.contains("settings")) {
    const auto& js = doc["settings"];
    if (!js.is_object()) throw ContentError(file, "/settings", "expected an object");
    // Maps each accepted name to its field in `s`; settings the document omits keep their
    // defaults.
    const std::pair<const char*, float*> known[] = {
        {"cellSize", &s.cellSize},           {"cellHeight", &s.cellHeight},
        {"agentHeight", &s.agentHeight},     {"agentRadius", &s.agentRadius},
        {"agentMaxClimb", &s.agentMaxClimb}, {"agentMaxSlope", &s.agentMaxSlope}};
    for (const auto& [key, value] : js.items()) {
      float* slot = nullptr;
      for (const auto& [name, field] : known)
        if (key == name) slot = field;
      if (!slot) throw ContentError(file, "/settings/" + key, "unknown field");
      if (!value.is_number()) throw ContentError(file, "/settings/" + key, "expected a number");
      *slot = value.get<float>();
    }
  }
  std::vector<glm::vec3> verts;
  std::vector<int> tris;
  if (doc.contains("boxes")) {
    const auto& jb = doc["boxes"];
    if (!jb.is_array()) throw ContentError(file, "/boxes", "expected an array");
    for (size_t i = 0; i < jb.size(); ++i) {
      const std::string where = "/boxes/" + std::to_string(i);
      const auto& b = jb[i];
      if (!b.is_object() || !b.contains("center") || !b.contains("size"))
        throw ContentError(file, where, "expected an object with \"center\" and \"size\"");
      NavBox box;
      box.center = ReadVec3(b["center"], file, where + "/center");
      box.size = ReadVec3(b["size"], file, where + "/size");
      if (b.contains("yaw")) {
        if (!b["yaw"].is_number()) throw ContentError(file, where + "/yaw", "expected a number");
        box.yaw = b["yaw"].get<float>();
      }
      AppendBoxTop(box, verts, tris);
    }
  }
  if (doc.contains("triangles")) {
    const auto& jt = doc["triangles"];
    if (!jt.is_object() || !jt.contains("vertices") || !jt.contains("indices") ||
        !jt["vertices"].is_array() || !jt["indices"].is_array())
      throw ContentError(file, "/triangles",
                         "expected an object with \"vertices\" and \"indices\" arrays");
    // Indices in the document count from its own vertex list, while the boxes' corners already
    // fill the shared one. After two boxes base is 8, so index 0 becomes 8.
    const int base = static_cast<int>(verts.size());
    const auto& jv = jt["vertices"];
    for (size_t i = 0; i < jv.size(); ++i)
      verts.push_back(ReadVec3(jv[i], file, "/triangles/vertices/" + std::to_string(i)));
    const auto& ji = jt["indices"];
    if (ji.size() % 3 != 0)
      throw ContentError(file, "/triangles/indices", "the count is not a multiple of three");
    for (size_t i = 0; i < ji.size(); ++i) {
      const std::string where = "/triangles/indices/" + std::to_string(i);
      if (!ji[i].is_number_integer()) throw ContentError(file, where, "expected an integer");
      const int index = ji[i].get<int>();
      if (index < 0 || static_cast<size_t>(index) >= jv.size())
        throw ContentError(file, where,
                           "index " + std::to_string(index) + " is outside the " +
                               std::to_string(jv.size()) + " vertices");
      tris.push_back(base + index);
    }
  }
  std::string error;
  if (!BuildFromTriangles(verts, tris, s, &error)) throw ContentError(file, "", error);
}

// Takes ownership of `data`, which must come from dtAlloc since it is released with dtFree or by
// the mesh. The new mesh and query are both completed before the old pair is dropped.
bool NavMesh::Adopt(unsigned char* data, int size, std::string* error) {
  dtNavMesh* mesh = dtAllocNavMesh();
  // Copied before init, because Detour writes its polygon links into the buffer it is given and
  // Save needs the data as built.
  std::vector<unsigned char> copy(data, data + size);
  if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
    dtFreeNavMesh(mesh);  // a failed init leaves the data with us
    dtFree(data);
    return Fail(error, "navigation mesh: the mesh data is not valid");
  }
  dtNavMeshQuery* query = dtAllocNavMeshQuery();
  // 256 is the node pool for path searches; the nearest-point lookup in Sample does not draw on
  // it.
  if (!query || dtStatusFailed(query->init(mesh, 256))) {
    dtFreeNavMeshQuery(query);
    // Frees the tile data as well, so `data` must not be freed again here.
    dtFreeNavMesh(mesh);
    return Fail(error, "navigation mesh: cannot create the query");
  }
  Clear();
  mesh_ = mesh;
  query_ = query;
  baked_ = std::move(copy);
  return true;
}

bool NavMesh::Save(const std::string& path, std::string* error) const {
  if (!mesh_) return Fail(error, path + ": there is no navigation mesh to save");
  const std::string temp = path + ".tmp";
  {
    // Written beside the target and renamed afterwards, so a failed write leaves an existing file
    // at `path` intact. The enclosing block closes the stream before the rename.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return Fail(error, temp + ": cannot write the file");
    // The size is stored as four bytes in the machine's own byte order: 1000 bytes of mesh data
    // make a file of 8 + 4 + 1000 = 1012 bytes.
    const uint32_t size = static_cast<uint32_t>(baked_.size());
    out.write(kMagic, sizeof kMagic);
    out.write(reinterpret_cast<const char*>(&size), sizeof size);
    out.write(reinterpret_cast<const char*>(baked_.data()), static_cast<std::streamsize>(size));
    if (!out) return Fail(error, temp + ": writing failed");
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0)
    return Fail(error, path + ": cannot replace the file");
  return true;
}

bool NavMesh::Load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(error, path + ": cannot open the file");
  char magic[sizeof kMagic];
  uint32_t size = 0;
  in.read(magic, sizeof magic);
  in.read(reinterpret_cast<char*>(&size), sizeof size);
  // The stream is tested first, so a file shorter than the header never has its unfilled bytes
  // compared.
  if (!in || std::memcmp(magic, kMagic, sizeof kMagic) != 0)
    return Fail(error, path + ": not a baked navigation mesh");
  // Checked before allocating, so a corrupt header cannot ask for more than 64 MiB; the limit also
  // keeps the later cast to int in range.
  if (size == 0 || size > (64u << 20)) return Fail(error, path + ": bad mesh size");
  auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
  if (!data) return Fail(error, path + ": out of memory");
  in.read(reinterpret_cast<char*>(data), size);
  if (!in) {
    dtFree(data);
    return Fail(error, path + ": the file is truncated");
  }
  std::string why;
  // No dtFree on failure here, as Adopt has already released the buffer.
  if (!Adopt(data, static_cast<int>(size), &why)) return Fail(error, path + ": " + why);
  return true;
}

bool NavMesh::Sample(glm::vec3 point, NavMeshHit& hit, float maxDistance, int areaMask) const {
  hit = NavMeshHit{};
  // Written as a negated comparison so that NaN is refused along with negative distances.
  if (!query_ || !(maxDistance >= 0.f)) return false;
  dtQueryFilter filter;
  // Only the low 16 bits count: kAllAreas (-1) becomes 0xffff and matches every flag, 1 selects
  // area 0 alone, and 0 matches nothing.
  filter.setIncludeFlags(static_cast<unsigned short>(static_cast<unsigned>(areaMask) & 0xffffu));
  const float centre[3] = {point.x, point.y, point.z};
  const float extents[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref = 0;
  float nearest[3];
  // Detour reports success even when no polygon lies in the search box, leaving ref at 0, so both
  // have to be tested.
  if (dtStatusFailed(query_->findNearestPoly(centre, extents, &filter, &ref, nearest)) || !ref)
    return false;
  const glm::vec3 at(nearest[0], nearest[1], nearest[2]);
  const float distance = glm::length(at - point);
  // The search covers a box, whose corners lie farther away than maxDistance. With a limit of 1, a
  // point offset by (0.9, 0.9, 0) is inside the box but about 1.27 away, and is rejected.
  if (distance > maxDistance) return false;
  hit.position = at;
  hit.distance = distance;
  hit.hit = true;
  return true;
}

NavMesh* NavMesh::Current() {
  return gCurrent;
}
// The caller keeps ownership; null means that no mesh is current.
void NavMesh::SetCurrent(NavMesh* mesh) {
  gCurrent = mesh;
}

bool NavMesh::SamplePosition(glm::vec3 point, NavMeshHit& hit, float maxDistance, int areaMask) {
  if (!gCurrent) {
    // Resets the result as Sample does, so a hit left from an earlier query cannot be mistaken for
    // a new one.
    hit = NavMeshHit{};
    return false;
  }
  return gCurrent->Sample(point, hit, maxDistance, areaMask);
}

}  // namespace rw
