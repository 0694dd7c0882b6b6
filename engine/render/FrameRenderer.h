// Draws a RenderQueue: shadow pass, instanced opaque meshes, outlines, sorted transparent
// things, then post-processing into the letterboxed viewport.
#pragma once

#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/render/Batch2D.h"
#include "engine/render/GL.h"
#include "engine/render/Quality.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"

namespace rw {

struct FrameStats {
  int drawCalls = 0;
  int instances = 0;
  int transparent = 0;
  // Meshes left out of the picture because their bounds are outside the camera's view.
  int culled = 0;
};

class FrameRenderer {
 public:
  FrameRenderer();
  FrameRenderer(const FrameRenderer&) = delete;
  FrameRenderer& operator=(const FrameRenderer&) = delete;
  ~FrameRenderer();

  // Takes effect on the next frame; GPU buffers are resized, nothing is reloaded.
  void SetQuality(QualityLevel level);
  QualityLevel Quality() const { return quality_; }
  const QualitySettings& Settings() const { return settings_; }

  // Draws into the default framebuffer of the current context, inside viewport; the bars
  // around it are cleared to black. Does nothing without a context.
  void Render(const RenderQueue& queue, const ViewportRect& viewport, int framebufferWidth,
              int framebufferHeight);
  // Clears the whole framebuffer (an empty frame).
  void Clear(int framebufferWidth, int framebufferHeight);

  // Reads back the pixels of rect from the default framebuffer, top row first.
  bool ReadPixels(const ViewportRect& rect, Image& out) const;

  Batch2D& Batch() { return batch_; }
  const FrameStats& Stats() const { return stats_; }

 private:
  struct Instance {
    glm::mat4 model;
    glm::vec4 color;
    glm::vec4 emission;  // rgb emission, a = toon softness
  };
  struct DynVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 color;
  };
  // A run of dynamic triangles (particles, text, sprites, lines, blob shadows).
  struct DynCommand {
    Texture* texture;
    bool additive;
    int first;
    int count;
  };
  // Either a transparent mesh (index into meshes) or a dynamic command, sorted by distance.
  struct Transparent {
    float depth;
    bool isMesh;
    int index;
    float radius = 0.0f;  // of a mesh's bounds: of two at the same depth the larger goes last
  };

  void EnsureGL();
  void EnsureTargets(int width, int height);
  void EnsureShadowMap(int size);
  // The shadow map's view-projection for this frame (a box that follows the camera).
  static glm::mat4 LightViewProj(const RenderQueue& q);
  void BuildInstances(const RenderQueue& q);
  void BuildDynamic(const RenderQueue& q);
  void ShadowPass(const RenderQueue& q);
  void DrawSky(const RenderQueue& q);
  void DrawOpaque(const RenderQueue& q);
  void DrawOutlines(const RenderQueue& q, const ViewportRect& vp);
  void DrawTransparent(const RenderQueue& q);
  void PostProcess(const RenderQueue& q, const ViewportRect& vp);
  void SetMeshUniforms(const RenderQueue& q);
  void DrawMeshDraws(const RenderQueue& q, const int* order, size_t count, bool depthOnly);
  void BindInstanceAttributes(size_t firstInstance);
  float DepthOf(const RenderQueue& q, const glm::vec3& world) const;

  // Dynamic geometry helpers.
  int BeginDyn(Texture* texture, bool additive);
  void EndDyn(int command, float depth);
  void PushQuad(const glm::vec3 c[4], const glm::vec2 uv[4], const glm::vec4& color);
  void AddLine(const RenderQueue& q, const LineDraw& line);

  QualityLevel quality_ = QualityLevel::High;
  QualitySettings settings_;
  FrameStats stats_;
  Batch2D batch_;

  Shader meshShader_, depthShader_, outlineShader_, colorShader_, skyShader_, brightShader_,
      blurShader_, compositeShader_;
  std::unique_ptr<Texture> softDot_;

  // Frame scratch, reused so steady frames do not allocate.
  std::vector<int> sorted_;       // every opaque mesh draw, in batch order
  std::vector<int> opaqueOrder_;  // the ones in the camera's view
  std::vector<int> shadowOrder_;  // the shadow casters inside the shadowed box
  std::vector<Instance> instances_;
  std::vector<int> instanceOf_;        // mesh draw index -> instance slot
  std::vector<int> shadowInstanceOf_;  // mesh draw index -> instance slot of the shadow pass
  std::vector<uint8_t> passesOf_;      // mesh draw index -> kInView | kInShadow
  std::vector<float> depthOf_;
  std::vector<Transparent> transparent_;
  std::vector<DynVertex> dynStaging_;
  std::vector<DynCommand> dynCommands_;
  std::vector<DynVertex> dynSorted_;
  std::vector<DynCommand> dynRuns_;
  std::vector<glm::vec3> lineScratch_;
  std::vector<int> outlineOrder_;  // outline draw indices, grouped by hull mesh
  std::vector<Instance> outlineInstances_;
  glm::mat4 lightViewProj_{1.0f};
  bool shadowMapActive_ = false;

  // GL objects.
  uint32_t generation_ = 0;
  GLuint instanceVbo_ = 0, dynVao_ = 0, dynVbo_ = 0, emptyVao_ = 0, outlineVbo_ = 0;
  GLuint shadowFbo_ = 0, shadowTex_ = 0;
  int shadowSize_ = 0;
  GLuint msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
  GLuint sceneFbo_ = 0, sceneTex_ = 0, sceneDepth_ = 0;
  GLuint bloomFbo_[2] = {0, 0}, bloomTex_[2] = {0, 0};
  int targetWidth_ = 0, targetHeight_ = 0, targetSamples_ = -1;
  int loggedAsked_ = -1, loggedGranted_ = -1;  // the MSAA counts last logged
};

}  // namespace rw
