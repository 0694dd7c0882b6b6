// Mesh upload and the procedural shape builders.
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <map>
#include <tuple>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace rw {

// Holds triangle data on the CPU, copies it to OpenGL on demand and builds the standard shapes. A
// builder appends quads, grids or discs to a new mesh, then Finish derives bounds and smooth
// normals and marks the GPU copy stale. Bind leads to Upload, which creates the GL objects and
// resends stale data; the destructor frees them while the handle is valid. Primitive caches shapes
// by name and measures how far coarser versions stray, so ForError can choose one. Geometry edited
// later needs another Finish before the next Bind.
Mesh::~Mesh() {
  if (vao_.Valid()) {
    glDeleteVertexArrays(1, &vao_.id);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
  }
}

Mesh::SubMesh Mesh::GetSubMesh(int i) const {
  if (subMeshes.empty()) return {0, uint32_t(indices.size())};
  if (i < 0 || size_t(i) >= subMeshes.size()) return {0, 0};
  return subMeshes[size_t(i)];
}

void Mesh::Finish() {
  if (!vertices.empty()) {
    bounds_.min = bounds_.max = vertices[0].position;
    for (const auto& v : vertices) {
      bounds_.min = glm::min(bounds_.min, v.position);
      bounds_.max = glm::max(bounds_.max, v.position);
    }
  }
  // Quantise positions so seams that are equal up to rounding share one smooth normal.
  std::map<std::tuple<long, long, long>, glm::vec3> sums;
  // Rounds to steps of 0.0001, so x values 0.50001 and 0.50004 both become 5000 and land in one
  // entry.
  auto key = [](const glm::vec3& p) {
    return std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f),
                           std::lround(p.z * 1e4f));
  };
  // Sums are completed before they are read back, since a vertex may share its position with one
  // much later in the list. A box corner collects (1, 0, 0), (0, 1, 0) and (0, 0, 1), and
  // normalising the sum gives about 0.577 on each axis.
  for (const auto& v : vertices) {
    auto& sum = sums[key(v.position)];
    sum += v.normal;
  }
  for (auto& v : vertices) {
    glm::vec3 n = sums[key(v.position)];
    float len = glm::length(n);
    // Opposing normals can cancel to almost nothing, and dividing by that length would be
    // meaningless, so the vertex then keeps its own normal.
    v.smoothNormal = len > 1e-5f ? n / len : v.normal;
  }
  dirty_ = true;
}

void Mesh::Upload() {
  // Runs on the first bind and again whenever the handle is no longer valid. New buffers start
  // empty, so dirty_ is set even if the mesh was sent before.
  if (!vao_.Valid()) {
    vao_ = {};
    glGenVertexArrays(1, &vao_.id);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    vao_.generation = GLContext::Generation();
    dirty_ = true;
  }
  // Bound before the stale check because Bind must leave the array current either way. It also has
  // to precede the calls below: the vertex array records the index buffer binding and the
  // attribute setup.
  glBindVertexArray(vao_.id);
  if (!dirty_) return;
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)),
               indices.data(), GL_STATIC_DRAW);
  auto attrib = [](GLuint index, GLint count, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offset));
  };
  attrib(0, 3, offsetof(Vertex, position));
  attrib(1, 3, offsetof(Vertex, normal));
  attrib(2, 2, offsetof(Vertex, uv));
  attrib(3, 3, offsetof(Vertex, smoothNormal));
  dirty_ = false;
}

void Mesh::Bind() {
  Upload();
}

void Mesh::AddLod(std::shared_ptr<Mesh> coarser, bool tiny) {
  if (!coarser || subMeshes.size() > 1 || coarser->subMeshes.size() > 1) return;
  // Measured against this mesh, not the previous version, so errors do not add up along the chain.
  // The larger value per axis is stored: after an error of 0.02, a measured 0.01 is kept as 0.02.
  const glm::vec3 error = MeshBuilder::SurfaceDistance(*this, *coarser);
  // A coarser version may never be chosen before a finer one.
  lods_.push_back({std::move(coarser),
                   glm::max(error, lods_.empty() ? glm::vec3(0.0f) : lods_.back().error), tiny});
}

