#include "app/Window.h"

namespace vw {

Window::~Window() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
}

bool Window::Open(const char* title, int width, int height, bool es, std::string& error) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!window_) {
    error = std::string("cannot create the window: ") + SDL_GetError();
    return false;
  }
  // The smallest size at which the tool bar, colour picker, palette and camera controls all
  // fit beside each other without covering the model (checked by the scene tests).
  SDL_SetWindowMinimumSize(window_, 360, 360);  // a phone's width, either way up
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error = std::string(es ? "cannot create an OpenGL ES 3.0 context: "
                           : "cannot create an OpenGL 3.3 core context: ") +
            SDL_GetError();
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  // The frame loop paces itself to the engine's target frame rate.
  SDL_GL_SetSwapInterval(0);
  return true;
}

double Window::SyncSwaps() {
  // Adaptive vsync first: a late frame tears rather than waiting a whole refresh more.
  if (SDL_GL_SetSwapInterval(-1) != 0 && SDL_GL_SetSwapInterval(1) != 0) return 0;
  SDL_DisplayMode mode;
  if (SDL_GetWindowDisplayMode(window_, &mode) != 0 || mode.refresh_rate <= 0) return 0;
  return 1.0 / mode.refresh_rate;
}

void Window::DrawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

void Window::PixelScale(float& sx, float& sy) const {
  int w = 0, h = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(window_, &w, &h);
  DrawableSize(pw, ph);
  sx = w > 0 ? static_cast<float>(pw) / static_cast<float>(w) : 1.0f;
  sy = h > 0 ? static_cast<float>(ph) / static_cast<float>(h) : 1.0f;
}

void Window::Resize(int width, int height) {
  float sx = 1, sy = 1;
  PixelScale(sx, sy);
  int w = static_cast<int>(static_cast<float>(width) / sx),
      h = static_cast<int>(static_cast<float>(height) / sy);
  SDL_SetWindowSize(window_, w, h);
  // The X server applies the size asynchronously; the replay must see it before going on.
  for (int tries = 0; tries < 200; ++tries) {
    SDL_PumpEvents();
    int cw = 0, ch = 0;
    DrawableSize(cw, ch);
    if (cw == width && ch == height) return;
    SDL_Delay(5);
  }
}

}  // namespace vw
