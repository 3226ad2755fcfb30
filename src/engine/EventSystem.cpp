/*
 * Turns raw pointer reports into handler calls on scene objects. A press is resolved to its
 * receivers once, in PointerDown, and stored in pointers_; later moves and the release go to those
 * stored objects, not to whatever lies under the pointer. Hovering is tracked separately in
 * hovered_, for pointers that are not held. Stored objects may be destroyed between events, so
 * they pass through Alive before being used, and the lists are updated before handlers run, since
 * handlers may call back into this class.
 */
#include "engine/EventSystem.h"

#include <algorithm>

#include "engine/Dropdown.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/InputField.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "engine/Selectable.h"

namespace vw {

namespace {

template <class H>
bool Has(const GameObject& o) {
  for (const auto& c : o.components())
    if (dynamic_cast<H*>(c.get())) return true;
  return false;
}

// The element itself or its nearest parent with a handler of kind H.
template <class H>
GameObject* Handler(GameObject* from) {
  for (GameObject* o = from; o;) {
    if (Has<H>(*o)) return o;
    Transform* p = o->transform().parent();
    o = p ? &p->gameObject() : nullptr;
  }
  return nullptr;
}

// Calls every component of the target that implements H, in component order; a null target is
// ignored.
template <class H, class F>
void Send(GameObject* target, F&& call) {
  if (!target) return;
  std::vector<H*> handlers;  // a snapshot: a handler may add components
  for (const auto& c : target->components())
    if (auto* h = dynamic_cast<H*>(c.get())) handlers.push_back(h);
  for (H* h : handlers) call(*h);
}

// Enabled components alone make an object a target; whether it handles any event is settled later
// by Handler, which may pick a parent.
bool IsTarget(const GameObject& o) {
  for (const auto& c : o.components()) {
    if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled() && g->raycastTarget) return true;
    if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->enabled()) return true;
  }
  return false;
}

}  // namespace

EventSystem& EventSystem::Get(Scene& scene) {
  if (auto* es = scene.FindObjectOfType<EventSystem>(true)) return *es;
  return scene.CreateGameObject("EventSystem").AddComponent<EventSystem>();
}

GameObject* EventSystem::Raycast(Vector2 position) const {
  std::vector<RectTransform*> order = RectTransform::InDrawOrder(scene());
  // Walks the draw order backwards, so the element drawn last, on top, wins.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    GameObject& o = (*it)->gameObject();
    if (IsTarget(o) && (*it)->rect().Contains(position)) return &o;
  }
  return nullptr;
}

GameObject* EventSystem::Target(Vector2 position, Dropdown** closing) const {
  *closing = nullptr;
  // Runs before the ordinary raycast because an open list usually lies outside its dropdown's
  // rectangle, where a raycast would find whatever is beneath. The first expanded dropdown decides
  // the result.
  for (Dropdown* d : scene().FindObjectsOfType<Dropdown>()) {
    if (!d->expanded()) continue;
    RectTransform* rt = d->rectTransform();
    if (d->ListRect().Contains(position) || (rt && rt->rect().Contains(position))) return &d->gameObject();
    *closing = d;
    return nullptr;
  }
  return Raycast(position);
}

// Looks the address up among the scene's objects instead of dereferencing it, because a remembered
// pointer may refer to an object that is already gone.
bool EventSystem::Alive(GameObject* object) const {
  if (!object) return false;
  for (const auto& o : scene().objects())
    if (o.get() == object) return !o->IsDestroyed() && o->activeInHierarchy();
  return false;
}

EventSystem::Pointer* EventSystem::Find(int pointerId) {
  for (Pointer& p : pointers_)
    if (p.data.pointerId == pointerId) return &p;
  return nullptr;
}

bool EventSystem::IsPointerDown(int pointerId) const {
  return std::any_of(pointers_.begin(), pointers_.end(),
                     [&](const Pointer& p) { return p.data.pointerId == pointerId; });
}

