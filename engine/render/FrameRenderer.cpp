// The frame renderer.
#include "engine/render/FrameRenderer.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSim.h"
#include "engine/render/Shaders.h"

namespace rw {

namespace {

// A soft round dot: particles and blob shadows both use it.
std::unique_ptr<Texture> MakeSoftDot() {
  Image img;
  img.width = img.height = 64;
  img.pixels.resize(64 * 64 * 4);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // Texel centres map to -1..1 across the image. d is the distance from the middle, so the
      // fade reaches zero at the inscribed circle and the corners are fully transparent.
      float dx = (float(x) + 0.5f) / 32.0f - 1.0f, dy = (float(y) + 0.5f) / 32.0f - 1.0f;
      float d = std::sqrt(dx * dx + dy * dy);
      float a = std::clamp(1.0f - d, 0.0f, 1.0f);
      // Smoothstep eases both ends of the fade: half-way out alpha is 0.5, and three quarters out
      // it is 0.25 * 0.25 * 2.5, about 0.16.
      a = a * a * (3.0f - 2.0f * a);
      uint8_t* p = img.At(x, y);
      // White even where alpha is 0, so linear filtering brings in no dark rim.
      p[0] = p[1] = p[2] = 255;
      p[3] = uint8_t(a * 255.0f);
    }
  return std::make_unique<Texture>(std::move(img));
}

// The six planes of a view-projection's clip volume, facing inwards.
struct Frustum {
  glm::vec4 planes[6];
  explicit Frustum(const glm::mat4& m) {
    // glm stores columns, so a row takes one element from each. A point is inside when -w <= x <=
    // w, and likewise for y and z; each inequality becomes the w row plus or minus another row.
    auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    const glm::vec4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int k = 0; k < 6; ++k) {
      // Dividing by the normal's length turns the plane equation into a distance in world units,
      // which Touches() compares with a radius. A zero normal is left alone to avoid dividing by
      // zero.
      const float len = glm::length(glm::vec3(raw[k]));
      planes[k] = len > 0.0f ? raw[k] / len : raw[k];
    }
  }
  // False only when the sphere lies wholly outside one of the planes.
  bool Touches(const glm::vec3& c, float r) const {
    // The planes face inwards, so negative values are outside. A sphere just off a corner of the
    // volume can still pass, which costs a draw but loses nothing visible.
    for (const glm::vec4& p : planes)
      if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    return true;
  }
};

// A sphere around a mesh's bounds, in the world.
void WorldSphere(const MeshDraw& d, glm::vec3& centre, float& radius, glm::vec3& scale) {
  const Bounds& b = d.mesh->GetBounds();
  centre = glm::vec3(d.model * glm::vec4(b.Center(), 1.0f));
  // The lengths of the matrix columns are the scales along the mesh's own axes.
  scale = {glm::length(glm::vec3(d.model[0])), glm::length(glm::vec3(d.model[1])),
           glm::length(glm::vec3(d.model[2]))};
  // The largest axis scale stretches the whole sphere, which is generous for uneven scales: a unit
  // cube scaled (1, 2, 1) gets 0.866 * 2 = 1.73.
  radius = 0.5f * glm::length(b.Size()) * std::max({scale.x, scale.y, scale.z});
}

// The nearest view depth of a mesh's bounds box (its nearest corner along the view).
float NearestDepth(const MeshDraw& d, const glm::vec3& forward, float centreDepth) {
  // Adds up how far each half extent, taken through the model matrix, reaches along the view
  // direction. A centre 10 deep with a reach of 4 gives 6. The result is negative when the box
  // reaches behind the camera.
  const glm::vec3 half = d.mesh->GetBounds().Size() * 0.5f;
  float reach = 0.0f;
  for (int k = 0; k < 3; ++k) reach += std::abs(half[k] * glm::dot(forward, glm::vec3(d.model[k])));
  return centreDepth - reach;
}

// Fog fades an object's contrast toward the haze colour, so an error in its shape shows that
// much less: the allowed error grows with the fog at the object's nearest point, up to this.
constexpr float kFogRelief = 4.0f;

float FogRelief(const RenderQueue& q, float nearest) {
  // An empty or reversed fog range means no relief, and keeps the division below from meeting
  // zero.
  if (q.sky.fogEnd <= q.sky.fogStart) return 1.0f;
  const float t =
      std::clamp((nearest - q.sky.fogStart) / (q.sky.fogEnd - q.sky.fogStart), 0.0f, 1.0f);
  const float fog = t * t * (3.0f - 2.0f * t);
  // Only 1 - fog of the contrast remains, so the error may grow by its inverse. Half-way through
  // the range fog is 0.5 and the relief 2; at three quarters fog is about 0.84, whose relief of
  // 6.4 is capped at kFogRelief. The 1e-3 guards the division in full fog.
  return std::min(kFogRelief, 1.0f / std::max(1.0f - fog, 1e-3f));
}

// Half the side of the shadowed box around the camera's focus.
constexpr float kShadowRadius = 18.0f;
// The most a coarser mesh may stray from the finest in texels of the shadow map (the picture's
// limit is FrameRenderer::kLodPixels).
constexpr float kLodTexels = 1.0f;

// How far apart the shadow filter's outermost taps are, in texels: a coarser caster whose
// outline moves less than half of that is blurred away.
float ShadowFootprintTexels(int filterRadius) {
  // Filter radii 0, 1 and 2 give 1, 2 and 3.5 texels; the first comes from the kLodTexels floor.
  return std::max(2.0f * kLodTexels, 1.0f + 3.0f * float(filterRadius)) * 0.5f;
}

Material& MaterialOf(const MeshDraw& d) {
  // A draw without a material uses the default one, so callers need no null check.
  return d.material ? *d.material : *Material::Default();
}

// Sort depth of the blob discs: far beyond ordinary scene depths, so the far-to-near order in
// BuildDynamic() draws them before other transparent things.
constexpr float kBlobFirst = 1e9f;

// Screen rectangles are in normalised device units: (min x, min y, max x, max y).
constexpr glm::vec4 kWholeScreen(-1e30f, -1e30f, 1e30f, 1e30f);
// How many draws back a transparent thing may look for one of the same look.
constexpr int kMergeReach = 64;

// Whether the part is drawn with an outline too: its outline comes from the same transform, so
// the matrices are equal to the bit.
bool Outlined(const RenderQueue& q, const MeshDraw& d) {
  // The translation column is compared first because it usually differs, which spares the full
  // matrix comparison.
  for (const OutlineDraw& o : q.outlines)
    if (o.model[3] == d.model[3] && o.model == d.model) return true;
  return false;
}

bool Overlap(const glm::vec4& a, const glm::vec4& b) {
  // Shared edges count as overlap, so things that touch keep their drawing order.
  return a.x <= b.z && b.x <= a.z && a.y <= b.w && b.y <= a.w;
}

// The rectangle a mesh's bounding box covers on screen.
glm::vec4 BoundsRect(const CameraView& cam, const MeshDraw& d) {
  const Bounds& b = d.mesh->GetBounds();
  const glm::mat4 m = cam.viewProjection * d.model;
  glm::vec4 rect(1e30f, 1e30f, -1e30f, -1e30f);
  for (int k = 0; k < 8; ++k) {
    const glm::vec4 clip = m * glm::vec4((k & 1) ? b.max.x : b.min.x, (k & 2) ? b.max.y : b.min.y,
                                         (k & 4) ? b.max.z : b.min.z, 1.0f);
    // A corner at or behind the near plane has no usable projection: dividing by its w could blow
    // it up or mirror it. Claiming the whole screen makes the mesh overlap everything, which at
    // worst costs a merge.
    if (clip.w <= cam.nearClip) return kWholeScreen;
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    rect = glm::vec4(glm::min(glm::vec2(rect), ndc), glm::max(glm::vec2(rect.z, rect.w), ndc));
  }
  return rect;
}

}  // namespace

