// The interface quad batch.
#include "engine/render/Batch2D.h"

#include <algorithm>
#include <cstddef>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Font.h"
#include "engine/render/Shader.h"
#include "engine/render/Shaders.h"
#include "engine/render/Texture.h"

namespace rw {

namespace {
// Collects interface quads as vertices plus commands, then draws them with as few state changes as
// overlap allows. The drawing methods all end in AddQuad, which extends the last command or opens
// a new one when texture or clip differs. End has BuildGroups merge commands and lay out their
// vertices, then issues one draw per group. Begin must come first, since it sets the target size
// and clears the clip stack, and textures must live until End because commands hold plain pointers
// to them.
Shader& BatchShader() {
  static Shader shader("batch2d", shaders::kColorVS, shaders::kColorFS);
  return shader;
}
}  // namespace

Batch2D::~Batch2D() {
  // vbo_ is created together with vao_ and has no validity mark of its own, so this check answers
  // for both.
  if (vao_.Valid()) {
    glDeleteVertexArrays(1, &vao_.id);
    glDeleteBuffers(1, &vbo_);
  }
}

void Batch2D::Begin(int width, int height, int viewportX, int viewportY) {
  width_ = width;
  height_ = height;
  viewportX_ = viewportX;
  viewportY_ = viewportY;
  vertices_.clear();
  commands_.clear();
  clips_.clear();
  // The counters are reset here and not in End, so they can be read after drawing.
  drawCalls_ = 0;
  quads_ = 0;
}

void Batch2D::AddQuad(Texture* texture, const glm::vec2 c[4], const glm::vec2 uv[4],
                      const glm::vec4& color) {
  if (!texture) texture = &Texture::White();
  bool clipped = !clips_.empty();
  Rect2D clip = clipped ? clips_.back() : Rect2D{};
  // Nothing can show through an empty clip, so the quad is dropped and not counted.
  if (clipped && (clip.width <= 0 || clip.height <= 0)) return;
  // The bounds start inside out, so the first corner replaces both the minimum and the maximum.
  Command next{
      texture, clipped, clip, int(vertices_.size()), 0, glm::vec4(1e30f, 1e30f, -1e30f, -1e30f)};
  // Only the last command is compared, which keeps each command's vertices contiguous. Joining
  // commands further apart is left to BuildGroups.
  if (commands_.empty() || !SameState(commands_.back(), next)) commands_.push_back(next);
  // Two triangles sharing the diagonal from corner 0 to corner 2; there is no index buffer, so
  // each quad takes six vertices.
  for (int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back({c[i], uv[i], color});
  Command& cmd = commands_.back();
  cmd.count += 6;
  for (int i = 0; i < 4; ++i)
    cmd.bounds = glm::vec4(std::min(cmd.bounds.x, c[i].x), std::min(cmd.bounds.y, c[i].y),
                           std::max(cmd.bounds.z, c[i].x), std::max(cmd.bounds.w, c[i].y));
  ++quads_;
}

void Batch2D::DrawRect(const Rect2D& r, const glm::vec4& color) {
  DrawTexture(nullptr, r, color);
}

void Batch2D::DrawTexture(Texture* texture, const Rect2D& r, const glm::vec4& color,
                          const Rect2D& uv) {
  glm::vec2 corners[4] = {{r.x, r.y}, {r.Right(), r.y}, {r.Right(), r.Bottom()}, {r.x, r.Bottom()}};
  glm::vec2 uvs[4] = {
      {uv.x, uv.y}, {uv.Right(), uv.y}, {uv.Right(), uv.Bottom()}, {uv.x, uv.Bottom()}};
  AddQuad(texture, corners, uvs, color);
}

void Batch2D::DrawQuad(Texture* texture, const glm::vec2 corners[4], const glm::vec2 uvs[4],
                       const glm::vec4& color) {
  AddQuad(texture, corners, uvs, color);
}

void Batch2D::DrawText(Font& font, const TextLayoutResult& layout, glm::vec2 origin,
                       const glm::vec4& tint, float scale) {
  for (const GlyphQuad& q : layout.quads) {
    glm::vec2 p = origin + q.position * scale;
    glm::vec2 s = q.size * scale;
    glm::vec2 corners[4] = {p, {p.x + s.x, p.y}, p + s, {p.x, p.y + s.y}};
    glm::vec2 uvs[4] = {q.uv0, {q.uv1.x, q.uv0.y}, q.uv1, {q.uv0.x, q.uv1.y}};
    AddQuad(&font.Atlas(), corners, uvs, q.color * tint);
  }
}

void Batch2D::PushClip(const Rect2D& rect) {
  Rect2D r = rect;
  if (!clips_.empty()) {
    const Rect2D& o = clips_.back();
    float x0 = std::max(r.x, o.x), y0 = std::max(r.y, o.y);
    float x1 = std::min(r.Right(), o.Right()), y1 = std::min(r.Bottom(), o.Bottom());
    // An outer clip from 0 to 100 and an inner one from 80 to 130 leave x 80, width 20. Rectangles
    // that do not meet would give a negative size, so it is held at 0 and AddQuad skips the quads.
    r = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  }
  // The stored rectangle already includes all the outer ones, so only the top of the stack ever
  // needs checking.
  clips_.push_back(r);
}

void Batch2D::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
}

bool Batch2D::SameState(const Command& a, const Command& b) const {
  return a.texture == b.texture && a.clipped == b.clipped &&
         (!a.clipped || (a.clip.x == b.clip.x && a.clip.y == b.clip.y &&
                         a.clip.width == b.clip.width && a.clip.height == b.clip.height));
}

// Example: a panel, a label with another texture, then a second panel like the first. If the
// second panel misses the label it joins the first, giving two draws; if it overlaps the label it
// must stay on top, giving three.
void Batch2D::BuildGroups() {
  groups_.clear();
  auto overlap = [](const glm::vec4& a, const glm::vec4& b) {
    // Strict comparisons, so quads that only share an edge do not block a join.
    return a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w;
  };
  for (int i = 0; i < int(commands_.size()); ++i) {
    Command& c = commands_[size_t(i)];
    c.next = -1;
    // Drawn with an earlier group, it goes before every group after that one: allowed only
    // when none of those touches it.
    int join = -1;
    for (int g = int(groups_.size()) - 1; g >= 0; --g) {
      // Tested before the overlap: touching its own group is harmless, because the command is
      // appended after that group's members.
      if (SameState(commands_[size_t(groups_[size_t(g)].head)], c)) {
        join = g;
        break;
      }
      if (overlap(groups_[size_t(g)].bounds, c.bounds)) break;
    }
    if (join < 0) {
      groups_.push_back({i, i, c.bounds});
      continue;
    }
    Group& g = groups_[size_t(join)];
    commands_[size_t(g.tail)].next = i;
    g.tail = i;
    // The merged box may also cover gaps between members. That can refuse a join that would have
    // been fine, but never allows a wrong one.
    g.bounds = glm::vec4(std::min(g.bounds.x, c.bounds.x), std::min(g.bounds.y, c.bounds.y),
                         std::max(g.bounds.z, c.bounds.z), std::max(g.bounds.w, c.bounds.w));
  }
  // The vertices in draw order: each group's commands one after the other.
  sorted_.clear();
  for (Group& g : groups_) {
    const int first = int(sorted_.size());
    for (int k = g.head; k >= 0; k = commands_[size_t(k)].next) {
      const Command& c = commands_[size_t(k)];
      sorted_.insert(sorted_.end(), vertices_.begin() + c.first,
                     vertices_.begin() + c.first + c.count);
    }
    Command& head = commands_[size_t(g.head)];
    // The head now describes the whole group within sorted_, no longer its own run in vertices_.
    // This has to wait until the loop above has read the old values.
    head.first = first;
    head.count = int(sorted_.size()) - first;
  }
}

void Batch2D::End() {
  // The context is tested before BatchShader, which builds the shader on its first call. The
  // collected quads are discarded so the next batch starts empty.
  if (commands_.empty() || !GLContext::Current() || !BatchShader().Use()) {
    vertices_.clear();
    commands_.clear();
    return;
  }
  // Built on first use, and again when the handle is no longer valid. The vertex array remembers
  // the attribute layout and the buffer bound while it is set, so vbo_ must be bound before the
  // pointers are given.
  if (!vao_.Valid()) {
    vao_ = {};
    glGenVertexArrays(1, &vao_.id);
    glGenBuffers(1, &vbo_);
    vao_.generation = GLContext::Generation();
    glBindVertexArray(vao_.id);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
  }
  BuildGroups();
  glBindVertexArray(vao_.id);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Allocating without data first lets the driver hand out fresh storage instead of waiting for
  // the GPU to finish with the previous contents.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sorted_.size() * sizeof(Vertex)), nullptr,
               GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(sorted_.size() * sizeof(Vertex)), sorted_.data());