void EventSystem::PointerDown(int pointerId, Vector2 position, PointerButton button) {
  // A down without the up of the previous press (a lost event) ends that press first.
  if (Find(pointerId)) PointerUp(pointerId, position);
  Pointer p;
  p.data.pointerId = pointerId;
  p.data.button = button;
  p.data.position = p.data.pressPosition = position;
  Dropdown* closing = nullptr;
  GameObject* hit = Target(position, &closing);
  if (closing) {
    closing->Hide();
    // The pointer stays tracked so that its moves and release are recognised as this press and
    // dropped, instead of being treated as hovering.
    p.swallowed = true;
    pointers_.push_back(p);
    return;
  }
  p.data.hit = hit;
  // A down handler anywhere up the chain is preferred to a click handler, even one nearer the hit
  // element.
  GameObject* press = Handler<IPointerDownHandler>(hit);
  if (!press) press = Handler<IPointerClickHandler>(hit);
  p.data.pointerPress = press;
  // Resolved apart from the press, so a button inside a scrolling parent can take the press while
  // the parent takes the drag.
  p.data.pointerDrag = Handler<IDragHandler>(hit);
  p.eligibleForClick = true;
  pointers_.push_back(p);

  // Runs before the down event, so a field losing focus ends its edit before the pressed element
  // reacts.
  for (InputField* f : scene().FindObjectsOfType<InputField>())
    if (f->isFocused() && &f->gameObject() != press) f->DeactivateInputField();

  // Handlers get a copy; what they change in it does not reach the tracked pointer.
  PointerEventData data = p.data;
  Send<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void EventSystem::PointerMove(int pointerId, Vector2 position) {
  Pointer* p = Find(pointerId);
  if (!p) {
    Hover(pointerId, position);
    return;
  }
  if (p->swallowed) return;
  p->data.delta = position - p->data.position;
  p->data.position = position;
  if (p->data.delta.x == 0 && p->data.delta.y == 0) return;
  // Measured from the press point, not from the last move: with a threshold of 5, two moves of 3
  // pixels the same way start a drag on the second, whose delta is 3. The click is forfeited even
  // if nothing handles the drag.
  if (!p->data.dragging && Vector2::Distance(position, p->data.pressPosition) >= dragThreshold) {
    p->data.dragging = true;
    p->eligibleForClick = false;
  }
  if (!p->data.dragging || !Alive(p->data.pointerDrag)) return;
  p->data.hit = Raycast(position);
  // Copied because a handler may press or release pointers, which can move or erase the entry p
  // points to.
  PointerEventData data = p->data;
  Send<IDragHandler>(data.pointerDrag, [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::PointerUp(int pointerId, Vector2 position) {
  auto it = std::find_if(pointers_.begin(), pointers_.end(),
                         [&](const Pointer& q) { return q.data.pointerId == pointerId; });
  if (it == pointers_.end()) return;
  Pointer p = *it;
  // Removed before any handler runs, so IsPointerDown is already false for this id inside
  // OnPointerUp.
  pointers_.erase(it);
  if (p.swallowed) return;
  p.data.delta = position - p.data.position;
  p.data.position = position;
  if (!Alive(p.data.pointerPress)) return;
  Dropdown* closing = nullptr;
  // Target rather than Raycast, so a release over an open list resolves to its dropdown and can
  // click an option. `closing` is ignored: a release never closes a list.
  p.data.hit = Target(position, &closing);
  PointerEventData data = p.data;
  Send<IPointerUpHandler>(data.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
  // Checked again because the up handler may have destroyed or deactivated the press. Handlers are
  // compared, not hit elements, so pressing a button's label and releasing on its background still
  // clicks.
  if (p.eligibleForClick && Alive(data.pointerPress) &&
      Handler<IPointerClickHandler>(data.hit) == data.pointerPress)
    Send<IPointerClickHandler>(data.pointerPress, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
}

void EventSystem::CancelPointer(int pointerId) {
  auto it = std::find_if(pointers_.begin(), pointers_.end(),
                         [&](const Pointer& q) { return q.data.pointerId == pointerId; });
  if (it == pointers_.end()) return;
  // Both marks go on the stored entry, which PointerUp then copies and removes.
  it->eligibleForClick = false;
  it->data.cancelled = true;
  PointerUp(pointerId, it->data.position);
}

void EventSystem::ReleaseAll() {
  while (!pointers_.empty()) CancelPointer(pointers_.back().data.pointerId);
}

void EventSystem::Hover(int pointerId, Vector2 position) {
  auto it = std::find_if(hovered_.begin(), hovered_.end(),
                         [&](const Hovered& h) { return h.pointerId == pointerId; });
  // A pointer seen for the first time starts at its current position, so its first delta is zero.
  if (it == hovered_.end()) it = hovered_.insert(hovered_.end(), {pointerId, nullptr, position});
  PointerEventData data;
  data.pointerId = pointerId;
  data.position = position;
  data.delta = position - it->position;
  data.hit = Raycast(position);
  GameObject* target = Handler<IPointerHoverHandler>(data.hit);
  GameObject* left = it->element != target && Alive(it->element) ? it->element : nullptr;
  // Recorded before the sends, as a handler may change hovered_ and invalidate the iterator.
  it->element = target;
  it->position = position;
  if (left) {
    PointerEventData exit = data;
    Send<IPointerHoverHandler>(left, [&](IPointerHoverHandler& h) { h.OnPointerExit(exit); });
  }
  Send<IPointerHoverHandler>(target, [&](IPointerHoverHandler& h) { h.OnPointerHover(data); });
}

void EventSystem::PointerExit(int pointerId) {
  auto it = std::find_if(hovered_.begin(), hovered_.end(),
                         [&](const Hovered& h) { return h.pointerId == pointerId; });
  if (it == hovered_.end()) return;
  const Hovered left = *it;
  hovered_.erase(it);
  if (!Alive(left.element)) return;
  PointerEventData data;
  data.pointerId = pointerId;
  data.position = left.position;
  Send<IPointerHoverHandler>(left.element, [&](IPointerHoverHandler& h) { h.OnPointerExit(data); });
}

}  // namespace vw