namespace MeshBuilder {

namespace {

constexpr float kPi = glm::pi<float>();

// Corners a, b, c, d run counter-clockwise seen from the side n points to. A quad owns its four
// vertices, so neighbouring faces keep hard edges; the last n is a placeholder that Finish
// replaces.
void AddQuad(Mesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
  uint32_t base = uint32_t(m.vertices.size());
  m.vertices.push_back({a, n, {0, 0}, n});
  m.vertices.push_back({b, n, {1, 0}, n});
  m.vertices.push_back({c, n, {1, 1}, n});
  m.vertices.push_back({d, n, {0, 1}, n});
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

// A grid of (cols+1) x (rows+1) vertices from a parametric surface; f(u, v) gives position and
// normal. Winding is counter-clockwise seen from the normal side; uv (0,0) is bottom-left.
template <typename F>
void AddGrid(Mesh& m, int cols, int rows, F f) {
  uint32_t base = uint32_t(m.vertices.size());
  for (int r = 0; r <= rows; ++r) {
    for (int c = 0; c <= cols; ++c) {
      float u = float(c) / float(cols), v = float(r) / float(rows);
      glm::vec3 p, n;
      f(u, v, p, n);
      m.vertices.push_back({p, n, {u, 1.0f - v}, n});
    }
  }
  uint32_t stride = uint32_t(cols + 1);
  // A row that closes to a point (a pole, a cone's tip) would give triangles of no area: they
  // cover no pixel but still cost the GPU a triangle each, so they are left out.
  auto add = [&](uint32_t a, uint32_t b, uint32_t c) {
    const glm::vec3 &pa = m.vertices[a].position, &pb = m.vertices[b].position,
                    &pc = m.vertices[c].position;
    const glm::vec3 area = glm::cross(pb - pa, pc - pa);
    const float size = std::max({glm::length(pb - pa), glm::length(pc - pa), 1e-30f});
    // The cross product's length is twice the area, and comparing it with a squared edge length
    // makes the test independent of scale. An exact zero test would miss a sphere's lower pole,
    // where sin(pi) in floats is not quite 0.
    if (glm::length(area) <= 1e-5f * size * size) return;
    m.indices.insert(m.indices.end(), {a, b, c});
  };
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      // With 2 columns the stride is 3, so the first cell has corners 0, 1, 3 and 4 and gives
      // triangles (0, 3, 1) and (1, 3, 4). At a top pole corners 0 and 1 coincide, and only the
      // second is kept.
      uint32_t i0 = base + uint32_t(r) * stride + uint32_t(c);
      uint32_t i1 = i0 + 1, i2 = i0 + stride, i3 = i2 + 1;
      add(i0, i2, i1);
      add(i1, i2, i3);
    }
  }
}

// Flat disc facing up (+1) or down (-1) at height y.
void AddDisc(Mesh& m, float radius, float y, float facing, int slices) {
  uint32_t centre = uint32_t(m.vertices.size());
  glm::vec3 n(0, facing, 0);
  m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}, n});
  for (int i = 0; i <= slices; ++i) {
    float a = 2.0f * kPi * float(i) / float(slices);
    glm::vec3 p(std::cos(a) * radius, y, std::sin(a) * radius);
    m.vertices.push_back({p, n, {0.5f + std::cos(a) * 0.5f, 0.5f - std::sin(a) * 0.5f}, n});
  }
  for (int i = 0; i < slices; ++i) {
    uint32_t a = centre + 1 + uint32_t(i), b = a + 1;
    // Growing angles turn from +X toward +Z, which is clockwise seen from above, so the upward
    // disc lists b before a.
    if (facing > 0) {
      for (uint32_t k : {centre, b, a}) m.indices.push_back(k);
    } else {
      for (uint32_t k : {centre, a, b}) m.indices.push_back(k);
    }
  }
}

std::shared_ptr<Mesh> Done(std::shared_ptr<Mesh> m, const char* name) {
  m->name = name;
  m->Finish();
  return m;
}

}  // namespace

std::shared_ptr<Mesh> Box(glm::vec3 size) {
  auto m = std::make_shared<Mesh>();
  glm::vec3 h = size * 0.5f;
  // +X, -X, +Y, -Y, +Z, -Z faces.
  AddQuad(*m, {h.x, -h.y, h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {1, 0, 0});
  AddQuad(*m, {-h.x, -h.y, -h.z}, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z},
          {-1, 0, 0});
  AddQuad(*m, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z}, {0, 1, 0});
  AddQuad(*m, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z},
          {0, -1, 0});
  AddQuad(*m, {-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {0, 0, 1});
  AddQuad(*m, {h.x, -h.y, -h.z}, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z},
          {0, 0, -1});
  return Done(m, "Box");
}

