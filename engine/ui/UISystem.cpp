// Interface frame stages and the draw list the renderer's overlay pass draws.
#include "engine/ui/UISystem.h"

#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Batch2D.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"

namespace rw {

// After the input module opens the frame (0), before physics and gameplay see the frame.
RW_REGISTER_SYSTEM(UISystem, 50);

UISystem::UISystem() : events_(std::make_unique<EventSystem>(*this)) {
  instance_ = this;
}

// The overlay callback captures this, so it has to leave the renderer before the object goes. The
// comparison skips removal when the renderer it was added to is no longer the current one, since
// overlayId_ means nothing to another.
UISystem::~UISystem() {
  if (auto* r = RenderSystem::Instance(); r && r == renderer_ && overlayId_) {
    r->RemoveOverlay(overlayId_);
  }
  if (instance_ == this) instance_ = nullptr;
}

void UISystem::Layout(Scene* scene) {
  if (!scene) scene = Scene::Current();
  if (!scene) {
    elements_.clear();
    return;
  }
  UILayout::Run(*scene, elements_);
}

void UISystem::Input() {
  events_->Process();
}

void UISystem::Cameras() {
  Layout();
  AttachToRenderer();
}

// Elements hold raw pointers to rectangles and canvases of the scene, which would dangle once it
// is gone.
void UISystem::SceneUnloading(Scene&) {
  events_->Reset();
  elements_.clear();
}

// Called each frame, but registers only when the renderer instance has changed. A null renderer is
// recorded too, so the next one to appear gets its own overlay.
void UISystem::AttachToRenderer() {
  RenderSystem* r = RenderSystem::Instance();
  if (r == renderer_) return;
  renderer_ = r;
  overlayId_ = 0;
  if (!r) return;
  overlayId_ = r->AddOverlay([this](Batch2D& batch, int w, int h) { DrawTo(batch, w, h); });
}

// The result refers to quads_, which the next call overwrites.
const std::vector<UIQuad>& UISystem::BuildDrawList(int width, int height) {
  quads_.clear();
  const glm::vec2 picture{float(width), float(height)};
  // The canvases fit the picture being drawn.
  if (Canvas::ScreenSize() != picture) Camera::SetPixelSize(width, height);
  Layout();
  Camera* camera = nullptr;
  CameraView view;
  for (const UIElement& e : elements_) {
    SceneObject& o = e.rect->Owner();
    if (e.group.alpha <= 0.0f) continue;
    const bool overlay = e.canvas->IsOverlay();
    glm::mat4 toWorld(1.0f);
    if (!overlay) {
      // The camera is looked up at the first world canvas. Without one those canvases are skipped,
      // while overlays still draw.
      if (!camera) {
        camera = Camera::Main();
        if (!camera) continue;
        view = camera->View();
      }
      toWorld = e.canvas->GetTransform().LocalToWorldMatrix();
    }
    for (auto& c : o.Components()) {
      auto* g = dynamic_cast<Graphic*>(c.get());
      if (!g || SceneObject::IsComponentDead(g) || !g->IsActiveAndEnabled()) continue;
      scratch_.clear();
      g->Populate(e.local, scratch_);
      for (UIQuad q : scratch_) {
        bool visible = true;
        for (glm::vec2& p : q.pos) {
          const glm::vec2 cp = UILayout::ToCanvas(e, p);
          if (overlay) {
            p = e.canvas->CanvasToPicture(cp);
          } else {
            const glm::vec3 world = glm::vec3(toWorld * glm::vec4(cp, 0.0f, 1.0f));
            const glm::vec3 v = WorldToViewportPoint(view, world);
            // One corner at or behind the camera drops the whole quad; nothing is clipped.
            visible = visible && v.z > 0.0f;
            // Viewport y runs up and picture y runs down: 0.25 in a picture 1080 high lands at
            // 810.
            p = {v.x * picture.x, (1.0f - v.y) * picture.y};
          }
        }
        if (!visible) continue;
        q.color.a *= e.group.alpha;
        if (q.color.a <= 0.0f) continue;
        quads_.push_back(q);
      }
    }
  }
  return quads_;
}

void UISystem::DrawTo(Batch2D& batch, int width, int height) {
  for (const UIQuad& q : BuildDrawList(width, height)) {
    batch.DrawQuad(q.texture, q.pos, q.uv, q.color);
  }
}

}  // namespace rw