FrameRenderer::FrameRenderer()
    : depthShader_("shadow depth", shaders::kDepthVS, shaders::kDepthFS),
      brightBlurShader_("bloom bright pass and blur across", shaders::kFullscreenVS,
                        shaders::kBrightBlurFS),
      blurShader_("bloom blur", shaders::kFullscreenVS, shaders::kBlurFS),
      softDot_(MakeSoftDot()) {
  // A software rasteriser pays for both sides of a branch on a uniform, on every pixel.
  for (int v = 0; v < kCompositeVariants; ++v) {
    // Bit 0 is bloom, bit 1 grading and bit 2 vignette, and PostProcess() builds the same index.
    // Variant 5 has bloom and vignette without grading.
    std::string defines = std::string("#define BLOOM ") + (v & 1 ? "1" : "0") + "\n" +
                          "#define GRADING " + (v & 2 ? "1" : "0") + "\n" +
                          "#define VIGNETTE " + (v & 4 ? "1" : "0") + "\n" + shaders::kPost;
    compositeShaders_[v] = std::make_unique<Shader>("composite", shaders::kFullscreenVS,
                                                    shaders::kCompositeFS, std::move(defines));
  }
  // Defined only where it applies: other programs share these fragment shaders (the interface
  // batch draws with the colour one), and an undefined name in #if does not compile everywhere.
  auto post = [](bool forward) {
    return std::string(forward ? "#define FORWARD_POST 1\n" : "") + shaders::kPost;
  };
  // Index 0 is the plain program and index 1 the one that applies grading and vignette while
  // drawing; the passes pick with forwardPost_.
  for (int f = 0; f < 2; ++f) {
    outlineShaders_[f] =
        std::make_unique<Shader>("outline", shaders::kOutlineVS, shaders::kOutlineFS, post(f));
    colorShaders_[f] =
        std::make_unique<Shader>("color", shaders::kColorVS, shaders::kColorFS, post(f));
    skyShaders_[f] =
        std::make_unique<Shader>("sky", shaders::kFullscreenVS, shaders::kSkyFS, post(f));
  }
  // The index packs, from the lowest bit, texturing, two bits of shadow level, per-vertex light
  // and forward post-processing, and must stay in step with UseMeshShader(). Variant 21 is 16 + 2
  // * 2 + 1: forward post, filter radius 1, textured.
  for (int v = 0; v < kMeshVariants; ++v) {
    const bool textured = v % 2 != 0;
    const int shadow = v / 2 % 4;  // 0: none, 1: one tap, 2 and 3: filter radius 1 and 2
    const bool perVertex = v / 8 % 2 != 0;
    const bool forward = v / 16 != 0;
    // These slots stay null. UseMeshShader() turns per-vertex light on only when no shadow map is
    // active, so it does not reach them.
    if (perVertex && shadow > 0) continue;  // the cheapest level draws no shadow map
    std::string defines = "#define SHADOW_MAP " + std::to_string(shadow > 0 ? 1 : 0) + "\n" +
                          "#define SHADOW_FILTER " + std::to_string(std::max(0, shadow - 1)) +
                          "\n" + "#define TEXTURED " + std::to_string(textured ? 1 : 0) + "\n" +
                          "#define LIGHT_PER_VERTEX " + std::to_string(perVertex ? 1 : 0) + "\n" +
                          "#define FINAL_PER_VERTEX " +
                          std::to_string(perVertex && !textured ? 1 : 0) + "\n" +
                          shaders::kMeshLight + post(forward);
    meshShaders_[v] =
        std::make_unique<Shader>("mesh", shaders::kMeshVS, shaders::kMeshFS, std::move(defines));
  }
  // Fills settings_ before the first frame, whether or not a caller picks a level.
  SetQuality(QualityLevel::High);
}

FrameRenderer::~FrameRenderer() {
  // Object names mean something only in the context that made them; in a newer one the same
  // numbers could belong to other objects. instanceVbo_ is non-zero once EnsureGL() has run, and
  // GL ignores zero names, so targets that were never created need no test here.
  if (generation_ == GLContext::Generation() && GLContext::Current() && instanceVbo_) {
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteBuffers(1, &dynVbo_);
    if (outlineVbo_) glDeleteBuffers(1, &outlineVbo_);
    glDeleteVertexArrays(1, &dynVao_);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowTex_);
    glDeleteFramebuffers(1, &msaaFbo_);
    glDeleteRenderbuffers(1, &msaaColor_);
    glDeleteRenderbuffers(1, &msaaDepth_);
    glDeleteFramebuffers(1, &sceneFbo_);
    glDeleteTextures(1, &sceneTex_);
    glDeleteRenderbuffers(1, &sceneDepth_);
    glDeleteFramebuffers(2, bloomFbo_);
    glDeleteTextures(2, bloomTex_);
  }
}

void FrameRenderer::SetQuality(QualityLevel level) {
  // Only the settings change here. The shadow map and the render targets compare size and sample
  // count when next used and are rebuilt then.
  quality_ = level;
  settings_ = SettingsFor(level);
}

