// Turns SDL events into the engine's input: mouse buttons, the wheel and touch fingers become
// pointer down / move / up on the active scene's event system or camera gestures (see
// ViewGestures; positions in drawable pixels, origin bottom left), keys become key state and
// typed text, and size changes update the screen size. Closing the window (or the desktop's
// quit) becomes the engine's close request, and losing the focus or going to the background
// its background moment (see Services).
// Mouse events that SDL synthesises from touches are dropped: the fingers arrive themselves.
#pragma once

#include <SDL.h>

#include "engine/Math.h"
#include "frontend/FingerNumbers.h"
#include "frontend/ViewGestures.h"

namespace vw {

class Engine;
class Window;

class InputBridge {
 public:
  InputBridge(Engine& engine, Window& window) : engine_(engine), window_(window), gestures_(engine) {}

  void Handle(const SDL_Event& event);
  // Once per frame, before the engine's frame.
  void Tick() { gestures_.Tick(); }
  // Reads the drawable size into the engine's screen size.
  void SyncScreenSize();
  // Converts a point in the engine's pixels to SDL window coordinates and back.
  void ToWindow(Vector2 pixel, int& x, int& y) const;
  Vector2 FromWindow(int x, int y) const;

 private:
  Vector2 FromTouch(float nx, float ny) const;

  Engine& engine_;
  Window& window_;
  ViewGestures gestures_;
  FingerNumbers fingers_;
  Uint32 mouseButtons_ = 0;  // SDL_BUTTON masks of the buttons held
};

}  // namespace vw
