// The rectangle of an interface element, in screen pixels with the origin at the bottom left.
//
// Layout follows anchors, so a layout survives a resize: the anchors pick a region of the
// parent element's rectangle (or of the screen, for an element whose parent is no interface
// element) as fractions 0..1; `sizeDelta` is the element's size minus that region's size and
// `anchoredPosition` the offset of the element's pivot from the anchors' reference point.
// With anchorMin == anchorMax the element keeps its size and sits at a fixed offset from one
// point (a corner, an edge's middle, the centre); with anchors 0..1 it stretches with the
// parent, `sizeDelta` then being the (usually negative) margins.
//
// An element is shown while its object is active in the hierarchy. Elements are drawn, and
// hit by the pointer, in draw order: root elements by `sortOrder` (ties in scene creation
// order), each followed by its children depth first in child order; later is on top.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Rect.h"

namespace vw {

class RectTransform : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition;
  Vector2 sizeDelta{100, 100};
  // Order among root elements (children follow their parent).
  int sortOrder = 0;

  // The element's rectangle on the screen as laid out now.
  Rect rect() const;
  // The rectangle the anchors refer to: the parent element's, or the whole screen.
  Rect parentRect() const;
  // The parent element, or null for a root element.
  RectTransform* parentElement() const;
  bool shown() const;

  // Pivot in screen pixels; SetPosition moves the element so that its pivot lands there.
  Vector2 position() const;
  void SetPosition(Vector2 screen);
  // Keeps anchors and pivot and changes the size.
  void SetSize(Vector2 size);

  // Fixed size at an offset from one anchor point, which is also the pivot: Place({1, 1},
  // {-16, -16}, {200, 80}) sits 16 pixels in from the top right corner.
  void Place(Vector2 anchor, Vector2 offset, Vector2 size);
  // Stretches between two anchor points with edge offsets: the rectangle runs from the
  // anchor region's bottom left plus offsetMin to its top right plus offsetMax.
  void Stretch(Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin = {}, Vector2 offsetMax = {});
  // The parent's whole rectangle less `margin` on every side.
  void Fill(float margin = 0) { Stretch({0, 0}, {1, 1}, {margin, margin}, {-margin, -margin}); }

  // Every shown element of the scene in draw order.
  static std::vector<RectTransform*> InDrawOrder(const Scene& scene);
};

}  // namespace vw