void FrameRenderer::EnsureGL() {
  if (generation_ == GLContext::Generation() && instanceVbo_) return;
  // A new context: every name from the old one is gone with it.
  generation_ = GLContext::Generation();
  glGenBuffers(1, &instanceVbo_);
  outlineVbo_ = 0;
  glGenBuffers(1, &dynVbo_);
  glGenVertexArrays(1, &dynVao_);
  // Core profiles refuse to draw without a bound vertex array, so the full-screen triangles, which
  // read no attributes, use an empty one.
  glGenVertexArrays(1, &emptyVao_);
  // The vertex array remembers dynVbo_ and the layout of DynVertex, so later frames only refill
  // the buffer.
  glBindVertexArray(dynVao_);
  glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DynVertex),
                        reinterpret_cast<const void*>(offsetof(DynVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(DynVertex),
                        reinterpret_cast<const void*>(offsetof(DynVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(DynVertex),
                        reinterpret_cast<const void*>(offsetof(DynVertex, color)));
  glBindVertexArray(0);
  // Zero names and sizes make the Ensure functions build their objects anew in this context.
  shadowFbo_ = shadowTex_ = 0;
  shadowSize_ = 0;
  msaaFbo_ = msaaColor_ = msaaDepth_ = sceneFbo_ = sceneTex_ = sceneDepth_ = 0;
  bloomFbo_[0] = bloomFbo_[1] = bloomTex_[0] = bloomTex_[1] = 0;
  targetWidth_ = targetHeight_ = 0;
  // -1 matches no sample count, so the first EnsureTargets() call cannot return early; 0 would be
  // a valid count.
  targetSamples_ = -1;
}

void FrameRenderer::EnsureShadowMap(int size) {
  size = std::max(1, size);
  // A new size keeps the texture and framebuffer names; glTexImage2D below replaces the storage.
  if (shadowTex_ && shadowSize_ == size) return;
  if (!shadowTex_) {
    glGenTextures(1, &shadowTex_);
    glGenFramebuffers(1, &shadowFbo_);
  }
  shadowSize_ = size;
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
#if RW_GLES
  // ES takes a 24-bit depth texture only as unsigned ints and has no border colour; the mesh
  // shader already treats points outside the map as lit, so the edge clamp is enough.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
#else
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
  // Samples outside the map read the farthest depth, so they count as lit instead of repeating the
  // edge.
  float border[4] = {1, 1, 1, 1};
  glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
#endif
  // With the compare mode below, linear filtering lets the GPU blend the results of neighbouring
  // depth comparisons rather than the depths themselves.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  // A lookup passes, meaning lit, when the point is no farther from the light than the stored
  // depth.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
  const GLenum none = GL_NONE;
  // There is no colour attachment, so colour drawing and reading are switched off for the
  // framebuffer to count as complete.
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void FrameRenderer::EnsureTargets(int width, int height) {
  // Never more than asked: a driver that rounds 2 up to 4 would charge 4's price for it.
  const int samples = (skipped_ & RenderPass::kMsaa) ? 0 : SampleCountFor(settings_.msaaSamples);
  // Reallocating is expensive, so nothing happens until the size or the sample count differs.
  if (width == targetWidth_ && height == targetHeight_ && samples == targetSamples_) return;
  targetWidth_ = width;
  targetHeight_ = height;
  targetSamples_ = samples;

  if (!sceneFbo_) {
    glGenFramebuffers(1, &sceneFbo_);
    glGenTextures(1, &sceneTex_);
    glGenRenderbuffers(1, &sceneDepth_);
    glGenFramebuffers(2, bloomFbo_);
    glGenTextures(2, bloomTex_);
  }
  auto colorTexture = [](GLuint tex, int w, int h) {
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Blur taps that fall past the border repeat the edge pixel rather than wrap to the opposite
    // side.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  };
  colorTexture(sceneTex_, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
  // Stencil is needed besides depth, because DrawOutlines() masks with it and draws straight into
  // this framebuffer when there is no multisampling.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneTex_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                            sceneDepth_);
  // Bloom works at half size: a 540 x 960 picture gets 270 x 480 textures. The floor of 1 keeps a
  // one-pixel picture from asking for an empty texture.
  int bw = std::max(1, width / 2), bh = std::max(1, height / 2);
  for (int i = 0; i < 2; ++i) {
    colorTexture(bloomTex_[i], bw, bh);
    glBindFramebuffer(GL_FRAMEBUFFER, bloomFbo_[i]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, bloomTex_[i], 0);
  }

  // The multisampled objects are removed first, since the new sample count may be zero; the scene
  // then goes directly into sceneFbo_.
  if (msaaFbo_) {
    glDeleteFramebuffers(1, &msaaFbo_);
    glDeleteRenderbuffers(1, &msaaColor_);
    glDeleteRenderbuffers(1, &msaaDepth_);
    msaaFbo_ = msaaColor_ = msaaDepth_ = 0;
  }
  GLint granted = 0;
  if (samples > 0) {
    glGenFramebuffers(1, &msaaFbo_);
    glGenRenderbuffers(1, &msaaColor_);
    glGenRenderbuffers(1, &msaaDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    // The driver may give more samples than asked; the real number is read back for the log.
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &granted);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
    // Colour and depth use the same size and sample count, which a multisampled framebuffer needs
    // to be complete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              msaaDepth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      spdlog::warn("renderer: {}x multisampling is not available here; drawing without it",
                   samples);
      glDeleteFramebuffers(1, &msaaFbo_);
      msaaFbo_ = 0;
      targetSamples_ = 0;
      granted = 0;
    }
  }
  // Logs only when the request or the grant changes, so resizing the window does not repeat the
  // line.
  if (settings_.msaaSamples != loggedAsked_ || granted != loggedGranted_)
    spdlog::info("render: MSAA at {} quality: {}x asked, {}x granted", QualityName(quality_),
                 settings_.msaaSamples, granted);
  loggedAsked_ = settings_.msaaSamples;
  loggedGranted_ = granted;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

float FrameRenderer::DepthOf(const RenderQueue& q, const glm::vec3& world) const {
  // Distance along the view axis, not in a straight line, and negative behind the camera. Sorting
  // and the choice of detail both use this measure.
  return glm::dot(world - q.camera.position, q.camera.forward);
}

glm::mat4 FrameRenderer::LightViewProj(const RenderQueue& q) {
  // A missing direction falls back to light from straight above, since a zero vector cannot be
  // normalised.
  glm::vec3 dir = glm::length(q.light.direction) > 1e-6f ? glm::normalize(q.light.direction)
                                                         : glm::vec3(0, -1, 0);
  // The shadowed area follows the camera: a box around the point it looks at.
  const float radius = kShadowRadius;
  // The box centre sits 18 * 0.8 = 14.4 units ahead of the camera, so the larger part of the
  // 36-unit box lies in front of it, where shadows can be seen.
  glm::vec3 focus = q.camera.position + q.camera.forward * radius * 0.8f;
  // lookAt() needs an up vector that is not parallel to the view direction, so a nearly vertical
  // light uses z.
  glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  // The eye sits 60 units back along the light, and the depth range of 1 to 120 then reaches about
  // 60 units to either side of the focus, which takes in casters well above the ground.
  glm::mat4 view = glm::lookAt(focus - dir * 60.0f, focus, up);
  glm::mat4 proj = glm::ortho(-radius, radius, -radius, radius, 1.0f, 120.0f);
  return proj * view;
}

// Appends one instance and returns its index. A value comes from the draw's overrides if present,
// then from the material, then from a constant, so one object can be tinted without a material of
// its own.
int FrameRenderer::FillInstance(const MeshDraw& d) {
  const Material& m = MaterialOf(d);
  const PropertySet* ov = d.overrides;
  auto color = [&](int id, const glm::vec4& fallback) {
    if (ov && ov->HasColor(id)) return ov->GetColor(id);
    return m.properties.GetColor(id, fallback);
  };
  auto number = [&](int id, float fallback) {
    if (ov && ov->HasFloat(id)) return ov->GetFloat(id);
    return m.properties.GetFloat(id, fallback);
  };
  Instance inst;
  inst.model = d.model;
  inst.color = color(ShaderProperty::MainColor(), glm::vec4(1.0f));
  // The Alpha property multiplies the colour's own alpha: 0.5 over a colour alpha of 0.8 gives
  // 0.4.
  inst.color.a *= number(ShaderProperty::Alpha(), 1.0f);
  inst.emission = color(ShaderProperty::EmissionColor(), glm::vec4(0.0f));
  // The fourth number of the emission is not a colour channel; it carries the shading softness
  // without another attribute.
  inst.emission.a = number(ShaderProperty::ShadeSoftness(), 0.25f);
  // Two switches stored as floats: lit or not, and receiving shadows, for which the draw and the
  // material must agree.
  inst.flags = {m.lit ? 1.0f : 0.0f, d.receiveShadows && m.receiveShadows ? 1.0f : 0.0f};
  instances_.push_back(inst);
  return int(instances_.size()) - 1;
}

bool FrameRenderer::SameLook(int a, int b) const {
  // Indices refer to queue_->meshes. viewMesh_ holds the level of detail chosen this frame, so
  // copies of one mesh at different levels have different looks.
  return viewMesh_[size_t(a)] == viewMesh_[size_t(b)] &&
         queue_->meshes[size_t(a)].subMesh == queue_->meshes[size_t(b)].subMesh &&
         lookOf_[size_t(a)] == lookOf_[size_t(b)];
}

bool FrameRenderer::SameTransparentLook(const Transparent& a, const Transparent& b) const {
  // index means a mesh or a dynamic command depending on isMesh, so the kinds are told apart
  // before it is used.
  if (a.isMesh != b.isMesh) return false;
  if (a.isMesh) return SameLook(a.index, b.index);
  const DynCommand& ca = dynCommands_[size_t(a.index)];
  const DynCommand& cb = dynCommands_[size_t(b.index)];
  return ca.texture == cb.texture && ca.additive == cb.additive;
}

// Orders by the same keys that SameLook() compares, so equal looks become neighbours and
// MakeRuns() finds each as one run. std::less gives unrelated pointers a total order, which the
// plain operator does not promise.
bool FrameRenderer::LookLess(int a, int b) const {
  const MeshDraw& da = queue_->meshes[size_t(a)];
  const MeshDraw& db = queue_->meshes[size_t(b)];
  if (viewMesh_[size_t(a)] != viewMesh_[size_t(b)])
    return std::less<const Mesh*>()(viewMesh_[size_t(a)], viewMesh_[size_t(b)]);
  if (da.subMesh != db.subMesh) return da.subMesh < db.subMesh;
  return lookOf_[size_t(a)] < lookOf_[size_t(b)];
}

FrameRenderer::Look FrameRenderer::LookOf(const MeshDraw& d) {
  // Everything else a material says travels with the instance (colour, emission, softness,
  // lit or not, receiving shadows or not), so such materials share one draw.
  const Material& m = MaterialOf(d);
  // Untextured materials share the white texture's address, which groups them together and lets
  // DrawRuns() pick the untextured shader.
  return {m.texture ? m.texture.get() : &Texture::White(), m.blend};
}

// Splits an already sorted order into stretches that one instanced draw can cover. Looks A, A, B
// give a run of 2 from position 0 and a run of 1 from position 2. A run's depth is that of its
// first member, the nearest one in the opaque order; firstInstance stays 0 until the instances are
// written.
void FrameRenderer::MakeRuns(std::vector<int>& order, std::vector<Run>& runs, bool shadow) {
  runs.clear();
  size_t i = 0;
  while (i < order.size()) {
    size_t j = i + 1;
    if (shadow) {
      const MeshDraw& d = queue_->meshes[size_t(order[i])];
      while (j < order.size() && shadowMesh_[size_t(order[j])] == shadowMesh_[size_t(order[i])] &&
             queue_->meshes[size_t(order[j])].subMesh == d.subMesh)
        ++j;
    } else {
      while (j < order.size() && SameLook(order[i], order[j])) ++j;
    }
    runs.push_back({int(i), int(j - i), depthOf_[size_t(order[i])], 0});
    i = j;
  }
}

// Decides for each queued mesh whether and at what detail it is seen and whether it casts a
// shadow, then sorts, groups and writes the instances. Transparent meshes are only listed here;
// BuildDynamic() appends their instances later.
void FrameRenderer::BuildInstances(const RenderQueue& q, int pixelsHigh) {
  // Kept as a pointer for the later steps of the frame, so the queue must stay alive and unchanged
  // until Render() returns.
  queue_ = &q;
  const size_t n = q.meshes.size();
  instances_.clear();
  // A null entry means the mesh is not drawn in that pass.
  viewMesh_.assign(n, nullptr);
  shadowMesh_.assign(n, nullptr);
  // These two may keep stale entries, but those belong to meshes skipped below, which appear in
  // none of the orders.
  depthOf_.resize(n);
  lookOf_.resize(n);
  opaqueOrder_.clear();
  shadowOrder_.clear();
  transparent_.clear();
  // What lies wholly outside the camera's view is not drawn, and what lies wholly outside the
  // shadowed box casts no shadow: the same volumes the GPU would clip to.
  const bool shadowMap =
      settings_.shadows == ShadowMode::Map && q.light.shadows && !(skipped_ & RenderPass::kShadows);
  // Set here rather than in ShadowPass(), because casters are culled against it below.
  if (shadowMap) lightViewProj_ = LightViewProj(q);
  const Frustum view(q.camera.viewProjection);
  const Frustum light(lightViewProj_);
  // Pixels a unit spans at unit distance, and shadow-map texels a unit spans: a coarser mesh is
  // chosen where it strays less than about half a pixel (a texel in the shadow map) from the
  // finest, so the swap cannot be seen.
  const float pixelsAtUnitDepth = std::abs(q.camera.projection[1][1]) * 0.5f * float(pixelsHigh);
  const float texelsPerUnit = float(std::max(1, settings_.shadowMapSize)) / (2.0f * kShadowRadius);
  // The allowed outline error in world units. A map of 2048 has about 57 texels a unit over the
  // 36-unit box, so a filter radius of 1 allows 2 / 57, about 0.035.
  const float shadowError = ShadowFootprintTexels(settings_.shadowFilterRadius) / texelsPerUnit;
  for (size_t i = 0; i < n; ++i) {
    const MeshDraw& d = q.meshes[i];
    if (!d.mesh) continue;
    glm::vec3 centre;
    float radius;
    glm::vec3 scale;
    WorldSphere(d, centre, radius, scale);
    // Squashed flat on some axis (a part scaled away), it covers no pixel and casts nothing.
    if (std::min({scale.x, scale.y, scale.z}) < 1e-6f) continue;
    // A mesh outside the view is not dropped yet, as its shadow may still fall inside it.
    const bool seen = view.Touches(centre, radius);
    if (!seen) ++stats_.culled;
    const float depth = DepthOf(q, centre);
    depthOf_[i] = depth;
    lookOf_[i] = LookOf(d);
    // Coarser versions replace sub-mesh 0 alone; other sub-meshes are drawn from the full mesh.
    const bool lodable = d.subMesh == 0 && !d.mesh->Lods().empty();
    if (seen) {
      // The nearest point of the bounds sets the detail, so a long piece seen end-on is fine
      // where it is close.
      const float nearest = std::max(NearestDepth(d, q.camera.forward, depth), q.camera.nearClip);
      // The quality level's relief is withheld from outlined parts. Testing it against 1 first
      // means the scan in Outlined() runs only when its answer matters.
      const float relief =
          lodable && settings_.lodRelief != 1.0f && !Outlined(q, d) ? settings_.lodRelief : 1.0f;
      // Turns the pixel limit into world units at this distance. A 60 degree view 960 pixels tall
      // has 1.732 * 480, about 831 pixels a unit at distance 1, so half a pixel at distance 10 is
      // 0.5 * 10 / 831, about 0.006. The near plane is the least distance used, so an object
      // around the camera gives no zero or negative error.
      viewMesh_[i] = lodable ? d.mesh->ForError(scale,
                                                lodPixels_ * relief * FogRelief(q, nearest) *
                                                    nearest / pixelsAtUnitDepth,
                                                settings_.tinyVersions)
                             : d.mesh;
    }
    if (MaterialOf(d).Transparent()) {
      // Transparent meshes leave the loop here, so they cast no shadow. The radius breaks ties in
      // depth, and the screen rectangle decides which draws can merge.
      if (seen) transparent_.push_back({depth, true, int(i), radius, BoundsRect(q.camera, d)});
      continue;
    }
    if (seen) opaqueOrder_.push_back(int(i));
    if (shadowMap && d.castShadows && light.Touches(centre, radius)) {
      // The shadow pass picks its own level, since its error is measured in shadow texels and not
      // in picture pixels.
      shadowMesh_[i] =
          lodable ? d.mesh->ForError(scale, lodPixels_ > 0.0f ? shadowError : 0.0f,
                                     settings_.tinyVersions)
                  : d.mesh;
      shadowOrder_.push_back(int(i));
    }
  }
  // Opaque: one instanced draw per look, the nearest things first within it and the looks
  // ordered by their nearest member, so the depth test spares shading hidden pixels.
  auto byLookThenDepth = [&](int a, int b) {
    if (LookLess(a, b)) return true;
    if (LookLess(b, a)) return false;
    return depthOf_[size_t(a)] < depthOf_[size_t(b)];
  };
  std::sort(opaqueOrder_.begin(), opaqueOrder_.end(), byLookThenDepth);
  MakeRuns(opaqueOrder_, viewRuns_, false);
  // Merging rewrites viewMesh_, which is a sort key, so the order and the runs must be made again.
  if (MergeFewCopyRuns(opaqueOrder_, viewRuns_, viewMesh_, false)) {
    std::sort(opaqueOrder_.begin(), opaqueOrder_.end(), byLookThenDepth);
    MakeRuns(opaqueOrder_, viewRuns_, false);
  }
  // Only the runs are reordered. Their positions point into opaqueOrder_, which must not be sorted
  // again after this.
  std::sort(viewRuns_.begin(), viewRuns_.end(),
            [](const Run& a, const Run& b) { return a.depth < b.depth; });
  for (Run& r : viewRuns_) {
    // Instances are written run by run, so each run is one unbroken range of the instance buffer.
    r.firstInstance = int(instances_.size());
    for (int k = 0; k < r.count; ++k)
      FillInstance(q.meshes[size_t(opaqueOrder_[size_t(r.first + k)])]);
  }
  // The shadow pass only needs the shape: one draw per mesh.
  auto byShadowMesh = [&](int a, int b) {
    if (shadowMesh_[size_t(a)] != shadowMesh_[size_t(b)])
      return std::less<const Mesh*>()(shadowMesh_[size_t(a)], shadowMesh_[size_t(b)]);
    return q.meshes[size_t(a)].subMesh < q.meshes[size_t(b)].subMesh;
  };
  // Drawing depth alone has no shading to save, so distance plays no part in this order.
  std::sort(shadowOrder_.begin(), shadowOrder_.end(), byShadowMesh);
  MakeRuns(shadowOrder_, shadowRuns_, true);
  if (MergeFewCopyRuns(shadowOrder_, shadowRuns_, shadowMesh_, true)) {
    std::sort(shadowOrder_.begin(), shadowOrder_.end(), byShadowMesh);
    MakeRuns(shadowOrder_, shadowRuns_, true);
  }
  // A visible caster gets a second instance here, because the shadow order groups it differently.
  for (Run& r : shadowRuns_) {
    r.firstInstance = int(instances_.size());
    for (int k = 0; k < r.count; ++k)
      FillInstance(q.meshes[size_t(shadowOrder_[size_t(r.first + k)])]);
  }
}

// Saves draw calls by moving small runs of a coarser version onto a finer one that is drawn
// anyway. Detail only rises, so the error limits still hold. It changes meshOf and leaves the runs
// alone; when it returns true the caller must sort and build them again.
bool FrameRenderer::MergeFewCopyRuns(const std::vector<int>& order, const std::vector<Run>& runs,
                                     std::vector<Mesh*>& meshOf, bool shadow) {
  lodRuns_.clear();
  for (size_t r = 0; r < runs.size(); ++r) {
    const int first = order[size_t(runs[r].first)];
    const MeshDraw& d = queue_->meshes[size_t(first)];
    const auto& lods = d.mesh->Lods();
    if (d.subMesh != 0 || lods.empty()) continue;
    // Level 0 is the mesh itself and k + 1 its coarser version k.
    int level = 0;
    for (size_t k = 0; k < lods.size(); ++k)
      if (lods[k].mesh.get() == meshOf[size_t(first)]) level = int(k) + 1;
    // The shadow pass draws shapes only: any look goes.
    const Look look = shadow ? Look{nullptr, Material::BlendMode::Opaque} : LookOf(d);
    lodRuns_.push_back({d.mesh, look, level, int(r)});
  }
  // Puts the versions of one shape and look side by side, finest first, so the loop below compares
  // with the kept run alone.
  std::sort(lodRuns_.begin(), lodRuns_.end(), [](const LodRun& a, const LodRun& b) {
    if (a.base != b.base) return std::less<const Mesh*>()(a.base, b.base);
    if (!(a.look == b.look)) return a.look < b.look;
    return a.level < b.level;
  });
  bool merged = false;
  size_t kept = 0;  // the finest run of the current shape and look still drawn on its own
  for (size_t e = 1; e < lodRuns_.size(); ++e) {
    const LodRun& mine = lodRuns_[e];
    const LodRun& finer = lodRuns_[kept];
    if (mine.base != finer.base || !(mine.look == finer.look)) {
      kept = e;
      continue;
    }
    const Run& run = runs[size_t(mine.run)];
    Mesh* target = meshOf[size_t(order[size_t(runs[size_t(finer.run)].first)])];
    Mesh* own = meshOf[size_t(order[size_t(run.first)])];
    // Triangles added by the swap: 4 copies going from 300 to 900 indices cost 4 * 600 / 3 = 800
    // more.
    const long extra =
        long(run.count) * (long(target->indices.size()) - long(own->indices.size())) / 3;
    if (extra > kMergeTriangles) {
      // Too costly to join, so this run stays and becomes the target for the coarser ones after
      // it.
      kept = e;
      continue;
    }
    for (int k = 0; k < run.count; ++k) meshOf[size_t(order[size_t(run.first + k)])] = target;
    merged = true;
  }
  return merged;
}

void FrameRenderer::UploadInstances() {
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  const size_t count = instances_.size();
  // Fresh storage is requested before filling, so the driver need not wait until the GPU has
  // finished with the last frame's data. The minimum of one element avoids an empty buffer.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(std::max<size_t>(1, count) * sizeof(Instance)), nullptr,
               GL_STREAM_DRAW);
  if (count)
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(count * sizeof(Instance)), instances_.data());
}

// Points the bound vertex array at one run's instances. The byte offset takes the place of a
// base-instance draw, which OpenGL ES 3 lacks: a run starting at instance 5 begins 5 *
// sizeof(Instance) bytes in.
void FrameRenderer::BindInstanceAttributes(size_t firstInstance) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  size_t base = firstInstance * sizeof(Instance);
  // A mat4 attribute takes four vec4 slots, here 4 to 7, one for each column.
  for (GLuint k = 0; k < 4; ++k) {
    glEnableVertexAttribArray(4 + k);
    glVertexAttribPointer(
        4 + k, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
        reinterpret_cast<const void*>(base + offsetof(Instance, model) + k * sizeof(glm::vec4)));
    // A divisor of 1 moves on once per instance instead of once per vertex.
    glVertexAttribDivisor(4 + k, 1);
  }
  glEnableVertexAttribArray(8);
  glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                        reinterpret_cast<const void*>(base + offsetof(Instance, color)));
  glVertexAttribDivisor(8, 1);
  glEnableVertexAttribArray(9);
  glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                        reinterpret_cast<const void*>(base + offsetof(Instance, emission)));
  glVertexAttribDivisor(9, 1);
  glEnableVertexAttribArray(10);
  glVertexAttribPointer(10, 2, GL_FLOAT, GL_FALSE, sizeof(Instance),
                        reinterpret_cast<const void*>(base + offsetof(Instance, flags)));
  glVertexAttribDivisor(10, 1);
}