  glViewport(viewportX_, viewportY_, width_, height_);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so the target gathers coverage: 0.5 drawn over an alpha of 0 leaves
  // 0.5, where the colour factors would leave 0.25.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  Shader& shader = BatchShader();
  // Passing the height as the bottom and 0 as the top makes y point down, as the quads expect.
  shader.Set("uViewProj", glm::ortho(0.0f, float(width_), float(height_), 0.0f, -1.0f, 1.0f));
  shader.Set("uTex", 0);
  for (const Group& g : groups_) {
    const Command& c = commands_[size_t(g.head)];
    // In a target 600 high, a clip with y 100 and height 50 ends at 150, so its box starts 450
    // above the viewport's bottom edge.
    if (c.clipped) {
      glEnable(GL_SCISSOR_TEST);
      // Scissor boxes are bottom-left based in framebuffer pixels.
      glScissor(viewportX_ + int(c.clip.x), viewportY_ + height_ - int(c.clip.Bottom()),
                int(c.clip.width), int(c.clip.height));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    c.texture->Bind(0);
    glDrawArrays(GL_TRIANGLES, c.first, c.count);
    ++drawCalls_;
  }
  // The depth test and face culling stay disabled, so a later pass that needs them must enable
  // them itself.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  vertices_.clear();
  commands_.clear();
}

}  // namespace rw
