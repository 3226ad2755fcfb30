/*
 * Turns anchors, pivot and offsets into screen rectangles and lists elements in draw order. No
 * rectangle is cached: rect() asks the parent element's rect() in turn, up to a root, which uses
 * the screen size. The setters work backwards to the fields that give the wanted place or size.
 */
#include "engine/RectTransform.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace vw {

// Only the direct parent counts: a plain object in between makes the element a root.
RectTransform* RectTransform::parentElement() const {
  Transform* p = transform().parent();
  return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

bool RectTransform::shown() const { return gameObject().activeInHierarchy() && !gameObject().IsDestroyed(); }

Rect RectTransform::parentRect() const {
  if (RectTransform* p = parentElement()) return p->rect();
  const Services& s = engine().services();
  return {0, 0, static_cast<float>(s.screenWidth), static_cast<float>(s.screenHeight)};
}

// On an 800x600 screen, anchors and pivot {1, 1}, offset {-16, -16} and size {200, 80} put the
// pivot at (784, 584) and the bottom left corner at (584, 504).
Rect RectTransform::rect() const {
  Rect pr = parentRect();
  Vector2 aMin(pr.x + anchorMin.x * pr.width, pr.y + anchorMin.y * pr.height);
  Vector2 aMax(pr.x + anchorMax.x * pr.width, pr.y + anchorMax.y * pr.height);
  Vector2 size = (aMax - aMin) + sizeDelta;
  Vector2 span = aMax - aMin;
  Vector2 pivotPos(aMin.x + span.x * pivot.x + anchoredPosition.x,
                   aMin.y + span.y * pivot.y + anchoredPosition.y);
  return {pivotPos.x - size.x * pivot.x, pivotPos.y - size.y * pivot.y, size.x, size.y};
}

Vector2 RectTransform::position() const {
  Rect r = rect();
  return {r.x + r.width * pivot.x, r.y + r.height * pivot.y};
}

void RectTransform::SetPosition(Vector2 screen) { anchoredPosition += screen - position(); }

void RectTransform::SetSize(Vector2 size) {
  Rect pr = parentRect();
  Vector2 span((anchorMax.x - anchorMin.x) * pr.width, (anchorMax.y - anchorMin.y) * pr.height);
  sizeDelta = size - span;
}

void RectTransform::Place(Vector2 anchor, Vector2 offset, Vector2 size) {
  anchorMin = anchorMax = pivot = anchor;
  anchoredPosition = offset;
  sizeDelta = size;
}

void RectTransform::Stretch(Vector2 aMin, Vector2 aMax, Vector2 offsetMin, Vector2 offsetMax) {
  anchorMin = aMin;
  anchorMax = aMax;
  sizeDelta = offsetMax - offsetMin;
  // Uses the current pivot, so set the pivot before calling. With margins of 10 and a centred
  // pivot, sizeDelta is -20 and the offset 10 - 20 * 0.5 = 0.
  anchoredPosition = Vector2(offsetMin.x + sizeDelta.x * pivot.x, offsetMin.y + sizeDelta.y * pivot.y);
}

namespace {
void Collect(RectTransform& e, std::vector<RectTransform*>& out) {
  out.push_back(&e);
  for (Transform* child : e.transform().children()) {
    GameObject& o = child->gameObject();
    // activeSelf is enough here: the walk starts at roots active in the hierarchy and skips an
    // inactive child's whole subtree.
    if (!o.activeSelf() || o.IsDestroyed()) continue;
    if (auto* c = o.GetComponent<RectTransform>()) Collect(*c, out);
  }
}
}  // namespace

std::vector<RectTransform*> RectTransform::InDrawOrder(const Scene& scene) {
  std::vector<RectTransform*> roots;
  for (const auto& o : scene.objects()) {
    if (o->IsDestroyed() || !o->activeInHierarchy()) continue;
    auto* e = o->GetComponent<RectTransform>();
    if (e && !e->parentElement()) roots.push_back(e);
  }
  // A stable sort keeps roots of equal sortOrder in scene.objects() order.
  std::stable_sort(roots.begin(), roots.end(), [](const RectTransform* a, const RectTransform* b) {
    return a->sortOrder < b->sortOrder;
  });
  std::vector<RectTransform*> out;
  for (RectTransform* r : roots) Collect(*r, out);
  return out;
}

}  // namespace vw
