/*
 * Translates each SDL event into calls on the engine's services, its input state, the gesture
 * recogniser or the active scene's event system. Mouse and touch positions are first converted to
 * the engine's pixels, which flips y using the stored screen height, so SyncScreenSize must have
 * run before any pointer event is handled. The bridge keeps its own mask of held mouse buttons,
 * which tells a drag from a plain move and is cleared when the focus is lost.
 */
#include "app/InputBridge.h"

#include <cmath>

#include "app/Window.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"

namespace vw {

namespace {

// Letters, digits and function keys map by offset, so these KeyCode runs must stay consecutive and
// in SDL's order: SDLK_c is 2 past SDLK_a and becomes KeyCode::A + 2.
KeyCode Key(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_ESCAPE:
    // Android's back button acts as Escape.
    case SDLK_AC_BACK:
      return KeyCode::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_DELETE:
      return KeyCode::Delete;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_HOME:
      return KeyCode::Home;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_RSHIFT:
      return KeyCode::RightShift;
    case SDLK_LCTRL:
      return KeyCode::LeftControl;
    case SDLK_RCTRL:
      return KeyCode::RightControl;
    case SDLK_LALT:
      return KeyCode::LeftAlt;
    case SDLK_RALT:
      return KeyCode::RightAlt;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_PAGEUP:
      return KeyCode::PageUp;
    case SDLK_PAGEDOWN:
      return KeyCode::PageDown;
    default:
      return KeyCode::None;
  }
}

PointerButton Button(Uint8 b) {
  return b == SDL_BUTTON_RIGHT ? PointerButton::Right
                               : (b == SDL_BUTTON_MIDDLE ? PointerButton::Middle : PointerButton::Left);
}

}  // namespace

void InputBridge::SyncScreenSize() {
  int w = 0, h = 0;
  window_.DrawableSize(w, h);
  engine_.services().screenWidth = w;
  engine_.services().screenHeight = h;
}

// Scales first, then flips: at scale 2 and screen height 1200, window point (100, 50) becomes
// (200, 1200 - 100) = (200, 1100).
Vector2 InputBridge::FromWindow(int x, int y) const {
  float sx = 1, sy = 1;
  window_.PixelScale(sx, sy);
  return {static_cast<float>(x) * sx,
          static_cast<float>(engine_.services().screenHeight) - static_cast<float>(y) * sy};
}

// The inverse of FromWindow, rounded to the nearest window coordinate: (200, 1100) gives back
// (100, 50) at the same scale and height.
void InputBridge::ToWindow(Vector2 p, int& x, int& y) const {
  float sx = 1, sy = 1;
  window_.PixelScale(sx, sy);
  x = static_cast<int>(std::lround(p.x / sx));
  y = static_cast<int>(std::lround((static_cast<float>(engine_.services().screenHeight) - p.y) / sy));
}

// SDL gives touches as fractions of the window from the top left, so no pixel scale applies:
// (0.25, 0.25) on 800 x 600 becomes (200, 450).
Vector2 InputBridge::FromTouch(float nx, float ny) const {
  const Services& s = engine_.services();
  return {nx * static_cast<float>(s.screenWidth), (1 - ny) * static_cast<float>(s.screenHeight)};
}

void InputBridge::Handle(const SDL_Event& e) {
  Scene* scene = engine_.activeScene();
  // Null without an active scene, so direct uses below check it; the gestures are called either
  // way.
  EventSystem* events = scene ? &EventSystem::Get(*scene) : nullptr;
  Input& input = engine_.input();
  switch (e.type) {
    case SDL_QUIT:
      engine_.services().closeRequested = true;
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      engine_.services().enteringBackground = true;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
        SyncScreenSize();
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Releases that happen elsewhere never arrive: end every press and gesture now.
        if (events) events->ReleaseAll();
        gestures_.Reset();
        // Otherwise the next move would still count as a left drag, since the release may never
        // come.
        mouseButtons_ = 0;
        engine_.services().enteringBackground = true;
      }
      // The mouse left the window: nothing is hovered any more.
      if (e.window.event == SDL_WINDOWEVENT_LEAVE && events) events->PointerExit(-1);
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) engine_.services().closeRequested = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      mouseButtons_ |= SDL_BUTTON(e.button.button);
      gestures_.MouseDown(Button(e.button.button), FromWindow(e.button.x, e.button.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      mouseButtons_ &= ~SDL_BUTTON(e.button.button);
      gestures_.MouseUp(Button(e.button.button), FromWindow(e.button.x, e.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      // The drag flag comes from the bridge's own mask rather than the event's state, so after a
      // focus loss a button still held is no drag until it is pressed again.
      gestures_.MouseMove(FromWindow(e.motion.x, e.motion.y),
                          (mouseButtons_ & SDL_BUTTON(SDL_BUTTON_LEFT)) != 0);
      break;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      float steps = e.wheel.preciseY;
      // A flipped wheel reports opposite signs; negating gives the same meaning for both settings.
      // Steps may be fractional.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
      gestures_.Wheel(FromWindow(e.wheel.mouseX, e.wheel.mouseY), steps);
      break;
    }
    case SDL_FINGERDOWN:
      gestures_.FingerDown(fingers_.Number(e.tfinger.fingerId), FromTouch(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERMOTION:
      gestures_.FingerMove(fingers_.Number(e.tfinger.fingerId), FromTouch(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERUP:
      gestures_.FingerUp(fingers_.Number(e.tfinger.fingerId), FromTouch(e.tfinger.x, e.tfinger.y));
      // Released last, because FingerUp still needs the number this finger had during its moves.
      fingers_.Release(e.tfinger.fingerId);
      break;
    case SDL_KEYDOWN:
      // SDL sends no text event for Backspace or Return, so their characters are added here.
      // Auto-repeat adds them again, so holding Backspace keeps deleting, while the key state
      // below is set on the first press only.
      if (e.key.keysym.sym == SDLK_BACKSPACE) input.AddInputString("\b");
      if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) input.AddInputString("\n");
      if (!e.key.repeat) input.SetKey(Key(e.key.keysym.sym), true);
      break;
    case SDL_KEYUP:
      // Keys without a mapping arrive here, as on the way down, as KeyCode::None.
      input.SetKey(Key(e.key.keysym.sym), false);
      break;
    case SDL_TEXTINPUT:
      // UTF-8, and possibly several characters in one event.
      input.AddInputString(e.text.text);
      break;
    default:
      break;
  }
}

}  // namespace vw
