// Draws a RenderQueue: shadow pass, instanced opaque meshes, outlines, sorted transparent
// things, then post-processing into the letterboxed viewport.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/render/Batch2D.h"
#include "engine/render/GL.h"
#include "engine/render/Material.h"
#include "engine/render/Quality.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"

namespace rw {

// Passes that can be left out of a frame, to price what each one costs.
namespace RenderPass {
constexpr unsigned kShadows = 1, kMsaa = 2, kBloom = 4, kVignette = 8, kOutlines = 16,
                   kParticles = 32, kPostProcessing = 64;
}  // namespace RenderPass

struct FrameStats {
  int drawCalls = 0;
  // Every pass's, the shadow pass's included.
  long triangles = 0;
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

  // The most a coarser version of a shape may stray from the finest, in pixels: below one the
  // swap cannot be seen. 0 draws every shape at its finest (benchmarks compare the two).
  static constexpr float kLodPixels = 1.0f;
  void SetLodPixels(float pixels) { lodPixels_ = pixels; }

  // Whether grading and vignette may be applied as the picture is drawn, when nothing else needs
  // a pass over the finished picture; off, the composite pass does it (tests compare the two).
  void SetForwardPostAllowed(bool allowed) { forwardPostAllowed_ = allowed; }

  // Leaves the given RenderPass bits out of every frame until cleared (benchmarks price the
  // passes this way); the quality level is untouched.
  void SetSkippedPasses(unsigned passes) { skipped_ = passes; }
  // Whether the last frame drew all of the given passes.
  bool PassRuns(unsigned passes) const { return (ran_ & passes) == passes; }

  Batch2D& Batch() { return batch_; }
  const FrameStats& Stats() const { return stats_; }

 private:
  struct Instance {
    glm::mat4 model;
    glm::vec4 color;
    glm::vec4 emission;  // rgb emission, a = toon softness
    glm::vec2 flags;     // lit, receives shadows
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
    float radius = 0.0f;   // of a mesh's bounds: of two at the same depth the larger goes last
    glm::vec4 rect{0.0f};  // where on screen it can show, in normalised device units
  };
  // Transparent things drawn as one, in far-to-near order (linked through nextInBatch_).
  struct TransparentBatch {
    int head;
    int tail;
    glm::vec4 rect;
  };
  bool SameTransparentLook(const Transparent& a, const Transparent& b) const;

  void EnsureGL();
  void EnsureTargets(int width, int height);
  void EnsureShadowMap(int size);
  // The shadow map's view-projection for this frame (a box that follows the camera).
  static glm::mat4 LightViewProj(const RenderQueue& q);
  // One instanced draw: count entries of an order from first, instances from firstInstance.
  struct Run {
    int first;
    int count;
    float depth;  // of its nearest member
    int firstInstance;
  };
  // What a mesh draw's shader state depends on beyond its instance data.
  struct Look {
    Texture* texture;
    Material::BlendMode blend;
    bool operator==(const Look& o) const { return texture == o.texture && blend == o.blend; }
    bool operator<(const Look& o) const {
      if (texture != o.texture) return std::less<const Texture*>()(texture, o.texture);
      return blend < o.blend;
    }
  };
  static Look LookOf(const MeshDraw& d);
  bool SameLook(int a, int b) const;
  bool LookLess(int a, int b) const;
  int FillInstance(const MeshDraw& d);
  void MakeRuns(std::vector<int>& order, std::vector<Run>& runs, bool shadow);
  // A coarser version of a shape with few copies costs a draw of its own; drawn with the next
  // finer version in the picture, it costs at most kMergeTriangles more and one draw fewer.
  // Moves such copies up in meshOf; true when any moved (the runs are then stale).
  static constexpr long kMergeTriangles = 1200;
  bool MergeFewCopyRuns(const std::vector<int>& order, const std::vector<Run>& runs,
                        std::vector<Mesh*>& meshOf, bool shadow);
  struct LodRun {
    const Mesh* base;
    Look look;
    int level;  // 0: the finest
    int run;
  };
  void BuildInstances(const RenderQueue& q, int pixelsHigh);
  void UploadInstances();
  void BuildDynamic(const RenderQueue& q);
  void ShadowPass();
  void DrawSky(const RenderQueue& q);
  void DrawOpaque();
  void DrawOutlines(const RenderQueue& q, const ViewportRect& vp);
  void DrawTransparent(const RenderQueue& q);
  void PostProcess(const RenderQueue& q, const ViewportRect& vp);
  // The mesh program for this frame's shadow settings, with or without a texture; bound, its
  // uniforms set once a frame. Null when it does not compile.
  Shader* UseMeshShader(bool textured);
  void DrawRuns(const std::vector<int>& order, const Run* runs, size_t count, bool depthOnly);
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
  unsigned skipped_ = 0, ran_ = 0;
  float lodPixels_ = kLodPixels;
  Batch2D batch_;

