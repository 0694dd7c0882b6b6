// Rectangles from anchors, pivots and offsets, with the scale and rotation of each element.
#include "engine/ui/UILayout.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Slider.h"

namespace rw {
namespace {

Rect PivotRect(glm::vec2 size, glm::vec2 pivot) {
  return Rect{-size * pivot, size};
}

Canvas* EnabledCanvas(const SceneObject& o) {
  Canvas* c = o.GetComponent<Canvas>();
  return c && c->Enabled() ? c : nullptr;
}

// The root element of a canvas, and its metrics for the current screen.
bool PlaceRoot(Canvas& canvas, UIElement& e) {
  RectTransform* rt = canvas.Owner().GetRectTransform();
  if (!rt) return false;
  e.rect = rt;
  e.canvas = &canvas;
  e.group = ApplyGroup(GroupState{}, canvas.Owner());
  const glm::vec2 screen = Canvas::ScreenSize();
  if (canvas.IsOverlay()) {
    const glm::vec2 ref = glm::max(canvas.referenceResolution, glm::vec2(1.0f));
    const glm::vec2 pic = screen.x > 0 && screen.y > 0 ? screen : ref;
    const float s = std::min(pic.x / ref.x, pic.y / ref.y);
    const glm::vec2 size = pic / s;
    canvas.SetMetrics(pic, s, size);
    // The root fills the canvas, so code that reads its size sees the canvas size.
    rt->sizeDelta = size;
    e.local = PivotRect(size, rt->pivot);
    e.toCanvas = glm::translate(glm::mat4(1.0f), glm::vec3(size * rt->pivot, 0.0f));
  } else {
    canvas.SetMetrics(screen, 1.0f, rt->sizeDelta);
    e.local = PivotRect(rt->sizeDelta, rt->pivot);
    e.toCanvas = glm::mat4(1.0f);
  }
  return true;
}

// Places a child inside its parent's element and writes its local position to match.
UIElement PlaceChild(const UIElement& parent, RectTransform& child) {
  UIElement e;
  e.rect = &child;
  e.canvas = parent.canvas;
  const Rect r = child.ComputeRect(parent.local);
  const glm::vec2 p = r.min + r.size * child.pivot;
  const float z = child.LocalPosition().z;
  child.SetLocalPosition({p.x, p.y, z});
  e.local = PivotRect(r.size, child.pivot);
  e.toCanvas = parent.toCanvas * glm::translate(glm::mat4(1.0f), glm::vec3(p, z)) *
               glm::mat4_cast(child.LocalRotation()) *
               glm::scale(glm::mat4(1.0f), child.LocalScale());
  e.group = ApplyGroup(parent.group, child.Owner());
  return e;
}

void BeforeChildren(const UIElement& e) {
  SceneObject& o = e.rect->Owner();
  for (auto& c : o.Components()) {
    if (SceneObject::IsComponentDead(c.get()) || !c->Enabled()) continue;
    if (auto* s = dynamic_cast<Slider*>(c.get())) s->UpdateVisuals();
    if (auto* g = dynamic_cast<HorizontalLayoutGroup*>(c.get())) g->Arrange(e.local.size);
  }
}

void Visit(const UIElement& e, std::vector<UIElement>* out) {
  e.rect->worldRect = UILayout::Bounds(e);
  if (out) out->push_back(e);
  BeforeChildren(e);
  for (Transform* t : e.rect->Children()) {
    if (!t->IsRect() || !t->Owner().ActiveSelf()) continue;
    Visit(PlaceChild(e, *static_cast<RectTransform*>(t)), out);
  }
}

}  // namespace

void UILayout::RootCanvases(Scene& scene, std::vector<Canvas*>& out) {
  // The live list, not a search of every component: this runs each frame.
  out.clear();
  for (Canvas* c : Canvas::Live()) {
    if (&c->GetScene() != &scene || c->destroyRequested) continue;
    bool nested = false;
    for (Transform* t = c->GetTransform().Parent(); t && !nested; t = t->Parent()) {
      nested = EnabledCanvas(t->Owner()) != nullptr;
    }
    if (!nested) out.push_back(c);
  }
  // World canvases first, then by sorting order, then in the order they were made; an insertion
  // sort (a few canvases, and no scratch buffer to allocate every frame).
  auto before = [](const Canvas* a, const Canvas* b) {
    if (a->IsOverlay() != b->IsOverlay()) return !a->IsOverlay();
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->sceneSlot < b->sceneSlot;
  };
  for (size_t i = 1; i < out.size(); ++i) {
    for (size_t j = i; j > 0 && before(out[j], out[j - 1]); --j) std::swap(out[j], out[j - 1]);
  }
}

void UILayout::Run(Scene& scene, std::vector<UIElement>& out) {
  out.clear();
  static thread_local std::vector<Canvas*> roots;
  RootCanvases(scene, roots);
  for (Canvas* c : roots) {
    UIElement root;
    if (PlaceRoot(*c, root)) Visit(root, &out);
  }
}

bool UILayout::Resolve(const RectTransform& rect, UIElement& out) {
  // The chain from the element up to its outermost canvas.
  std::vector<RectTransform*> chain;
  Canvas* canvas = nullptr;
  size_t canvasAt = 0;
  for (Transform* t = const_cast<RectTransform*>(&rect); t; t = t->Parent()) {
    if (!t->IsRect()) break;
    chain.push_back(static_cast<RectTransform*>(t));
    if (Canvas* c = EnabledCanvas(t->Owner())) {
      canvas = c;
      canvasAt = chain.size() - 1;
    }
  }
  if (!canvas) return false;
  UIElement e;
  if (!PlaceRoot(*canvas, e)) return false;
  for (size_t i = canvasAt; i-- > 0;) e = PlaceChild(e, *chain[i]);
  out = e;
  return true;
}

void UILayout::RebuildSubtree(RectTransform& rect) {
  UIElement e;
  if (Resolve(rect, e)) Visit(e, nullptr);
}

glm::vec2 UILayout::ToCanvas(const UIElement& e, glm::vec2 local) {
  const glm::vec4 p = e.toCanvas * glm::vec4(local, 0.0f, 1.0f);
  return {p.x, p.y};
}

glm::vec2 UILayout::ToLocal(const UIElement& e, glm::vec2 canvasPoint) {
  // Drop z so a flat element's inverse stays defined when its scale has z = 0.
  glm::mat4 m = e.toCanvas;
  m[2] = glm::vec4(0, 0, 1, 0);
  const glm::vec4 p = glm::inverse(m) * glm::vec4(canvasPoint, 0.0f, 1.0f);
  return {p.x, p.y};
}

Rect UILayout::Bounds(const UIElement& e) {
  const glm::vec2 lo = e.local.min, hi = e.local.Max();
  const glm::vec2 c[4] = {ToCanvas(e, lo), ToCanvas(e, {hi.x, lo.y}), ToCanvas(e, hi),
                          ToCanvas(e, {lo.x, hi.y})};
  glm::vec2 mn = c[0], mx = c[0];
  for (const auto& p : c) {
    mn = glm::min(mn, p);
    mx = glm::max(mx, p);
  }
  return Rect{mn, mx - mn};
}

void SetLocalPoint(RectTransform& rect, glm::vec2 point) {
  Rect parent{glm::vec2(0.0f), glm::vec2(0.0f)};
  UIElement pe;
  Transform* p = rect.Parent();
  if (p && p->IsRect() && UILayout::Resolve(*static_cast<RectTransform*>(p), pe)) parent = pe.local;
  const glm::vec2 aMin = parent.min + parent.size * rect.anchorMin;
  const glm::vec2 aMax = parent.min + parent.size * rect.anchorMax;
  rect.anchoredPosition = point - (aMin + (aMax - aMin) * rect.pivot);
  rect.SetLocalPosition({point.x, point.y, 0.0f});
}

}  // namespace rw