std::shared_ptr<Mesh> RoundedBox(glm::vec3 size, float radius, int segments) {
  // A sphere-like grid per face whose points are pushed onto the rounded shape: each point of
  // a subdivided cube is clamped to the inner box and moved out by the radius along the offset.
  auto m = std::make_shared<Mesh>();
  glm::vec3 h = size * 0.5f;
  // A radius beyond the smallest half size would turn the inner box inside out, so it is clamped:
  // size (1, 1, 0.2) allows at most 0.1.
  radius = std::max(0.0f, std::min(radius, std::min(h.x, std::min(h.y, h.z))));
  glm::vec3 inner = h - glm::vec3(radius);
  int seg = std::max(1, segments);
  int n = seg * 2 + 1;
  struct Face {
    glm::vec3 normal, u, v;
  };
  const Face faces[6] = {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                         {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                         {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}};
  // Grid lines: seg cells across each rounded band, one cell across the flat middle.
  auto warp = [&](float t, glm::vec3 axis) {
    float half = glm::dot(glm::abs(axis), h);
    // The share of the half size left straight. With size 1 and radius 0.15 it is 0.7, so for seg
    // = 4 the grid lines go from -1 to -0.7 in four steps, jump to 0.7 and reach 1 in four more.
    float flat = half > 1e-6f ? (half - radius) / half : 0.0f;
    float k = t * float(n);
    if (k <= float(seg)) return -1.0f + k / float(seg) * (1.0f - flat);
    if (k >= float(n - seg)) return flat + (k - float(n - seg)) / float(seg) * (1.0f - flat);
    return -flat + (k - float(seg)) * 2.0f * flat;
  };
  for (const Face& face : faces) {
    AddGrid(*m, n, n, [&](float u, float v, glm::vec3& p, glm::vec3& nrm) {
      glm::vec3 point = (face.normal + face.u * warp(u, face.u) - face.v * warp(v, face.v)) * h;
      glm::vec3 clamped = glm::clamp(point, -inner, inner);
      glm::vec3 offset = point - clamped;
      float len = glm::length(offset);
      // With radius 0 there is no offset, so the face normal is used. The bands then have no
      // width, AddGrid drops their triangles and a plain box remains.
      nrm = len > 1e-6f ? offset / len : face.normal;
      p = clamped + nrm * radius;
    });
  }
  return Done(m, "RoundedBox");
}

std::shared_ptr<Mesh> Sphere(float radius, int slices, int stacks) {
  auto m = std::make_shared<Mesh>();
  AddGrid(*m, slices, stacks, [&](float u, float v, glm::vec3& p, glm::vec3& n) {
    float theta = u * 2.0f * kPi, phi = v * kPi;
    n = {std::sin(phi) * std::cos(theta), std::cos(phi), -std::sin(phi) * std::sin(theta)};
    p = n * radius;
  });
  return Done(m, "Sphere");
}

std::shared_ptr<Mesh> Cylinder(float radius, float height, int slices) {
  auto m = std::make_shared<Mesh>();
  float hh = height * 0.5f;
  AddGrid(*m, slices, 1, [&](float u, float v, glm::vec3& p, glm::vec3& n) {
    float theta = u * 2.0f * kPi;
    n = {std::cos(theta), 0, -std::sin(theta)};
    p = {n.x * radius, hh - v * height, n.z * radius};
  });
  AddDisc(*m, radius, hh, 1.0f, slices);
  AddDisc(*m, radius, -hh, -1.0f, slices);
  return Done(m, "Cylinder");
}

std::shared_ptr<Mesh> Capsule(float radius, float height, int slices, int stacks) {
  auto m = std::make_shared<Mesh>();
  // Half the length of the straight wall: radius 0.5 and height 2 give 0.5. When the height is no
  // more than the diameter it is 0, the middle band collapses and the result is a sphere.
  float body = std::max(0.0f, height - 2.0f * radius) * 0.5f;
  int rows = stacks * 2 + 1;
  AddGrid(*m, slices, rows, [&](float u, float v, glm::vec3& p, glm::vec3& n) {
    float theta = u * 2.0f * kPi;
    float row = v * float(rows);
    float phi;
    float y;
    if (row <= float(stacks)) {
      phi = row / float(stacks) * kPi * 0.5f;
      y = body;
    } else if (row >= float(stacks + 1)) {
      phi = kPi * 0.5f + (row - float(stacks + 1)) / float(stacks) * kPi * 0.5f;
      y = -body;
    } else {
      // Rounding in v * rows can put a row just beside a cap's rim instead of on it. Blending from
      // one rim to the other keeps such a row in place.
      phi = kPi * 0.5f;
      y = body - (row - float(stacks)) * 2.0f * body;
    }
    n = {std::sin(phi) * std::cos(theta), std::cos(phi), -std::sin(phi) * std::sin(theta)};
    p = n * radius + glm::vec3(0, y, 0);
  });
  return Done(m, "Capsule");
}

std::shared_ptr<Mesh> Cone(float radius, float height, int slices) {
  auto m = std::make_shared<Mesh>();
  float hh = height * 0.5f;
  // The normal leans up by radius / height: 0.5 and 1 give (1, 0.5) before normalising, at right
  // angles to the side's downward direction (0.5, -1).
  float slope = radius / height;
  AddGrid(*m, slices, 1, [&](float u, float v, glm::vec3& p, glm::vec3& n) {
    float theta = u * 2.0f * kPi;
    glm::vec3 dir(std::cos(theta), 0, -std::sin(theta));
    n = glm::normalize(dir + glm::vec3(0, slope, 0));
    float r = radius * v;
    p = dir * r + glm::vec3(0, hh - v * height, 0);
  });
  AddDisc(*m, radius, -hh, -1.0f, slices);
  return Done(m, "Cone");
}

std::shared_ptr<Mesh> Torus(float radius, float tube, int rings, int sides) {
  auto m = std::make_shared<Mesh>();
  AddGrid(*m, rings, sides, [&](float u, float v, glm::vec3& p, glm::vec3& n) {
    float theta = u * 2.0f * kPi, phi = v * 2.0f * kPi;
    glm::vec3 ring(std::cos(theta), 0, -std::sin(theta));
    n = ring * std::cos(phi) + glm::vec3(0, std::sin(phi), 0);
    // AddGrid winds for increasing v; flip phi's direction so normals face outward.
    n.y = -n.y;
    p = ring * radius + n * tube;
  });
  return Done(m, "Torus");
}

std::shared_ptr<Mesh> Plane(glm::vec2 size, int divisions) {
  auto m = std::make_shared<Mesh>();
  divisions = std::max(1, divisions);
  AddGrid(*m, divisions, divisions, [&](float u, float v, glm::vec3& p, glm::vec3& n) {
    n = {0, 1, 0};
    p = {(u - 0.5f) * size.x, 0, (v - 0.5f) * size.y};
  });
  return Done(m, "Plane");
}

std::shared_ptr<Mesh> Quad() {
  // Faces -Z, toward a camera looking down +Z at it, with +X to the viewer's right.
  auto m = std::make_shared<Mesh>();
  glm::vec3 n(0, 0, -1);
  m->vertices = {{{-0.5f, -0.5f, 0}, n, {0, 0}, n},
                 {{0.5f, -0.5f, 0}, n, {1, 0}, n},
                 {{0.5f, 0.5f, 0}, n, {1, 1}, n},
                 {{-0.5f, 0.5f, 0}, n, {0, 1}, n}};
  // The reverse of AddQuad's order, because the front is the -Z side.
  m->indices = {0, 2, 1, 0, 3, 2};
  return Done(m, "Quad");
}

namespace {

glm::vec3 ClosestOnTriangle(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b,
                            const glm::vec3& c) {
  // By the region of the triangle's plane the point projects into (vertex, edge or face).
  const glm::vec3 ab = b - a, ac = c - a, ap = p - a;
  const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return a;
  const glm::vec3 bp = p - b;
  const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  const float vc = d1 * d4 - d3 * d2;
  // The sign of vc tells on which side of edge ab the point projects. For a = (0, 0, 0), b = (1,
  // 0, 0), c = (0, 1, 0) and p = (0.25, -1, 0), vc is -1, d1 is 0.25 and d3 is -0.75, so the
  // answer lies 0.25 of the way along ab.
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  const glm::vec3 cp = p - c;
  const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  const float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  const float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
    return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  // Vertices and edges are ruled out by now, so the three weights are blended. In the same
  // triangle p = (0.25, 0.25, 1) gives va = 0.5 and vb = vc = 0.25, hence (0.25, 0.25, 0).
  const float denom = 1.0f / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

// Per axis, the largest offset from a vertex of `from` to the nearest point of `to`.
glm::vec3 OneWayDistance(const Mesh& from, const Mesh& to) {
  glm::vec3 worst(0.0f);
  for (const Vertex& v : from.vertices) {
    float nearest = 1e30f;
    glm::vec3 offset(0.0f);
    for (size_t i = 0; i + 2 < to.indices.size(); i += 3) {
      const glm::vec3 q = ClosestOnTriangle(v.position, to.vertices[to.indices[i]].position,
                                            to.vertices[to.indices[i + 1]].position,
                                            to.vertices[to.indices[i + 2]].position);
      const float d = glm::dot(q - v.position, q - v.position);
      if (d < nearest) {
        nearest = d;
        offset = q - v.position;
      }
    }
    // Axes are maximised apart, so the result can mix vertices: offsets (0.3, 0, 0) and (0, 0.2,
    // 0) give (0.3, 0.2, 0).
    worst = glm::max(worst, glm::abs(offset));
  }
  return worst;
}

// The shipped shapes, finest first: each step roughly halves the triangles. How far each one
// strays is measured, not assumed, so the renderer only swaps where the change is below a pixel.
std::shared_ptr<Mesh> WithLods(std::shared_ptr<Mesh> finest,
                               std::initializer_list<std::shared_ptr<Mesh>> coarser,
                               std::shared_ptr<Mesh> tiny = nullptr) {
  // Order matters: ForError keeps the last version that fits and stops at the first tiny one when
  // those are not allowed, so the tiny version goes at the end.
  for (const auto& m : coarser) finest->AddLod(m);
  if (tiny) finest->AddLod(std::move(tiny), true);
  return finest;
}

}  // namespace

// Both directions are needed because only vertices are tested. A coarse sphere's vertices can sit
// on the fine surface while the fine vertices stand clear of the coarse facets.
glm::vec3 SurfaceDistance(const Mesh& a, const Mesh& b) {
  return glm::max(OneWayDistance(a, b), OneWayDistance(b, a));
}

std::shared_ptr<Mesh> Primitive(const std::string& name) {
  // Callers giving the same name get the same mesh, and Outline::HullFor relies on that by
  // comparing pointers. Editing a returned mesh changes it for each user of the shape.
  static std::map<std::string, std::shared_ptr<Mesh>> cache;
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  std::shared_ptr<Mesh> mesh;
  if (name == "Cube")
    // The same shape under another name: the same mesh, so its copies share draws.
    mesh = Primitive("Box");
  else if (name == "Box")
    mesh = Box();
  else if (name == "RoundedBox")
    mesh = WithLods(RoundedBox(),
                    {RoundedBox(glm::vec3(1.0f), 0.15f, 3), RoundedBox(glm::vec3(1.0f), 0.15f, 2),
                     RoundedBox(glm::vec3(1.0f), 0.15f, 1), Primitive("Box")});
  else if (name == "Sphere")
    mesh = WithLods(
        Sphere(),
        {Sphere(0.5f, 16, 12), Sphere(0.5f, 12, 8), Sphere(0.5f, 8, 6), Sphere(0.5f, 6, 4)},
        Sphere(0.5f, 4, 3));
  else if (name == "Cylinder")
    mesh = WithLods(Cylinder(),
                    {Cylinder(0.5f, 2.0f, 16), Cylinder(0.5f, 2.0f, 12), Cylinder(0.5f, 2.0f, 8),
                     Cylinder(0.5f, 2.0f, 6)},
                    Cylinder(0.5f, 2.0f, 4));
  else if (name == "Capsule")
    mesh = WithLods(Capsule(),
                    {Capsule(0.5f, 2.0f, 16, 6), Capsule(0.5f, 2.0f, 12, 4),
                     Capsule(0.5f, 2.0f, 8, 3), Capsule(0.5f, 2.0f, 6, 2)},
                    Capsule(0.5f, 2.0f, 4, 1));
  else if (name == "Cone")
    mesh = WithLods(
        Cone(),
        {Cone(0.5f, 1.0f, 16), Cone(0.5f, 1.0f, 12), Cone(0.5f, 1.0f, 8), Cone(0.5f, 1.0f, 6)},
        Cone(0.5f, 1.0f, 4));
  else if (name == "Torus")
    mesh = WithLods(Torus(), {Torus(0.5f, 0.15f, 24, 12), Torus(0.5f, 0.15f, 16, 8),
                              Torus(0.5f, 0.15f, 12, 6)});
  else if (name == "Plane")
    mesh = Plane();
  else if (name == "Quad")
    mesh = Quad();
  // An unknown name is not stored and returns null, which MeshRenderer::Reflect reports as an
  // error.
  if (mesh) cache.emplace(name, mesh);
  return mesh;
}

}  // namespace MeshBuilder
}  // namespace rw
