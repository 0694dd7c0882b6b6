// The render system: particle stepping, scene gathering, drawing and screenshots.
#include "engine/render/RenderSystem.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/ActiveList.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"

namespace rw {

// Draw runs once per frame: it steps the particles and, given a usable window and GL context,
// refills one reused queue from the active components, renders it, lays the overlays on top and
// presents. DrawFrame is the shared path for normal frames and captures; it uses window_
// unchecked, so its callers test the window first. The queue holds raw pointers into components,
// so it is filled and rendered in one go. The quality level lives outside the class and is copied
// into the renderer when a frame is drawn, while the time between presents may lower that same
// level for the next frame.
RW_REGISTER_SYSTEM(RenderSystem, 900);

namespace {

// A function-local static, so the default is worked out at the first call and the level can be set
// before any render system exists.
QualityLevel& QualityState() {
  static QualityLevel level = DefaultQualityLevel();
  return level;
}
bool& PlayerChoseQuality() {
  static bool chosen = false;
  return chosen;
}

glm::vec4 V(const Color& c) {
  return {c.r, c.g, c.b, c.a};
}

// Tests a single point with a margin of a quarter picture on each side: x = 1.2 still counts, x =
// 1.3 does not. The result only feeds the visible flags; nothing is left out of the queue because
// of it.
bool InView(const CameraView& view, const glm::vec3& p) {
  glm::vec3 v = WorldToViewportPoint(view, p);
  return v.z > 0 && v.x > -0.25f && v.x < 1.25f && v.y > -0.25f && v.y < 1.25f;
}

}  // namespace

void SetQualityLevel(QualityLevel level) {
  QualityState() = level;
}
void ChooseQualityLevel(QualityLevel level) {
  QualityState() = level;
  PlayerChoseQuality() = true;
}
bool QualityChosenByPlayer() {
  return PlayerChoseQuality();
}
// Clears only the flag; the level stays where the player put it.
void ResetQualityChoice() {
  PlayerChoseQuality() = false;
}
QualityLevel GetQualityLevel() {
  return QualityState();
}

RenderSystem::RenderSystem() {
  instance_ = this;
  renderer_.SetQuality(GetQualityLevel());
}

RenderSystem::~RenderSystem() {
  // A system constructed later has already taken over instance_, and its registration must survive
  // this one's end.
  if (instance_ == this) instance_ = nullptr;
}

bool RenderSystem::OpenWindow(const WindowOptions& options, std::string& error) {
  // The new window is created before the assignment destroys the old one. On failure the old one
  // is gone as well and window_ becomes null.
  ownWindow_ = Window::Create(options, error);
  window_ = ownWindow_.get();
  present_ = window_ != nullptr && !options.hidden;
  return window_ != nullptr;
}

bool RenderSystem::OpenHeadless(int width, int height, std::string& error) {
  ownWindow_ = Window::CreateHeadless(width, height, error);
  window_ = ownWindow_.get();
  present_ = false;
  return window_ != nullptr;
}

void RenderSystem::UseWindow(Window* window) {
  // Destroys any owned window first, so the argument must be a different one, and it must outlive
  // its use here. present_ keeps its earlier value.
  ownWindow_.reset();
  window_ = window;
}

void RenderSystem::CloseWindow() {
  window_ = nullptr;
  ownWindow_.reset();
}

void RenderSystem::HandleEvent(const SDL_Event& event) {
  if (window_) window_->HandleEvent(event);
}

void RenderSystem::RequestScreenshot(const std::string& path) {
  // There is one pending slot: a second request before the next drawn frame replaces the first.
  screenshotPath_ = path;
}

int RenderSystem::AddOverlay(std::function<void(Batch2D&, int, int)> overlay) {
  overlays_.push_back({nextOverlay_, std::move(overlay)});
  // Ids start at 1 and are not reused after a removal, so an old id cannot remove a newer overlay.
  return nextOverlay_++;
}

void RenderSystem::RemoveOverlay(int id) {
  overlays_.erase(std::remove_if(overlays_.begin(), overlays_.end(),
                                 [id](const Overlay& o) { return o.id == id; }),
                  overlays_.end());
}

void RenderSystem::StepParticles(float scaledDelta, float unscaledDelta) {
  for (ParticleSystem* p : ActiveList<ParticleSystem>::Items()) p->Step(scaledDelta, unscaledDelta);
}

void RenderSystem::BuildQueue() {
  RenderQueue& q = queue_;
  q.Clear();

  CameraParams params;
  params.position = {0, 2, -10};
  params.aspect = Camera::Aspect();
  if (Camera* cam = Camera::Main()) {
    params = cam->Params();
    q.sky.top = V(cam->skyTop);
    q.sky.bottom = V(cam->skyBottom);
    q.sky.fogStart = cam->fogStart;
    q.sky.fogEnd = cam->fogEnd;
  }
  // Must precede the gathering below, which tests visibility against q.camera.
  q.camera = MakeCameraView(params);

  // Clear only empties the lists, so without this reset the values of a light that is gone would
  // linger.
  q.light = LightSetup{};
  if (Light* light = Light::Main()) {
    q.light.direction = light->GetTransform().Forward();
    q.light.color = V(light->color);
    q.light.intensity = light->intensity;
    q.light.shadows = light->shadows;
    q.light.shadowStrength = light->shadowStrength;
    q.light.ambientSky = V(light->ambientSky);
    q.light.ambientGround = V(light->ambientGround);
  }
  q.post = PostProcessVolume::Blended();

  for (MeshRenderer* r : ActiveList<MeshRenderer>::Items()) {
    Mesh* mesh = r->GetMesh();
    if (!mesh) continue;
    glm::mat4 model = r->GetTransform().LocalToWorldMatrix();
    const PropertySet* block = r->HasPropertyBlock() ? &r->PropertyBlock() : nullptr;
    // One entry per submesh, all sharing the matrix and overrides: a mesh with three submeshes
    // adds three draws.
    for (int s = 0; s < mesh->SubMeshCount(); ++s)
      q.meshes.push_back(
          {mesh, s, r->MaterialFor(s), block, model, r->castShadows, r->receiveShadows});
    r->SetVisibleFlag(
        InView(q.camera, glm::vec3(model * glm::vec4(mesh->GetBounds().Center(), 1.0f))));
  }

  for (const Outline* o : ActiveList<Outline>::Items()) o->Gather(q.outlines);

  // Blobs need both the quality level's blob mode and a light that casts shadows.
  if (renderer_.Settings().shadows == ShadowMode::Blob && q.light.shadows) {
    BlobDraw blob;
    for (const BlobShadow* b : ActiveList<BlobShadow>::Items())
      if (b->Footprint(blob.centre, blob.halfSize)) q.blobs.push_back(blob);
  }

  for (ParticleSystem* p : ActiveList<ParticleSystem>::Items()) {
    if (p->ParticleCount() == 0) continue;
    q.particles.push_back(
        {&p->Simulation(), p->GetTransform().LocalToWorldMatrix(), p->texture.get()});
  }

  for (LineRenderer* l : ActiveList<LineRenderer>::Items()) {
    if (l->positions.size() < 2) continue;
    // Points straight into the component's own vector, which must not change until the queue is
    // rendered.
    q.lines.push_back({l->positions.data(), int(l->positions.size()), l->loop, l->useWorldSpace,
                       l->GetTransform().LocalToWorldMatrix(), l->width * l->widthMultiplier,
                       V(l->startColor), V(l->endColor), nullptr});
    l->SetVisibleFlag(true);
  }

  for (TextMesh* t : ActiveList<TextMesh>::Items()) {
    const TextLayoutResult* layout = t->Layout();
    if (!layout || layout->quads.empty() || t->color.a <= 0.0f) continue;
    float k = TextMesh::kWorldUnitsPerFontSize;
    // glm::scale multiplies on the right, so the layout is scaled in the object's local space and
    // the object's position is unaffected.
    glm::mat4 model = glm::scale(t->GetTransform().LocalToWorldMatrix(), glm::vec3(k, k, k));
    q.texts.push_back({layout, t->GetFont(), model, V(t->color)});
  }

  for (SpriteRenderer* s : ActiveList<SpriteRenderer>::Items()) {
    glm::mat4 model = s->GetTransform().LocalToWorldMatrix();
    // A colour override on the renderer wins over its own colour, as on meshes.
    const PropertySet& block = s->PropertyBlock();
    glm::vec4 colour = block.HasColor(ShaderProperty::MainColor())
                           ? block.GetColor(ShaderProperty::MainColor())
                           : V(s->color);
    q.sprites.push_back({s->sprite.get(), model, colour, s->DrawSize(), s->billboard, s->additive});
    // Column 3 of the matrix is the object's world position; meshes use their bounds centre
    // instead.
    s->SetVisibleFlag(InView(q.camera, glm::vec3(model[3])));
  }
}

void RenderSystem::DrawOverlays(const ViewportRect& vp) {
  if (overlays_.empty()) return;
  Batch2D& batch = renderer_.Batch();
  batch.Begin(vp.width, vp.height, vp.x, vp.y);
  // Iterates the vector directly, so a draw callback must not add or remove overlays.
  for (auto& o : overlays_) o.draw(batch, vp.width, vp.height);
  batch.End();
}

void RenderSystem::DrawFrame() {
  // Comes before BuildQueue, which reads the renderer's shadow mode to decide on blobs.
  if (renderer_.Quality() != GetQualityLevel()) renderer_.SetQuality(GetQualityLevel());
  ViewportRect vp = window_->Viewport();
  // Set before BuildQueue, which asks Camera for its aspect.
  Camera::SetPixelSize(vp.width, vp.height);
  BuildQueue();
  renderer_.Render(queue_, vp, window_->DrawableWidth(), window_->DrawableHeight());
  DrawOverlays(vp);
}

bool RenderSystem::Capture(Image& out) {
  if (!window_ || !GLContext::Current()) return false;
  DrawFrame();
  return renderer_.ReadPixels(window_->Viewport(), out);
}

bool RenderSystem::TakeScreenshot(const std::string& path, std::string& error) {
  Image image;
  if (!Capture(image)) {
    error = path + ": no picture to save (no GL context; open a window or a headless one first)";
    return false;
  }
  return SavePNG(image, path, error);
}

void RenderSystem::Draw() {
  // Stepped ahead of every early return, so particles keep moving while nothing is drawn.
  StepParticles(Time::DeltaTime(), Time::UnscaledDeltaTime());
  bool canDraw = window_ && GLContext::Current() && !window_->Minimized();
  if (!canDraw) {
    lastPresent_ = {};  // a pause is not a slow frame
    // Without a context components keep their state; only a requested picture is missed.
    if (!screenshotPath_.empty() && !(window_ && window_->Minimized())) {
      std::string error = screenshotPath_ + ": no picture to save (no GL context)";
      spdlog::error("screenshot: {}", error);
      // Emptied before the callback, so a new request made inside it is kept. A minimised window
      // skips this block, leaving the request pending until it is restored.
      screenshotPath_.clear();
      if (onScreenshot) onScreenshot(false, error);
    }
    return;
  }
  if (drawOnlyCaptured_ && screenshotPath_.empty() && !present_) {
    const ViewportRect vp = window_->Viewport();
    Camera::SetPixelSize(vp.width, vp.height);
    return;
  }
  DrawFrame();
  if (!screenshotPath_.empty()) {
    std::string path = std::move(screenshotPath_);
    // A moved-from string has unspecified content, and an empty path is what marks no request.
    screenshotPath_.clear();
    Image image;
    std::string error;
    // Read before Present, because the back buffer's content is undefined after a swap.
    bool ok = renderer_.ReadPixels(window_->Viewport(), image) && SavePNG(image, path, error);
    if (!ok)
      spdlog::error("screenshot: {}", error.empty() ? path + ": cannot read the frame" : error);
    if (onScreenshot) onScreenshot(ok, ok ? path : error);
  }
  if (present_) {
    // The limiter only acts when vsync is unavailable; it follows the game's target rate.
    if (Time::TargetFrameRate() > 0) window_->SetTargetFrameRate(Time::TargetFrameRate());
    window_->Present();
    TimeFrame();
  }
}

void RenderSystem::TimeFrame() {
  // Present to present: what the player sees, waits for vsync included.
  const auto now = std::chrono::steady_clock::now();
  // The zero time point means no previous present, either at the start or after Draw reset it
  // during a pause.
  const bool first = lastPresent_ == std::chrono::steady_clock::time_point{};
  const float seconds = std::chrono::duration<float>(now - lastPresent_).count();
  // Updated ahead of the early returns, so an interval spans one present even if automatic quality
  // is switched on later.
  lastPresent_ = now;
  if (first || !autoQualityOn_ || autoQuality_.Done()) return;
  if (QualityChosenByPlayer()) {
    autoQuality_.Stop();
    return;
  }
  const QualityLevel current = GetQualityLevel();
  const QualityLevel next = autoQuality_.OnFrame(seconds, Time::TargetFrameRate(), current);
  if (next != current) {
    // The median is in seconds: 0.025 is logged as 25.0 ms. With no target rate set, 60 is shown.
    spdlog::info("quality: frames take {:.1f} ms (median) against {} fps; stepping down to {}",
                 autoQuality_.LastMedian() * 1e3f,
                 Time::TargetFrameRate() > 0 ? Time::TargetFrameRate() : 60, QualityName(next));
    // Not ChooseQualityLevel, which would mark this as the player's choice and end further steps.
    SetQualityLevel(next);
  }
}

// Nothing to release: BuildQueue empties the lists before the queue is used again.
void RenderSystem::SceneUnloading(Scene& /*scene*/) {}

}  // namespace rw
