// One frame's worth of things to draw, filled by the components and consumed by the Renderer.
#pragma once

#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <glm/vec4.hpp>
#include "engine/render/CameraMath.h"
#include "engine/render/PostProfile.h"

namespace rw {

class Mesh;
class Material;
class PropertySet;
class Texture;
class Font;
class ParticleSim;
struct TextLayoutResult;

struct MeshDraw {
  Mesh* mesh = nullptr;
  int subMesh = 0;
  Material* material = nullptr;
  // Per-renderer values that win over the material's; may be null.
  const PropertySet* overrides = nullptr;
  glm::mat4 model{1.0f};
  bool castShadows = true;
  bool receiveShadows = true;
};

struct OutlineDraw {
  Mesh* mesh = nullptr;
  glm::mat4 model{1.0f};
  glm::vec4 color{0.0f, 0.0f, 0.0f, 1.0f};
  // In pixels of a 960-pixel-tall picture (scaled with the picture's real height).
  float width = 2.0f;
};

// A soft dark disc lying on the ground (Low quality's shadows).
struct BlobDraw {
  glm::vec3 centre{0.0f};
  // Half extents along world x and z.
  glm::vec2 halfSize{0.5f};
};

struct ParticleDraw {
  const ParticleSim* sim = nullptr;
  // Applied to particles of a local-space system.
  glm::mat4 emitterToWorld{1.0f};
  Texture* texture = nullptr;  // null: a soft round dot
};

struct LineDraw {
  const glm::vec3* points = nullptr;
  int count = 0;
  bool loop = false;
  // Local-space points are moved by model; world-space ones are used as they are.
  bool worldSpace = true;
  glm::mat4 model{1.0f};
  float width = 0.1f;
  glm::vec4 startColor{1.0f};
  glm::vec4 endColor{1.0f};
  Texture* texture = nullptr;
};

struct TextDraw {
  const TextLayoutResult* layout = nullptr;
  Font* font = nullptr;
  // Maps layout units (x right, y down) onto the world: the flip of y is done by the renderer.
  glm::mat4 model{1.0f};
  glm::vec4 tint{1.0f};
};

struct SpriteDraw {
  Texture* texture = nullptr;
  glm::mat4 model{1.0f};
  glm::vec4 color{1.0f};
  // World size of the quad before the model's scale.
  glm::vec2 size{1.0f};
  // Billboards turn to face the camera; flat sprites lie in their object's XY plane.
  bool billboard = false;
  bool additive = false;
};

struct LightSetup {
  // The direction light travels in (from the light toward the scene).
  glm::vec3 direction{0.35f, -0.8f, 0.5f};
  glm::vec4 color{1.0f, 0.97f, 0.92f, 1.0f};
  float intensity = 1.0f;
  // Ambient from above and from below, blended by the surface normal.
  glm::vec4 ambientSky{0.52f, 0.55f, 0.62f, 1.0f};
  glm::vec4 ambientGround{0.42f, 0.40f, 0.40f, 1.0f};
  bool shadows = true;
  float shadowStrength = 0.45f;
};

struct SkySetup {
  glm::vec4 top{0.42f, 0.68f, 0.98f, 1.0f};
  glm::vec4 bottom{0.96f, 0.95f, 0.92f, 1.0f};
  // Distances where the haze toward the bottom colour starts and is complete.
  float fogStart = 40.0f;
  float fogEnd = 140.0f;
};

struct RenderQueue {
  CameraView camera;
  LightSetup light;
  SkySetup sky;
  PostProfile post;
  std::vector<MeshDraw> meshes;
  std::vector<OutlineDraw> outlines;
  std::vector<BlobDraw> blobs;
  std::vector<ParticleDraw> particles;
  std::vector<LineDraw> lines;
  std::vector<TextDraw> texts;
  std::vector<SpriteDraw> sprites;

  // Empties the lists but keeps their storage, so steady frames do not allocate.
  void Clear() {
    meshes.clear();
    outlines.clear();
    blobs.clear();
    particles.clear();
    lines.clear();
    texts.clear();
    sprites.clear();
  }
};

}  // namespace rw
