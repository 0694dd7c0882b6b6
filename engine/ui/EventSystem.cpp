// Dispatch of pointer events to the topmost element under the pointer and its handling parents.
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UISystem.h"

namespace rw {
namespace {

// Calls every handler of kind H on one object; the list is taken first because a handler may
// add or remove components.
template <class H, class Fn>
void Send(SceneObject* object, Fn&& fn) {
  if (!object) return;
  std::vector<H*> handlers;
  HandlersOn<H>(*object, handlers);
  // A handler may destroy the object, so this reference is tested before each call and the
  // remaining handlers are skipped once it is gone.
  Ref<SceneObject> alive(object);
  for (H* h : handlers) {
    if (!alive) return;
    fn(*h);
  }
}

// Move handlers are not counted, so an object that handles only moves does not stop the pointer
// unless it also shows a hit-testing graphic.
bool HasAnyHandler(const SceneObject& o) {
  return HasHandler<IPointerDownHandler>(o) || HasHandler<IPointerUpHandler>(o) ||
         HasHandler<IPointerClickHandler>(o) || HasHandler<IPointerEnterHandler>(o) ||
         HasHandler<IPointerExitHandler>(o);
}

// An element stops the pointer when it shows a hit-testing graphic or handles pointer events.
bool StopsPointer(const SceneObject& o) {
  for (auto& c : o.Components()) {
    if (SceneObject::IsComponentDead(c.get()) || !c->IsActiveAndEnabled()) continue;
    if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->raycastTarget) return true;
  }
  return HasAnyHandler(o);
}

bool Contains(const std::vector<Ref<SceneObject>>& list, const SceneObject* o) {
  return std::any_of(list.begin(), list.end(),
                     [o](const Ref<SceneObject>& r) { return r.Get() == o; });
}

}  // namespace

EventSystem::EventSystem(UISystem& ui) : ui_(ui) {
  current_ = this;
}

EventSystem::~EventSystem() {
  // Cleared only if this instance is still the current one, so destroying an older system leaves a
  // newer one registered.
  if (current_ == this) current_ = nullptr;
}

// Forgets press, click series, selection and hover without sending any up or exit events. The next
// Process call learns the pointer's resting position afresh.
void EventSystem::Reset() {
  press_.Reset();
  pressClick_.Reset();
  lastClick_.Reset();
  lastClickTime_ = -1e9;
  clickCount_ = 0;
  selected_.Reset();
  hovered_.clear();
  pointerSeen_ = false;
  pointerKnown_ = false;
}

SceneObject* EventSystem::HitTest(glm::vec2 screen) const {
  const auto& elements = ui_.Elements();
  // Runs from the end of the list, so where elements overlap the later one wins. Only reachability
  // is tested here: an element in a non-interactable group is still hit and hides what lies behind
  // it.
  for (size_t i = elements.size(); i-- > 0;) {
    const UIElement& e = elements[i];
    if (!e.canvas->IsOverlay() || !e.group.Reachable()) continue;
    SceneObject& o = e.rect->Owner();
    if (o.DestroyRequested() || !StopsPointer(o)) continue;
    const glm::vec2 local = UILayout::ToLocal(e, e.canvas->ScreenToCanvas(screen));
    if (e.local.Contains(local)) return &o;
  }
  return nullptr;
}

SceneObject* EventSystem::Raycast(glm::vec2 screen) {
  // HitTest reads the element list as the last layout left it, so the layout is brought up to date
  // first.
  ui_.Layout();
  return HitTest(screen);
}

void EventSystem::Process() {
  ui_.Layout();
  const glm::vec2 pos = Input::PointerPosition();
  const bool pressed = Input::PointerPressed();
  const bool released = Input::PointerReleased();
  // The first frame only learns where the pointer rests; a position is news once it changes.
  if (!pointerKnown_) {
    pointerKnown_ = true;
    lastPointer_ = pos;
  }
  // Stays set until Reset. If the pointer rests at (300, 400) on the first frame with no button
  // down, nothing is hovered; a move to (301, 400) on the next frame turns hovering on.
  if (pressed || released || Input::PointerHeld() || pos != lastPointer_) pointerSeen_ = true;
  lastPointer_ = pos;
  // Before any pointer input the position means nothing: nothing is hovered.
  if (pointerSeen_) {
    SceneObject* hit = HitTest(pos);
    UpdateHover(hit, pos);
    // Press comes before release so that a tap with both in one frame has a press to finish.
    if (pressed) Press(hit, pos);
    if (released) Release(hit, pos);
  }
  if (Input::SubmitPressed()) Submit();
}