// Opens a command at the end of the staging vertices. What is pushed before the matching EndDyn()
// belongs to it, so pairs must not nest. A null texture selects the soft dot. The result is an
// index because dynCommands_ may reallocate.
int FrameRenderer::BeginDyn(Texture* texture, bool additive) {
  dynCommands_.push_back(
      {texture ? texture : softDot_.get(), additive, int(dynStaging_.size()), 0});
  return int(dynCommands_.size()) - 1;
}

void FrameRenderer::EndDyn(int command, float depth) {
  DynCommand& c = dynCommands_[size_t(command)];
  c.count = int(dynStaging_.size()) - c.first;
  // An empty command is not listed as transparent, so it is never drawn.
  if (c.count <= 0) return;
  glm::vec4 rect(1e30f, 1e30f, -1e30f, -1e30f);
  for (int i = c.first; i < c.first + c.count; ++i) {
    const glm::vec4 clip =
        queue_->camera.viewProjection * glm::vec4(dynStaging_[size_t(i)].position, 1.0f);
    // A vertex at or behind the camera cannot be projected, so the draw counts as overlapping
    // everything, as in BoundsRect().
    if (clip.w <= 1e-4f) {
      rect = kWholeScreen;
      break;
    }
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    rect = glm::vec4(glm::min(glm::vec2(rect), ndc), glm::max(glm::vec2(rect.z, rect.w), ndc));
  }
  transparent_.push_back({depth, false, command, 0.0f, rect});
}

