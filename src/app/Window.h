// The SDL2 window with its OpenGL context: 3.3 core on the desktop, or OpenGL ES 3.0 (the
// phones' and tablets' profile) when asked for. Sizes are in drawable pixels; SDL's window
// coordinates (points on high-DPI screens) are converted with pixelScale().
#pragma once

#include <SDL.h>

#include <string>

namespace vw {

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // False, with SDL's reason in `error`, when no window or context can be made.
  bool Open(const char* title, int width, int height, bool es, std::string& error);
  SDL_Window* sdl() const { return window_; }
  SDL_GLContext context() const { return context_; }

  void DrawableSize(int& width, int& height) const;
  // Drawable pixels per window coordinate, per axis.
  void PixelScale(float& sx, float& sy) const;
  // Asks for a new size in pixels and waits until the window system has applied it (or
  // refused, after a bounded number of tries).
  void Resize(int width, int height);
  void Swap() { SDL_GL_SwapWindow(window_); }
  // Makes each swap wait for the display's refresh where the driver offers it; returns the
  // refresh interval in seconds, or 0 when swaps do not wait (or the rate is unknown).
  double SyncSwaps();

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
};

}  // namespace vw
