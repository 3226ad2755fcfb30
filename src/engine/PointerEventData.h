// Pointer events as the event system delivers them, and the handler interfaces components
// implement to receive them. Positions are screen pixels, origin bottom left.
//
// Mouse buttons are pointers -1 (left), -2 (right) and -3 (middle); touches are pointers 0
// and up, one per finger, as the front-end numbers them.
#pragma once

#include "engine/Math.h"

namespace vw {

class GameObject;

enum class PointerButton { Left, Right, Middle };

struct PointerEventData {
  int pointerId = -1;
  PointerButton button = PointerButton::Left;
  Vector2 position;                    // where the pointer is now
  Vector2 delta;                       // movement since the previous event of this pointer
  Vector2 pressPosition;               // where it went down
  bool dragging = false;               // moved past the event system's drag threshold since going down
  bool cancelled = false;              // an up that ends a press without the pointer lifting
  GameObject* pointerPress = nullptr;  // the element that received the down (and gets the up)
  GameObject* pointerDrag = nullptr;   // the element that receives the drags
  GameObject* hit = nullptr;           // the topmost element under the pointer now
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& data) = 0;
};

// One call per movement of a held pointer once it has passed the drag threshold.
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& data) = 0;
};

class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& data) = 0;
};

// A pointer moving while it is not pressed (the mouse hovering), delivered to the nearest
// element with a hover handler under it, from the hit element up. When the pointer moves
// off that element (onto another one, or out of the window) the element gets one exit.
class IPointerHoverHandler {
 public:
  virtual ~IPointerHoverHandler() = default;
  virtual void OnPointerHover(PointerEventData& data) = 0;
  virtual void OnPointerExit(PointerEventData& data) = 0;
};

// A press and release on the same element without a drag in between.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& data) = 0;
};

}  // namespace vw