void FrameRenderer::PushQuad(const glm::vec3 c[4], const glm::vec2 uv[4], const glm::vec4& color) {
  // The corners go round the quad; the two triangles share the diagonal from 0 to 2.
  for (int i : {0, 1, 2, 0, 2, 3}) dynStaging_.push_back({c[i], uv[i], color});
}

void FrameRenderer::AddLine(const RenderQueue& q, const LineDraw& line) {
  if (!line.points || line.count < 2) return;
  lineScratch_.clear();
  glm::vec3 centre(0.0f);
  for (int i = 0; i < line.count; ++i) {
    glm::vec3 p = line.points[i];
    if (!line.worldSpace) p = glm::vec3(line.model * glm::vec4(p, 1.0f));
    lineScratch_.push_back(p);
    centre += p;
  }
  centre /= float(line.count);
  int n = line.count;
  // A loop has one more segment, back to the start: 4 points make 4 segments, the last joining
  // point 3 to (3 + 1) % 4 = 0. An open line of 4 points has 3.
  int segments = line.loop ? n : n - 1;
  auto side = [&](int i) {
    const glm::vec3& p = lineScratch_[size_t(i)];
    glm::vec3 prev =
        i > 0 ? lineScratch_[size_t(i - 1)] : (line.loop ? lineScratch_[size_t(n - 1)] : p);
    glm::vec3 next = i < n - 1 ? lineScratch_[size_t(i + 1)] : (line.loop ? lineScratch_[0] : p);
    // Going from the previous to the next point averages the bend, and both segments at a joint
    // use the same offset, so the ribbon has no gap there. At an open end the point itself stands
    // in for the missing neighbour.
    glm::vec3 tangent = next - prev;
    glm::vec3 toCamera = q.camera.position - p;
    // Perpendicular to both the line and the view, so the ribbon turns its flat side to the
    // camera. Where the line points straight at the camera or its points coincide, no such
    // direction exists and the width shrinks to zero.
    glm::vec3 s = glm::cross(tangent, toCamera);
    float len = glm::length(s);
    return len > 1e-6f ? s / len * (line.width * 0.5f) : glm::vec3(0.0f);
  };
  // White is passed explicitly, since BeginDyn() turns a null texture into the soft dot.
  int cmd = BeginDyn(line.texture ? line.texture : &Texture::White(), false);
  for (int i = 0; i < segments; ++i) {
    int j = (i + 1) % n;
    // Progress is counted in segments, not in length; it drives both the colour blend and the
    // texture coordinate.
    float t0 = float(i) / float(segments), t1 = float(i + 1) / float(segments);
    glm::vec3 s0 = side(i), s1 = side(j);
    const glm::vec3& a = lineScratch_[size_t(i)];
    const glm::vec3& b = lineScratch_[size_t(j)];
    glm::vec4 c0 = glm::mix(line.startColor, line.endColor, t0);
    glm::vec4 c1 = glm::mix(line.startColor, line.endColor, t1);
    DynVertex v[4] = {
        {a - s0, {t0, 1}, c0}, {a + s0, {t0, 0}, c0}, {b + s1, {t1, 0}, c1}, {b - s1, {t1, 1}, c1}};
    for (int k : {0, 1, 2, 0, 2, 3}) dynStaging_.push_back(v[k]);
  }
  EndDyn(cmd, DepthOf(q, centre));
}

// Turns blobs, particles, texts, sprites and lines into world-space triangles, sorts them together
// with the transparent meshes and merges what it can. It must follow BuildInstances(), which
// starts the transparent list, and precede UploadInstances(), because it appends instances.
void FrameRenderer::BuildDynamic(const RenderQueue& q) {
  dynStaging_.clear();
  dynCommands_.clear();
  const glm::vec3 right = q.camera.right, up = q.camera.up;
  const glm::vec2 fullUV[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

  if (settings_.shadows == ShadowMode::Blob && q.light.shadows && !q.blobs.empty() &&
      !(skipped_ & RenderPass::kShadows)) {
    ran_ |= RenderPass::kShadows;
    // Low quality: a soft dark disc under each thing on the ground instead of a shadow map.
    int cmd = BeginDyn(softDot_.get(), false);
    // A strength of 0.5 gives an alpha of 0.75, and the cap holds stronger shadows at 1.
    glm::vec4 dark(0.1f, 0.1f, 0.2f, std::min(1.0f, q.light.shadowStrength * 1.5f));
    for (const BlobDraw& b : q.blobs) {
      // Just above the ground it lies on, so it does not flicker into it.
      const glm::vec3 c = b.centre + glm::vec3(0.0f, 0.02f, 0.0f);
      // halfSize is measured on the ground, so its y is the extent along world z.
      const float x = b.halfSize.x, z = b.halfSize.y;
      glm::vec3 corners[4] = {c + glm::vec3(-x, 0, z), c + glm::vec3(x, 0, z),
                              c + glm::vec3(x, 0, -z), c + glm::vec3(-x, 0, -z)};
      PushQuad(corners, fullUV, dark);
    }
    EndDyn(cmd, kBlobFirst);
  }

  for (const ParticleDraw& pd : q.particles) {
    if (!pd.sim || pd.sim->ParticleCount() == 0 || (skipped_ & RenderPass::kParticles)) continue;
    ran_ |= RenderPass::kParticles;
    bool additive = pd.sim->Settings().blend == ParticleSettings::Blend::Additive;
    int cmd = BeginDyn(pd.texture, additive);
    // Particles simulated in the emitter's own space are moved into the world below.
    bool local = !pd.sim->Settings().worldSpace;
    const Particle* ps = pd.sim->Particles();
    for (int i = 0; i < pd.sim->ParticleCount(); ++i) {
      glm::vec3 p = ps[i].position;
      if (local) p = glm::vec3(pd.emitterToWorld * glm::vec4(p, 1.0f));
      float h = ps[i].size * 0.5f;
      // Built from the camera's axes, so each quad faces the picture.
      glm::vec3 corners[4] = {p - right * h + up * h, p + right * h + up * h,
                              p + right * h - up * h, p - right * h - up * h};
      PushQuad(corners, fullUV, ps[i].color);
    }
    // The whole system sorts by its emitter's position; its particles keep their stored order
    // among themselves.
    EndDyn(cmd, DepthOf(q, glm::vec3(pd.emitterToWorld[3])));
  }

  for (const TextDraw& td : q.texts) {
    if (!td.layout || !td.font || td.layout->quads.empty()) continue;
    int cmd = BeginDyn(&td.font->Atlas(), false);
    for (const GlyphQuad& g : td.layout->quads) {
      auto at = [&](float x, float y) {
        // Layout y points down and world y up, hence the sign.
        return glm::vec3(td.model * glm::vec4(x, -y, 0.0f, 1.0f));
      };
      glm::vec2 a = g.position, b = g.position + g.size;
      glm::vec3 corners[4] = {at(a.x, a.y), at(b.x, a.y), at(b.x, b.y), at(a.x, b.y)};
      glm::vec2 uvs[4] = {g.uv0, {g.uv1.x, g.uv0.y}, g.uv1, {g.uv0.x, g.uv1.y}};
      PushQuad(corners, uvs, g.color * td.tint);
    }
    EndDyn(cmd, DepthOf(q, glm::vec3(td.model[3])));
  }

  for (const SpriteDraw& sd : q.sprites) {
    int cmd = BeginDyn(sd.texture ? sd.texture : &Texture::White(), sd.additive);
    glm::vec3 centre(sd.model[3]);
    glm::vec2 h = sd.size * 0.5f;
    glm::vec3 corners[4];
    if (sd.billboard) {
      // A billboard takes its place and scale from the matrix and ignores its rotation.
      float sx = glm::length(glm::vec3(sd.model[0])), sy = glm::length(glm::vec3(sd.model[1]));
      glm::vec3 r = right * h.x * sx, u = up * h.y * sy;
      corners[0] = centre - r + u;
      corners[1] = centre + r + u;
      corners[2] = centre + r - u;
      corners[3] = centre - r - u;
    } else {
      auto at = [&](float x, float y) { return glm::vec3(sd.model * glm::vec4(x, y, 0.0f, 1.0f)); };
      corners[0] = at(-h.x, h.y);
      corners[1] = at(h.x, h.y);
      corners[2] = at(h.x, -h.y);
      corners[3] = at(-h.x, -h.y);
    }
    PushQuad(corners, fullUV, sd.color);
    EndDyn(cmd, DepthOf(q, centre));
  }

  for (const LineDraw& ld : q.lines) AddLine(q, ld);

  // Far to near. Ties are broken the same way every frame, whatever else is in view: a shell
  // around something at the same centre (a bubble's film round its core) is drawn after it.
  std::sort(transparent_.begin(), transparent_.end(),
            [](const Transparent& a, const Transparent& b) {
              if (a.depth != b.depth) return a.depth > b.depth;
              if (a.radius != b.radius) return a.radius < b.radius;
              if (a.isMesh != b.isMesh) return a.isMesh;
              return a.index < b.index;
            });
  // Things of the same look go out as one draw when nothing drawn between them in that order
  // overlaps them on screen: the picture is the same as drawing each one by itself.
  batches_.clear();
  // Each batch is a linked list through transparent_: its head, then these links, ending at -1.
  // Appending at the tail keeps the far-to-near order inside it.
  nextInBatch_.assign(transparent_.size(), -1);
  for (size_t k = 0; k < transparent_.size(); ++k) {
    const Transparent& t = transparent_[k];
    int into = -1;
    // Bounds the search, so a crowd of unlike things does not make this loop quadratic.
    const int oldest = std::max(0, int(batches_.size()) - kMergeReach);
    // Walks back from the newest batch. Joining an older one means being drawn before the batches
    // after it, which is allowed only when it overlaps none of them. With draws A1, B, A2, the
    // second A joins the first if its rectangle misses B's; otherwise it starts a batch of its
    // own.
    for (int b = int(batches_.size()) - 1; b >= oldest; --b) {
      const TransparentBatch& batch = batches_[size_t(b)];
      if (SameTransparentLook(transparent_[size_t(batch.head)], t)) {
        into = b;
        break;
      }
      if (Overlap(batch.rect, t.rect)) break;
    }
    if (into < 0) {
      batches_.push_back({int(k), int(k), t.rect});
      continue;
    }
    TransparentBatch& batch = batches_[size_t(into)];
    nextInBatch_[size_t(batch.tail)] = int(k);
    batch.tail = int(k);
    // The rectangle grows with its members, so later overlap tests cover the whole batch.
    batch.rect =
        glm::vec4(glm::min(glm::vec2(batch.rect), glm::vec2(t.rect)),
                  glm::max(glm::vec2(batch.rect.z, batch.rect.w), glm::vec2(t.rect.z, t.rect.w)));
  }
  batchOut_.resize(batches_.size());
  dynSorted_.clear();
  dynRuns_.clear();
  transparentOrder_.clear();
  transparentRuns_.clear();
  size_t out = 0;
  for (const TransparentBatch& batch : batches_) {
    const Transparent head = transparent_[size_t(batch.head)];
    if (head.isMesh) {
      // The run starts where the next instance will land, and its count rises as members are
      // added.
      transparentRuns_.push_back(
          {int(transparentOrder_.size()), 0, head.depth, int(instances_.size())});
      for (int k = batch.head; k >= 0; k = nextInBatch_[size_t(k)]) {
        const int index = transparent_[size_t(k)].index;
        transparentOrder_.push_back(index);
        FillInstance(q.meshes[size_t(index)]);
        ++transparentRuns_.back().count;
      }
      batchOut_[out++] = {head.depth, true, int(transparentRuns_.size()) - 1};
      continue;
    }
    const DynCommand& first = dynCommands_[size_t(head.index)];
    dynRuns_.push_back({first.texture, first.additive, int(dynSorted_.size()), 0});
    for (int k = batch.head; k >= 0; k = nextInBatch_[size_t(k)]) {
      const DynCommand& c = dynCommands_[size_t(transparent_[size_t(k)].index)];
      // Copies the vertices in drawing order, so a merged batch is one continuous range for
      // glDrawArrays().
      dynSorted_.insert(dynSorted_.end(), dynStaging_.begin() + c.first,
                        dynStaging_.begin() + c.first + c.count);
      dynRuns_.back().count += c.count;
    }
    batchOut_[out++] = {head.depth, false, int(dynRuns_.size()) - 1};
  }
  // From here on transparent_ holds batches: index refers to transparentRuns_ or dynRuns_, no
  // longer to queue meshes or commands.
  transparent_.assign(batchOut_.begin(), batchOut_.begin() + ptrdiff_t(out));
  stats_.transparent = int(out);
  glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
  glBufferData(GL_ARRAY_BUFFER,
               GLsizeiptr(std::max<size_t>(1, dynSorted_.size()) * sizeof(DynVertex)), nullptr,
               GL_STREAM_DRAW);
  if (!dynSorted_.empty())
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(dynSorted_.size() * sizeof(DynVertex)),
                    dynSorted_.data());
}

