// Routes pointer input to interface elements. The front-end (or a test) reports each pointer
// going down, moving and going up, in screen pixels; the event system finds the topmost shown
// element under the pointer that is a pointer target (it has an enabled graphic with
// raycastTarget, or an enabled selectable) and delivers:
//   down  to the nearest element, from the hit one up through its parents, with a pointer-down
//         handler (or, lacking one, a click handler); that element is the pointer's press;
//   drag  to the nearest element with a drag handler from the hit one up, for each movement
//         once the pointer has moved `dragThreshold` pixels from where it went down;
//   up    to the press, wherever the pointer is then;
//   click to the press, when the pointer goes up over it and no drag began;
//   hover to the nearest element with a hover handler under a pointer that moves while not
//         pressed, and exit to that element once the pointer moves off it or leaves.
// A press outside every target reaches nothing (the pointer is still tracked). Each event
// goes to every handler component of the receiving element, enabled or not: a component
// whose enabled switch means "selected" (a tool) decides itself what to ignore. A press ends
// the edit of a focused input field unless it lands on that field; while a dropdown is open
// it takes every press (see Dropdown). Several pointers are tracked at once, by id.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/PointerEventData.h"

namespace vw {

class Dropdown;

class EventSystem : public Component {
 public:
  float dragThreshold = 5;  // pixels

  // The scene's event system, created on an object named "EventSystem" if there is none.
  static EventSystem& Get(Scene& scene);

  void PointerDown(int pointerId, Vector2 position, PointerButton button = PointerButton::Left);
  // A held pointer drags; one that is not held hovers.
  void PointerMove(int pointerId, Vector2 position);
  // The pointer left the window: the element it hovered gets its exit.
  void PointerExit(int pointerId);
  void PointerUp(int pointerId, Vector2 position);
  // Ends a held pointer that turned out to be part of a gesture: its press gets the up at
  // the pointer's last position, marked cancelled, and no click follows.
  void CancelPointer(int pointerId);
  // Ends every held pointer with a cancelled up at its last position (window lost focus,
  // scene ends).
  void ReleaseAll();
  bool IsPointerDown(int pointerId) const;

  // The topmost pointer target under a screen point, or null.
  GameObject* Raycast(Vector2 position) const;
  bool IsPointerOverElement(Vector2 position) const { return Raycast(position) != nullptr; }

 private:
  struct Pointer {
    PointerEventData data;
    bool eligibleForClick = false;
    bool swallowed = false;  // the press closed a dropdown; the rest of it goes nowhere
  };
  // The element a press at `position` resolves to, with an open dropdown's capture applied;
  // `closing` is set (and null returned) when the press only closes that dropdown.
  GameObject* Target(Vector2 position, Dropdown** closing) const;
  bool Alive(GameObject* object) const;
  Pointer* Find(int pointerId);

  void Hover(int pointerId, Vector2 position);

  std::vector<Pointer> pointers_;
  struct Hovered {
    int pointerId;
    GameObject* element;
    Vector2 position;
  };
  std::vector<Hovered> hovered_;
};

}  // namespace vw
