// Screen-space batch of coloured and textured quads with clipping, for the interface canvas.
#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include <glm/vec4.hpp>
#include "engine/render/GL.h"

namespace rw {

class Texture;
class Font;
struct TextLayoutResult;

struct Rect2D {
  float x = 0, y = 0, width = 0, height = 0;
  float Right() const { return x + width; }
  float Bottom() const { return y + height; }
};

// Coordinates are pixels of the target with the origin at the top-left and y pointing down.
// Quads are collected between Begin and End and drawn as if in order: a run of one texture and
// clip joins an earlier run of the same texture and clip when nothing drawn between them
// overlaps it, so labels, icons and panels side by side cost one draw per texture, not one per
// switch. Without a GL context End draws nothing but the batch stays usable.
class Batch2D {
 public:
  Batch2D() = default;
  Batch2D(const Batch2D&) = delete;
  Batch2D& operator=(const Batch2D&) = delete;
  ~Batch2D();

  // viewportX/Y place the target inside the framebuffer (bottom-left origin, in pixels).
  void Begin(int width, int height, int viewportX = 0, int viewportY = 0);
  void DrawRect(const Rect2D& rect, const glm::vec4& color);
  // uv is a rectangle in texture space with v = 0 at the top of the image.
  void DrawTexture(Texture* texture, const Rect2D& rect, const glm::vec4& color,
                   const Rect2D& uv = {0, 0, 1, 1});
  // A free quad: corners and uvs in order top-left, top-right, bottom-right, bottom-left.
  void DrawQuad(Texture* texture, const glm::vec2 corners[4], const glm::vec2 uvs[4],
                const glm::vec4& color);
  // Draws a laid-out text whose layout origin lands at origin; scale maps layout units to pixels.
  void DrawText(Font& font, const TextLayoutResult& layout, glm::vec2 origin, const glm::vec4& tint,
                float scale = 1.0f);

  // Clip rectangles nest: each one is intersected with the one around it.
  void PushClip(const Rect2D& rect);
  void PopClip();

  void End();

  int DrawCalls() const { return drawCalls_; }
  int QuadCount() const { return quads_; }

 private:
  struct Vertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 color;
  };
  struct Command {
    Texture* texture;
    bool clipped;
    Rect2D clip;
    int first;
    int count;
    glm::vec4 bounds;  // x0, y0, x1, y1 of its quads
    int next = -1;     // the next command drawn in the same draw
  };
  struct Group {
    int head, tail;
    glm::vec4 bounds;
  };
  bool SameState(const Command& a, const Command& b) const;
  // Puts commands into draws (groups_) in an order that looks the same as the one given.
  void BuildGroups();
  void AddQuad(Texture* texture, const glm::vec2 corners[4], const glm::vec2 uvs[4],
               const glm::vec4& color);

  std::vector<Vertex> vertices_;
  std::vector<Command> commands_;
  std::vector<Group> groups_;
  std::vector<Vertex> sorted_;
  std::vector<Rect2D> clips_;
  int width_ = 0, height_ = 0, viewportX_ = 0, viewportY_ = 0;
  int drawCalls_ = 0;
  int quads_ = 0;
  GLHandle vao_;
  GLuint vbo_ = 0;
};

}  // namespace rw