void FrameRenderer::ShadowPass() {
  EnsureShadowMap(settings_.shadowMapSize);
  // lightViewProj_ was set with this frame's instances.

  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, shadowSize_, shadowSize_);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  // Depth clears obey the depth mask, so it must be on before glClear().
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Both faces are drawn, so open or single-sided meshes cast shadows whichever way they face the
  // light.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depths slightly away from the light, so rounding does not make a lit surface
  // shadow itself. It is switched off below, or the picture's own depths would shift too.
  glPolygonOffset(2.0f, 4.0f);
  if (depthShader_.Use()) {
    depthShader_.Set("uLightViewProj", lightViewProj_);
    DrawRuns(shadowOrder_, shadowRuns_.data(), shadowRuns_.size(), true);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  // Makes UseMeshShader() choose shadowed variants for the rest of the frame.
  shadowMapActive_ = true;
  ran_ |= RenderPass::kShadows;
}

// Draws each run with one instanced call. The run's first member speaks for all of them, as they
// share mesh, sub-mesh and, outside the shadow pass, look. The instances must already be uploaded.
void FrameRenderer::DrawRuns(const std::vector<int>& order, const Run* runs, size_t count,
                             bool depthOnly) {
  for (size_t r = 0; r < count; ++r) {
    const Run& run = runs[r];
    const int first = order[size_t(run.first)];
    const MeshDraw& d = queue_->meshes[size_t(first)];
    Mesh* mesh = depthOnly ? shadowMesh_[size_t(first)] : viewMesh_[size_t(first)];
    Mesh::SubMesh sub = mesh->GetSubMesh(d.subMesh);
    if (sub.indexCount == 0) continue;
    if (!depthOnly) {
      Texture* texture = lookOf_[size_t(first)].texture;
      Shader* shader = UseMeshShader(texture != &Texture::White());
      if (!shader) continue;
      // Programs leave each frame's set-up with nothing added; an additive run puts it back.
      if (forwardPost_ && additiveNow_) shader->Set("uPostAdditive", 1.0f);
      texture->Bind(0);
    }
    // Attribute pointers are stored in the bound vertex array, so the mesh is bound before the
    // instance attributes are set.
    mesh->Bind();
    BindInstanceAttributes(size_t(run.firstInstance));
    glDrawElementsInstanced(
        GL_TRIANGLES, GLsizei(sub.indexCount), GL_UNSIGNED_INT,
        reinterpret_cast<const void*>(size_t(sub.firstIndex) * sizeof(uint32_t)),
        GLsizei(run.count));
    ++stats_.drawCalls;
    stats_.triangles += long(sub.indexCount / 3) * long(run.count);
  }
}

// Returns the program for the current pass state, binding it only when it differs from boundMesh_,
// or null when it cannot be used. Code that binds another program must reset boundMesh_, or a
// needed bind would be skipped here.
Shader* FrameRenderer::UseMeshShader(bool textured) {
  int shadow = 0;
  if (shadowMapActive_) shadow = 1 + std::clamp(settings_.shadowFilterRadius, 0, 2);
  const bool perVertex = settings_.vertexLighting && shadow == 0;
  // Same packing as in the constructor: a shadow map with filter radius 1 makes shadow 2, so a
  // textured mesh without forward post uses 2 * 2 + 1 = 5.
  const int variant = (forwardPost_ ? 16 : 0) + (perVertex ? 8 : 0) + shadow * 2 + (textured ? 1 : 0);
  Shader* shader = meshShaders_[variant].get();
  if (shader == boundMesh_) return shader;
  if (!shader->Use()) return nullptr;
  boundMesh_ = shader;
  if (shadow > 0) {
    // The shadow map goes on unit 1, and unit 0 is made active again for the textures that follow.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glActiveTexture(GL_TEXTURE0);
  }
  // Uniforms stay with their program, so each variant is set up once a frame; Render() clears this
  // mask.
  if (meshUniformsSet_ & (1u << variant)) return shader;
  meshUniformsSet_ |= 1u << variant;
  const RenderQueue& q = *queue_;
  shader->Set("uViewProj", q.camera.viewProjection);
  glm::vec3 dir = glm::length(q.light.direction) > 1e-6f ? glm::normalize(q.light.direction)
                                                         : glm::vec3(0, -1, 0);
  shader->Set("uLightDir", dir);
  shader->Set("uLightColor", glm::vec3(q.light.color) * q.light.intensity);
  shader->Set("uAmbientSky", glm::vec3(q.light.ambientSky));
  shader->Set("uAmbientGround", glm::vec3(q.light.ambientGround));
  shader->Set("uCameraPos", q.camera.position);
  // Fog takes the sky's lower colour, so distant things fade into the horizon.
  shader->Set("uFogColor", glm::vec3(q.sky.bottom));
  shader->Set("uFogRange", glm::vec2(q.sky.fogStart, q.sky.fogEnd));
  if (textured) shader->Set("uTex", 0);
  if (forwardPost_) SetForwardPost(*shader);
  if (shadow > 0) {
    shader->Set("uLightViewProj", lightViewProj_);
    shader->Set("uShadowStrength", q.light.shadowStrength);
    shader->Set("uShadow", 1);
  }
  return shader;
}