void EventSystem::PointerDown(glm::vec2 screen) {
  SceneObject* hit = Raycast(screen);
  UpdateHover(hit, screen);
  Press(hit, screen);
}

void EventSystem::PointerUp(glm::vec2 screen) {
  SceneObject* hit = Raycast(screen);
  UpdateHover(hit, screen);
  Release(hit, screen);
}

void EventSystem::PointerMove(glm::vec2 screen) {
  UpdateHover(Raycast(screen), screen);
}

void EventSystem::Press(SceneObject* hit, glm::vec2 screen) {
  data_.position = data_.pressPosition = screen;
  SceneObject* down = FindHandlerObject<IPointerDownHandler>(hit);
  SceneObject* click = FindHandlerObject<IPointerClickHandler>(hit);
  // The down and click handlers may sit on different objects, so both are remembered. If a child
  // handles down and its parent handles click, the child gets the down and up events while the
  // parent gets the click.
  press_.Reset(down ? down : click);
  pressClick_.Reset(click);
  data_.pointerPress = press_.Get();
  // A move handler takes the selection ahead of the pressed object. When neither exists, the
  // earlier selection stays.
  if (SceneObject* mover = FindHandlerObject<IMoveHandler>(hit)) {
    selected_.Reset(mover);
  } else if (press_) {
    selected_ = press_;
  }
  if (down) {
    data_.target = down;
    Send<IPointerDownHandler>(down, [this](IPointerDownHandler& h) { h.OnPointerDown(data_); });
  }
}

void EventSystem::Release(SceneObject* hit, glm::vec2 screen) {
  data_.position = screen;
  SceneObject* pressed = press_.Get();
  SceneObject* pressClick = pressClick_.Get();
  // Cleared before any handler runs, so a press started from inside a handler is not wiped
  // afterwards. The up event below goes to the pressed object wherever the pointer is now.
  press_.Reset();
  pressClick_.Reset();
  if (pressed) {
    data_.target = pressed;
    Send<IPointerUpHandler>(pressed, [this](IPointerUpHandler& h) { h.OnPointerUp(data_); });
  }
  // A click needs the release over the element that would have taken it on press.
  SceneObject* click = FindHandlerObject<IPointerClickHandler>(hit);
  if (!pressClick || click != pressClick) return;
  const double now = Time::UnscaledNow();
  // Time and distance are measured from the previous click, not the first of the series. Three
  // quick clicks on one element count 1, 2, 3, and a late fourth starts again at 1.
  const bool series = lastClick_.Get() == click && now - lastClickTime_ < kMultiClickTime &&
                      glm::distance(screen, lastClickPos_) <= kMultiClickDistance;
  clickCount_ = series ? clickCount_ + 1 : 1;
  lastClick_.Reset(click);
  lastClickTime_ = now;
  lastClickPos_ = screen;
  data_.clickCount = clickCount_;
  data_.clickTime = now;
  data_.target = click;
  Send<IPointerClickHandler>(click, [this](IPointerClickHandler& h) { h.OnPointerClick(data_); });
}

// Compares the hit object and all its ancestors with the previous chain: those that left get exit
// events first, then those that joined get enter events. Moving between two buttons in one panel
// exits the first and enters the second, while the panel, present in both chains, hears nothing.
void EventSystem::UpdateHover(SceneObject* hit, glm::vec2 screen) {
  hoverScratch_.clear();
  for (SceneObject* o = hit; o;) {
    hoverScratch_.emplace_back(o);
    Transform* parent = o->GetTransform().Parent();
    o = parent ? &parent->Owner() : nullptr;
  }
  // Works on a copy so that hover events carry the press details without changing the shared event
  // data.
  PointerEventData e = data_;
  e.position = screen;
  for (auto& old : hovered_) {
    SceneObject* o = old.Get();
    if (!o || Contains(hoverScratch_, o)) continue;
    e.target = o;
    Send<IPointerExitHandler>(o, [&e](IPointerExitHandler& h) { h.OnPointerExit(e); });
  }
  for (auto& now : hoverScratch_) {
    SceneObject* o = now.Get();
    if (!o || Contains(hovered_, o)) continue;
    if (!GroupStateOf(*o).interactable) continue;
    e.target = o;
    Send<IPointerEnterHandler>(o, [&e](IPointerEnterHandler& h) { h.OnPointerEnter(e); });
  }
  hovered_.swap(hoverScratch_);
}