  // Variants: no shadow map, one tap, filter radius 1 and 2; each untextured and textured; and
  // the light per vertex (without a shadow map only).
  // Each again with the profile's grading and vignette applied as it draws (FORWARD_POST).
  static constexpr int kMeshVariants = 32;
  std::unique_ptr<Shader> meshShaders_[kMeshVariants];
  Shader* boundMesh_ = nullptr;   // the mesh variant bound now, if no other program is
  unsigned meshUniformsSet_ = 0;  // variants whose uniforms this frame has set
  Shader depthShader_, brightBlurShader_, blurShader_;
  // Without and with the grading and vignette applied as they draw.
  std::unique_ptr<Shader> outlineShaders_[2], colorShaders_[2], skyShaders_[2];
  // This frame grades and vignettes as it draws, straight into the window's picture: when the
  // profile asks for nothing that needs the finished picture (bloom) and there is no MSAA.
  bool forwardPost_ = false;
  bool forwardPostAllowed_ = true;
  bool postBloom_ = false, postGrading_ = false, postVignette_ = false;  // this frame's effects
  bool additiveNow_ = false;  // the transparent draw under way adds its colour
  ViewportRect postViewport_;
  // The grading and vignette uniforms of a program (the composite, or one drawing the picture
  // with them applied as it goes); an effect left out gets values that change nothing.
  void SetPostUniforms(Shader& shader, const PostProfile& p, bool grading, bool vignette,
                       const ViewportRect& vp);
  void SetForwardPost(Shader& shader) {
    SetPostUniforms(shader, queue_->post, postGrading_, postVignette_, postViewport_);
  }
  // The composite, with and without each of bloom, colour grading and vignette.
  static constexpr int kCompositeVariants = 8;
  std::unique_ptr<Shader> compositeShaders_[kCompositeVariants];
  std::unique_ptr<Texture> softDot_;

  // Frame scratch, reused so steady frames do not allocate.
  const RenderQueue* queue_ = nullptr;  // the one being drawn
  std::vector<int> opaqueOrder_;        // opaque mesh draws in the camera's view, by look
  std::vector<int> shadowOrder_;        // the shadow casters inside the shadowed box, by mesh
  std::vector<int> transparentOrder_;   // transparent mesh draws, far to near
  std::vector<Run> viewRuns_, shadowRuns_, transparentRuns_;
  std::vector<LodRun> lodRuns_;
  std::vector<Mesh*> viewMesh_;    // mesh draw index -> the version drawn in the picture
  std::vector<Mesh*> shadowMesh_;  // mesh draw index -> the version drawn in the shadow map
  std::vector<Instance> instances_;
  std::vector<float> depthOf_;
  std::vector<Look> lookOf_;  // mesh draw index -> its look, found once per frame for the sorts
  std::vector<Transparent> transparent_;
  std::vector<Transparent> batchOut_;
  std::vector<TransparentBatch> batches_;
  std::vector<int> nextInBatch_;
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