void FrameRenderer::DrawSky(const RenderQueue& q) {
  Shader& sky = *skyShaders_[forwardPost_ ? 1 : 0];
  if (!sky.Use()) return;
  glEnable(GL_DEPTH_TEST);
  // The cleared depth equals that of the far plane, so the sky passes only with less-or-equal.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  sky.Set("uTop", q.sky.top);
  sky.Set("uBottom", q.sky.bottom);
  if (forwardPost_) SetForwardPost(sky);
  glBindVertexArray(emptyVao_);
  // One triangle covers the picture, and its corners come from the vertex shader alone, as the
  // bound vertex array is empty.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
  ++stats_.triangles;
  glDepthMask(GL_TRUE);
}

void FrameRenderer::DrawOpaque() {
  // The shadow pass binds a program of its own, so the remembered one may no longer be current.
  boundMesh_ = nullptr;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  DrawRuns(opaqueOrder_, viewRuns_.data(), viewRuns_.size(), false);
}

void FrameRenderer::DrawOutlines(const RenderQueue& q, const ViewportRect& vp) {
  Shader& outline = *outlineShaders_[forwardPost_ ? 1 : 0];
  if (q.outlines.empty() || (skipped_ & RenderPass::kOutlines) || !outline.Use()) return;
  if (forwardPost_) SetForwardPost(outline);
  ran_ |= RenderPass::kOutlines;
  // Hulls of the same shape go out as one instanced draw, whichever object they belong to, so
  // a toy of many parts costs a few draws, not two per part.
  outlineOrder_.clear();
  for (size_t i = 0; i < q.outlines.size(); ++i) {
    const OutlineDraw& o = q.outlines[i];
    // Entries without a mesh, a width or indices would draw nothing and are left out.
    if (o.mesh && o.width > 0.0f && !o.mesh->indices.empty()) outlineOrder_.push_back(int(i));
  }
  if (outlineOrder_.empty()) return;
  std::sort(outlineOrder_.begin(), outlineOrder_.end(), [&](int a, int b) {
    const Mesh* ma = q.outlines[size_t(a)].mesh;
    const Mesh* mb = q.outlines[size_t(b)].mesh;
    // The index breaks ties, so hulls of one mesh keep the queue's order.
    return ma != mb ? std::less<const Mesh*>()(ma, mb) : a < b;
  });
  outlineInstances_.clear();
  for (int i : outlineOrder_) {
    const OutlineDraw& o = q.outlines[size_t(i)];
    // Reuses the Instance layout; the first number of emission carries the outline width here.
    outlineInstances_.push_back(
        {o.model, o.color, glm::vec4(o.width, 0.0f, 0.0f, 0.0f), glm::vec2(0.0f)});
  }
  if (!outlineVbo_) glGenBuffers(1, &outlineVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, outlineVbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(outlineInstances_.size() * sizeof(Instance)),
               outlineInstances_.data(), GL_STREAM_DRAW);

  outline.Set("uViewProj", q.camera.viewProjection);
  outline.Set("uViewport", glm::vec2(float(vp.width), float(vp.height)));
  // Draws all the shapes once: exactly as they are for the mask, or pushed outward as hulls. A
  // width of 4 in a view 1920 pixels tall is scaled by 2 to 8 pixels.
  auto drawAll = [&](bool hull) {
    // Widths are pixels of a 960-pixel-tall picture, so the look holds at any window size.
    outline.Set("uWidthScale", hull ? float(vp.height) / 960.0f : 0.0f);
    size_t i = 0;
    while (i < outlineOrder_.size()) {
      Mesh* mesh = q.outlines[size_t(outlineOrder_[i])].mesh;
      size_t j = i + 1;
      while (j < outlineOrder_.size() && q.outlines[size_t(outlineOrder_[j])].mesh == mesh) ++j;
      mesh->Bind();
      // glVertexAttribPointer() captures the array buffer bound at the time, so it is bound again
      // after the mesh.
      glBindBuffer(GL_ARRAY_BUFFER, outlineVbo_);
      const size_t base = i * sizeof(Instance);
      for (GLuint k = 0; k < 4; ++k) {
        glEnableVertexAttribArray(4 + k);
        glVertexAttribPointer(4 + k, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<const void*>(base + offsetof(Instance, model) +
                                                            k * sizeof(glm::vec4)));
        glVertexAttribDivisor(4 + k, 1);
      }
      const size_t extras[2] = {offsetof(Instance, color), offsetof(Instance, emission)};
      for (GLuint k = 0; k < 2; ++k) {
        glEnableVertexAttribArray(8 + k);
        glVertexAttribPointer(8 + k, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<const void*>(base + extras[k]));
        glVertexAttribDivisor(8 + k, 1);
      }
      glDrawElementsInstanced(GL_TRIANGLES, GLsizei(mesh->indices.size()), GL_UNSIGNED_INT, nullptr,
                              GLsizei(j - i));
      ++stats_.drawCalls;
      stats_.triangles += long(mesh->indices.size() / 3) * long(j - i);
      i = j;
    }
  };
  // First mark every pixel the outlined meshes cover, so the hulls only show outside the
  // object's combined silhouette: no lines where its parts meet or overlap.
  glEnable(GL_STENCIL_TEST);
  glStencilMask(0xFF);
  // Writes 1 wherever a mesh covers a pixel, over the 0 that Render() cleared the stencil to.
  glStencilFunc(GL_ALWAYS, 1, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  // Parts hidden behind other things are marked too, as the mask is about the silhouette and not
  // about what is visible.
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  drawAll(false);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

  // The hull is the back faces pushed outward: they show only around the silhouette.
  glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
  // This pass only reads the mask, so overlapping hulls do not cut into each other.
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  glEnable(GL_DEPTH_TEST);
  // Depth is written, so transparent things behind an outline stay hidden by it.
  glDepthMask(GL_TRUE);
  glCullFace(GL_FRONT);
  drawAll(true);
  // Culling and stencil go back to what the following passes expect.
  glCullFace(GL_BACK);
  glDisable(GL_STENCIL_TEST);
}

void FrameRenderer::DrawTransparent(const RenderQueue& q) {
  if (transparent_.empty()) return;
  glEnable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  // Transparent things are hidden by nearer opaque ones but do not write depth, so among
  // themselves the drawing order decides.
  glDepthMask(GL_FALSE);
  boundMesh_ = nullptr;
  bool colorReady = false;
  for (const Transparent& t : transparent_) {
    if (t.isMesh) {
      const Run& run = transparentRuns_[size_t(t.index)];
      const MeshDraw& d = q.meshes[size_t(transparentOrder_[size_t(run.first)])];
      bool additive = MaterialOf(d).blend == Material::BlendMode::Additive;
      // Normal blending replaces a share of the background, while additive blending only adds
      // light. Alpha has its own factors: over an opaque 1 it stays a + 1 * (1 - a) = 1.
      glBlendFuncSeparate(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                          GL_ONE_MINUS_SRC_ALPHA);
      glEnable(GL_CULL_FACE);
      additiveNow_ = additive;
      DrawRuns(transparentOrder_, &transparentRuns_[size_t(t.index)], 1, false);
      // The uniform goes back to 0, since the program may next draw a run that is not additive and
      // its set-up is not repeated within the frame.
      if (additiveNow_ && forwardPost_ && boundMesh_) boundMesh_->Set("uPostAdditive", 0.0f);
      additiveNow_ = false;
    } else {
      const DynCommand& run = dynRuns_[size_t(t.index)];
      // The colour program takes the mesh program's place, so the next mesh must bind its own
      // again.
      boundMesh_ = nullptr;
      Shader& color = *colorShaders_[forwardPost_ ? 1 : 0];
      if (!color.Use()) continue;
      // A program keeps its uniforms: the frame's are set on its first run only.
      if (!colorReady) {
        color.Set("uViewProj", q.camera.viewProjection);
        color.Set("uTex", 0);
        if (forwardPost_) SetForwardPost(color);
        colorReady = true;
      }
      if (forwardPost_) color.Set("uPostAdditive", run.additive ? 1.0f : 0.0f);
      // Flat quads are seen from both sides, and their winding on screen depends on the viewpoint.
      glDisable(GL_CULL_FACE);
      glBlendFuncSeparate(GL_SRC_ALPHA, run.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                          GL_ONE_MINUS_SRC_ALPHA);
      run.texture->Bind(0);
      glBindVertexArray(dynVao_);
      glDrawArrays(GL_TRIANGLES, run.first, run.count);
      ++stats_.drawCalls;
      stats_.triangles += run.count / 3;
    }
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void FrameRenderer::SetPostUniforms(Shader& shader, const PostProfile& p, bool grading,
                                    bool vignette, const ViewportRect& vp) {
  // Left out, an effect's uniforms are the ones that change nothing.
  shader.Set("uExposure", grading ? p.postExposure : 0.0f);
  shader.Set("uContrast", grading ? p.contrast : 0.0f);
  shader.Set("uSaturation", grading ? p.saturation : 0.0f);
  shader.Set("uFilter", grading ? glm::vec3(p.colorFilter) : glm::vec3(1.0f));
  shader.Set("uVignetteIntensity", vignette ? p.vignetteIntensity : 0.0f);
  shader.Set("uVignetteSmoothness", std::clamp(p.vignetteSmoothness, 0.01f, 1.0f));
  shader.Set("uVignetteColor", glm::vec3(p.vignetteColor));
  // The height is raised to at least 1, so the aspect never divides by zero.
  shader.Set("uAspect", float(vp.width) / float(std::max(1, vp.height)));
  shader.Set("uPostViewport", glm::vec4(float(vp.x), float(vp.y), float(std::max(1, vp.width)),
                                        float(std::max(1, vp.height))));
  // Starts as not additive; the transparent pass turns it on for additive draws.
  shader.Set("uPostAdditive", 0.0f);
}

// Carries the scene from the offscreen target to the window: resolve the samples, make the bloom
// texture if wanted, then composite. With multisampling and no effects it still runs, using the
// composite variant with everything off.
void FrameRenderer::PostProcess(const RenderQueue& q, const ViewportRect& vp) {
  int w = targetWidth_, h = targetHeight_;
  if (msaaFbo_) {
    ran_ |= RenderPass::kMsaa;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, sceneFbo_);
    // A multisampled renderbuffer cannot be read as a texture, so it is resolved into sceneTex_. A
    // resolving blit requires rectangles of the same size.
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glBindVertexArray(emptyVao_);

  const PostProfile& p = q.post;
  bool bloom = postBloom_;
  int bw = std::max(1, w / 2), bh = std::max(1, h / 2);
  if (bloom && brightBlurShader_.Use()) {
    ran_ |= RenderPass::kBloom;
    // One pass across (keeping only what is bright) and one down, taps 2.12 half-size texels
    // apart: the spread (a sigma of 4.24 such texels) of two passes of each 1.5 apart.
    glBindFramebuffer(GL_FRAMEBUFFER, bloomFbo_[1]);
    glViewport(0, 0, bw, bh);
    brightBlurShader_.Set("uTex", 0);
    brightBlurShader_.Set("uThreshold", p.bloomThreshold);
    // The step is in texture coordinates: for a bloom texture 270 wide it is 2.12 / 270, about
    // 0.0079.
    brightBlurShader_.Set("uStep", glm::vec2(2.12f / float(bw), 0.0f));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneTex_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    ++stats_.triangles;
    if (blurShader_.Use()) {
      blurShader_.Set("uTex", 0);
      blurShader_.Set("uStep", glm::vec2(0.0f, 2.12f / float(bh)));
      // This pass reads texture 1 and writes texture 0, so no texture is read while it is drawn
      // to.
      glBindFramebuffer(GL_FRAMEBUFFER, bloomFbo_[0]);
      glBindTexture(GL_TEXTURE_2D, bloomTex_[1]);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      ++stats_.drawCalls;
      ++stats_.triangles;
    }
  } else {
    // Without the bright pass there is nothing to add, so the variant without bloom is chosen
    // below.
    bloom = false;
  }

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Back to the picture's place in the window; the offscreen target started at 0, 0.
  glViewport(vp.x, vp.y, vp.width, vp.height);
  Shader& composite =
      *compositeShaders_[(bloom ? 1 : 0) + (postGrading_ ? 2 : 0) + (postVignette_ ? 4 : 0)];
  if (!composite.Use()) return;
  composite.Set("uScene", 0);
  if (bloom) {
    composite.Set("uBloom", 1);
    composite.Set("uBloomIntensity", p.bloomIntensity);
    composite.Set("uBloomTint", glm::vec3(p.bloomTint));
  }
  SetPostUniforms(composite, p, postGrading_, postVignette_, ViewportRect{0, 0, w, h});
  // Unit 1 comes first, so unit 0 is left as the active one.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, bloomTex_[0]);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, sceneTex_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
  ++stats_.triangles;
  glDepthMask(GL_TRUE);
}

void FrameRenderer::Clear(int framebufferWidth, int framebufferHeight) {
  stats_ = {};
  if (!GLContext::Current()) return;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // glClear() obeys the scissor, which would leave the area around the picture uncleared.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, framebufferWidth, framebufferHeight);
  // The whole window goes black, which shows wherever the picture does not reach.
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// Draws one frame. The order matters: opaque and shadow instances are gathered, transparent draws
// add theirs, and all are uploaded before the shadow and colour passes read the buffer.
void FrameRenderer::Render(const RenderQueue& q, const ViewportRect& vp, int fbw, int fbh) {
  stats_ = {};
  ran_ = 0;
  // Cleared for each frame because camera, light and sky may have changed while the programs still
  // hold the old values.
  meshUniformsSet_ = 0;
  boundMesh_ = nullptr;
  if (!GLContext::Current() || vp.width <= 0 || vp.height <= 0) return;
  EnsureGL();
  Clear(fbw, fbh);
  shadowMapActive_ = false;
  // Keeps the present size to avoid reallocating, or makes a one-texel map at first; ShadowPass()
  // asks for the real size.
  EnsureShadowMap(shadowSize_ > 0 ? shadowSize_ : 1);
  // The engine's world is left-handed (see CameraMath): outward faces wind clockwise on screen.
  glFrontFace(GL_CW);

  BuildInstances(q, vp.height);
  BuildDynamic(q);
  // Counts what is drawn in the picture, without the extra copies for the shadow pass.
  stats_.instances = int(opaqueOrder_.size() + transparentOrder_.size());
  UploadInstances();
  // With nothing to cast, the pass is skipped and the meshes use the variants without a shadow
  // lookup.
  if (settings_.shadows == ShadowMode::Map && q.light.shadows && !shadowOrder_.empty() &&
      !(skipped_ & RenderPass::kShadows))
    ShadowPass();

  // What the profile asks of the picture at this quality, less the passes left out.
  const bool msaa = settings_.msaaSamples > 0 && !(skipped_ & RenderPass::kMsaa);
  const bool post = settings_.postProcessing && !(skipped_ & RenderPass::kPostProcessing);
  const PostProfile& p = q.post;
  // Bloom needs the quality level, the profile and the skipped passes to agree, and an intensity
  // above zero, so a bloom that adds nothing does not force an offscreen picture.
  postBloom_ = post && settings_.bloom && p.bloom && p.bloomIntensity > 0.0f &&
               !(skipped_ & RenderPass::kBloom);
  postGrading_ = post && p.colorGrading;
  postVignette_ = post && p.vignette && p.vignetteIntensity > 0.0f &&
                  !(skipped_ & RenderPass::kVignette);
  postViewport_ = vp;
  // Grading and vignette alone need no finished picture: they are applied as things are drawn.
  forwardPost_ = forwardPostAllowed_ && post && p.Active() && !msaa && !postBloom_ &&
                 (postGrading_ || postVignette_);
  // With a vignette alone and no multisampling, the scene can go straight to the window. Bloom or
  // multisampling sends it through an offscreen target.
  const bool offscreen = msaa || (post && p.Active() && !forwardPost_);
  if (offscreen || forwardPost_) {
    if (post) ran_ |= RenderPass::kPostProcessing;
    if (postVignette_) ran_ |= RenderPass::kVignette;
  }
  if (offscreen) {
    EnsureTargets(vp.width, vp.height);
    // Without a multisampled framebuffer the scene is drawn directly into the texture that
    // PostProcess() reads.
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_ ? msaaFbo_ : sceneFbo_);
    glViewport(0, 0, vp.width, vp.height);
    glDisable(GL_SCISSOR_TEST);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(vp.x, vp.y, vp.width, vp.height);
    // glClear() ignores the viewport, so the scissor keeps the sky colour inside the picture's
    // rectangle.
    glEnable(GL_SCISSOR_TEST);
    glScissor(vp.x, vp.y, vp.width, vp.height);
  }
  glDepthMask(GL_TRUE);
  glClearColor(q.sky.bottom.r, q.sky.bottom.g, q.sky.bottom.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

  // Opaque things go first and the sky fills what is left. Outlines follow, and transparent things
  // come last because they blend with all of it.
  DrawOpaque();
  // After the opaque pass, at the far plane: only pixels nothing covers are shaded.
  DrawSky(q);
  DrawOutlines(q, vp);
  DrawTransparent(q);
  glDisable(GL_SCISSOR_TEST);
  if (offscreen) PostProcess(q, vp);
  glBindVertexArray(0);
  // Counter-clockwise is GL's default, restored for whatever draws next in this context.
  glFrontFace(GL_CCW);
}

bool FrameRenderer::ReadPixels(const ViewportRect& rect, Image& out) const {
  // On this failure out is left as it was.
  if (!GLContext::Current() || rect.width <= 0 || rect.height <= 0) return false;
  out.width = rect.width;
  out.height = rect.height;
  out.pixels.resize(size_t(rect.width) * rect.height * 4);
  // Reads the window's own framebuffer, so rect is in window pixels from the bottom-left corner.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(rect.x, rect.y, rect.width, rect.height, GL_RGBA, GL_UNSIGNED_BYTE,
               out.pixels.data());
  // GL reads bottom row first; images keep the top row first.
  size_t row = size_t(rect.width) * 4;
  std::vector<uint8_t> tmp(row);
  // Swaps rows from both ends towards the middle. With 3 rows, 0 and 2 change places and row 1
  // stays.
  for (int y = 0; y < rect.height / 2; ++y) {
    uint8_t* a = out.pixels.data() + size_t(y) * row;
    uint8_t* b = out.pixels.data() + size_t(rect.height - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  return true;
}

}  // namespace rw