namespace {
// Makes the same choice as Press does for the pressed object, so the two must stay in step.
SceneObject* PressTaker(SceneObject* from) {
  SceneObject* down = FindHandlerObject<IPointerDownHandler>(from);
  return down ? down : FindHandlerObject<IPointerClickHandler>(from);
}
}  // namespace

bool EventSystem::TapReaches(RectTransform& rect) {
  SceneObject& o = rect.Owner();
  if (!o.ActiveInHierarchy() || o.DestroyRequested()) return false;
  glm::vec2 centre;
  if (!ScreenCenterOf(rect, centre)) return false;
  SceneObject* wanted = PressTaker(&o);
  // Compares who would take the press, not what was hit, so a label lying over its own button
  // still counts as reaching the button.
  return wanted && PressTaker(Raycast(centre)) == wanted;
}

bool EventSystem::PressAt(RectTransform& rect) {
  SceneObject& o = rect.Owner();
  if (!o.ActiveInHierarchy() || o.DestroyRequested()) return false;
  glm::vec2 centre;
  if (!ScreenCenterOf(rect, centre)) return false;
  // Asked before the tap, because the handlers it runs may change the interface. The tap is sent
  // even when the answer is false, and then goes to whatever covers the rectangle's centre.
  const bool reached = TapReaches(rect);
  TapAt(centre);
  return reached;
}

void EventSystem::TapAt(glm::vec2 screen) {
  SceneObject* hit = Raycast(screen);
  // Hover and press handlers may destroy the hit object; the release then gets null and no click
  // follows.
  Ref<SceneObject> alive(hit);
  UpdateHover(hit, screen);
  Press(hit, screen);
  // Like a tap inside one frame: the release goes where the press was hit.
  Release(alive.Get(), screen);
}

void EventSystem::Submit() {
  if (!submitTarget) return;
  // Submitting goes through a real tap at the target's centre, so an element covering the target
  // receives it instead.
  if (RectTransform* rect = submitTarget()) PressAt(*rect);
}

void EventSystem::SendMove(MoveDirection direction) {
  SceneObject* o = selected_.Get();
  if (!o || !o->ActiveInHierarchy()) return;
  AxisEventData e;
  e.moveDir = direction;
  // Indexed by the MoveDirection value, so the order of these entries must match that enum.
  static constexpr glm::vec2 kVectors[] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}, {0, 0}};
  e.moveVector = kVectors[static_cast<int>(direction)];
  // The selection may be a pressed object with no move handler to be found; the target is then
  // null and Send does nothing.
  e.target = FindHandlerObject<IMoveHandler>(o);
  Send<IMoveHandler>(e.target, [&e](IMoveHandler& h) { h.OnMove(e); });
}

// The point need not lie inside the rectangle. On failure `local` is left untouched.
bool EventSystem::ScreenToLocalPoint(const RectTransform& rect, glm::vec2 screen,
                                     glm::vec2& local) {
  UIElement e;
  if (!UILayout::Resolve(rect, e)) return false;
  local = UILayout::ToLocal(e, e.canvas->ScreenToCanvas(screen));
  return true;
}

bool EventSystem::ScreenCenterOf(const RectTransform& rect, glm::vec2& screen) {
  UIElement e;
  // Only overlays are accepted, and `screen` is written only on success.
  if (!UILayout::Resolve(rect, e) || !e.canvas->IsOverlay()) return false;
  screen = e.canvas->CanvasToScreen(UILayout::ToCanvas(e, e.local.Center()));
  return true;
}

}  // namespace rw
