/*
 * Runs the editor as an SDL and OpenGL program, from opening the window to the exit status. Each
 * turn of the main loop takes events through the input bridge, steps the engine, draws the active
 * scene, draws the widgets over it with ImGui, and only then writes screenshots and swaps. A
 * replay script can take the place of the desktop's input: its events become SDL events and go
 * through the same bridge. Replays also use a fixed time step, a fixed dpi and no pacing, so that
 * a run depends on its script and not on the machine's speed. The objects in Run depend on each
 * other's lifetimes, so their order and nested blocks matter.
 */
#include "app/Application.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/ImGuiRenderer.h"
#include "app/InputBridge.h"
#include "app/SceneRenderer.h"
#include "app/WidgetPainter.h"
#include "app/Window.h"
#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "engine/LogCollector.h"
#include "engine/Texture2D.h"
#include "frontend/FramePacer.h"
#include "frontend/ReplayPlayer.h"
#include "frontend/WidgetFilePicker.h"
#include "scenes/BuildSettings.h"
#include "scenes/EditorSession.h"

namespace vw {

namespace {

// Seconds that a replayed frame advances both the engine and ImGui, however long the frame really
// took.
constexpr float kReplayStep = 1.0f / 60.0f;
// A stall (a debugger, a dragged window) must not turn into one giant step.
constexpr float kMaxFrameTime = 0.25f;

// Reads the back buffer, so it must run after the frame is drawn and before the swap, which leaves
// that buffer's contents undefined. Failures are logged here; the caller only learns that there
// was one.
bool WriteScreenshot(const std::string& path, int width, int height) {
  Texture2D image(width, height);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels().data());
  // Blending can leave alpha below 255 in the framebuffer, which would make parts of the PNG
  // see-through. Byte 3 is the first pixel's alpha, and the next ones follow at 7, 11 and so on.
  for (size_t i = 3; i < image.pixels().size(); i += 4) image.pixels()[i] = 255;
  std::vector<uint8_t> png = image.EncodeToPNG();
  std::string error;
  if (png.empty() || !FileSystem::WriteFileAtomic(path, png, &error)) {
    Log::Error("Cannot write the screenshot " + path + ": " + (png.empty() ? "PNG encoding failed" : error));
    return false;
  }
  Log::Info("Screenshot written to " + path);
  return true;
}

// Delivers one replayed pointer or key event as the SDL event a person would cause.
void Synthesize(const ReplayEvent& r, InputBridge& bridge, Engine& engine) {
  SDL_Event e{};
  // Ids from 0 up are fingers; -2 is the right button, -3 the middle one, and other negative ids
  // the left.
  bool finger = r.pointerId >= 0;
  Uint8 button =
      r.pointerId == -2 ? SDL_BUTTON_RIGHT : (r.pointerId == -3 ? SDL_BUTTON_MIDDLE : SDL_BUTTON_LEFT);
  int x = 0, y = 0;
  bridge.ToWindow({r.x, r.y}, x, y);
  // SDL gives finger positions as fractions of the window with y downwards, while the script's y
  // runs upwards: y = 180 on a screen 720 high becomes 0.75.
  float nx = r.x / static_cast<float>(engine.services().screenWidth);
  float ny = 1 - r.y / static_cast<float>(engine.services().screenHeight);
  switch (r.kind) {
    case ReplayEvent::Kind::Down:
    case ReplayEvent::Kind::Up:
      if (finger) {
        e.type = r.kind == ReplayEvent::Kind::Down ? SDL_FINGERDOWN : SDL_FINGERUP;
        e.tfinger.fingerId = r.pointerId;
        e.tfinger.x = nx;
        e.tfinger.y = ny;
      } else {
        e.type = r.kind == ReplayEvent::Kind::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
      }
      break;
    case ReplayEvent::Kind::Move:
      if (finger) {
        e.type = SDL_FINGERMOTION;
        e.tfinger.fingerId = r.pointerId;
        e.tfinger.x = nx;
        e.tfinger.y = ny;
      } else {
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
      }
      break;
    case ReplayEvent::Kind::Wheel: {
      // The pointer is moved to the spot first, so that the wheel turns over what lies there.
      SDL_Event motion{};
      motion.type = SDL_MOUSEMOTION;
      motion.motion.x = x;
      motion.motion.y = y;
      bridge.Handle(motion);
      e.type = SDL_MOUSEWHEEL;
      e.wheel.preciseY = r.steps;
      // The whole-number field loses fractions: half a step gives y = 0 here and 0.5 in preciseY.
      e.wheel.y = static_cast<Sint32>(r.steps);
      e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
      e.wheel.mouseX = x;
      e.wheel.mouseY = y;
      break;
    }
    case ReplayEvent::Kind::Key:
    case ReplayEvent::Kind::KeyUp:
      e.type = r.kind == ReplayEvent::Kind::Key ? SDL_KEYDOWN : SDL_KEYUP;
      // A name SDL doesn't know gives SDLK_UNKNOWN. No modifiers are set in the event.
      e.key.keysym.sym = SDL_GetKeyFromName(r.text.c_str());
      break;
    case ReplayEvent::Kind::Text: {
      // SDL's text event holds a few bytes: a longer text arrives as several, as typing it
      // would, each cut before a UTF-8 continuation byte.
      e.type = SDL_TEXTINPUT;
      // One byte is kept for the terminating zero.
      const size_t room = sizeof(e.text.text) - 1;
      for (size_t at = 0; at < r.text.size();) {
        size_t n = std::min(room, r.text.size() - at);
        // Steps back while the next piece would start inside a character. If a two-byte character
        // fills bytes 30 and 31, a cut at 31 moves to 30 and the character goes whole into the
        // next event. Keeping n at 1 or more makes sure the loop advances.
        while (n > 1 && at + n < r.text.size() && (static_cast<unsigned char>(r.text[at + n]) & 0xC0) == 0x80)
          --n;
        std::snprintf(e.text.text, sizeof(e.text.text), "%s", r.text.substr(at, n).c_str());
        bridge.Handle(e);
        at += n;
      }
      // The pieces have already been handled; reaching the common call below would deliver the
      // last one twice.
      return;
    }
    default:
      return;
  }
  bridge.Handle(e);
}

// What the desktop does to a window on its own: device input, focus changes, which end every
// press, and the pointer entering or leaving, which ends hovering. A replay is driven by its script alone, so
// that windows sharing one display (one taking the focus from another) cannot change each other's runs.
bool FromDesktop(const SDL_Event& e) {
  // Other window events, such as a size change, still get through during a replay, and so does
  // SDL_QUIT, which the script's own Quit relies on.
  if (e.type == SDL_WINDOWEVENT)
    return e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
           e.window.event == SDL_WINDOWEVENT_ENTER || e.window.event == SDL_WINDOWEVENT_LEAVE;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Returns 0 after a normal run, and 1 if the start fails or a screenshot asked for by the replay
// can't be written. The script is loaded before SDL starts, so a bad one ends the run without
// opening a window.
int Application::Run() {
  const bool replaying = !options_.replayPath.empty();
  ReplayPlayer replay;
  if (replaying) {
    std::string error;
    if (!replay.Load(options_.replayPath, options_.screenshotPath, error)) {
      Log::Error(error);
      return 1;
    }
  }

  // Otherwise SDL would also send mouse events for each touch, and one finger would act as two
  // pointers.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::Error(std::string("Cannot start SDL: ") + SDL_GetError());
    return 1;
  }
  int status = 0;
  {
    Window window;
    std::string error;
    // The phones' GL profile, asked for by the environment (VOXELWRIGHT_GL=es) so that the
    // desktop can run and test it.
    const char* profile = std::getenv("VOXELWRIGHT_GL");
    const bool es = profile && std::string(profile) == "es";
    if (!window.Open("Voxelwright", options_.width, options_.height, es, error)) {
      Log::Error(error);
      SDL_Quit();
      return 1;
    }
    if (replaying) window.Resize(options_.width, options_.height);
    // Replays run unpaced, as fast as frames can be drawn.
    const double refreshPeriod = replaying ? 0 : window.SyncSwaps();
    FramePacer pacer;

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the editor keeps no ImGui state between runs
    io.LogFilename = nullptr;
    WidgetPainter painter;
    painter.LoadFonts();
    ImGui_ImplSDL2_InitForOpenGL(window.sdl(), window.context());
    Log::Info(std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)));

    {
      // This block ends before ImGui's shutdown and before the window goes, so both renderers are
      // destroyed while the window still exists.
      SceneRenderer renderer;
      ImGuiRenderer interface;
      if (!renderer.Init(es, error) || !interface.Init(es, error)) {
        Log::Error("Cannot build the shaders: " + error);
        status = 1;
      } else {
        // The painter outlives the renderer captured here by reference, so this callback may only
        // be used inside this block, as the Draw call in the loop does.
        painter.pictureTexture = [&renderer](const RenderTexture* t) { return renderer.TextureOf(t); };
        // Before the engine, so that it outlives every scene.
        EditorSession session;
        Engine engine;
        engine.services().filePicker = std::make_shared<WidgetFilePicker>(engine, &session.settings);
        engine.services().openUrl = [](const std::string& address) {
          if (SDL_OpenURL(address.c_str()) != 0) Log::Error("Cannot open " + address + ": " + SDL_GetError());
        };
        float ddpi = 0;
        // If SDL can't tell the density, the service keeps the value it had. Otherwise it is
        // scaled to pixels: 96 with a pixel scale of 2 gives 192.
        if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window.sdl()), &ddpi, nullptr, nullptr) == 0 &&
            ddpi > 0) {
          float sx = 1, sy = 1;
          window.PixelScale(sx, sy);
          engine.services().dpi = ddpi * sx;
        }
        if (replaying) engine.services().dpi = 96;  // the same layout on every machine
        // Captures asked for during a frame are written once that frame has been drawn.
        std::vector<std::string> captures;
        engine.services().captureScreen = [&captures](const std::string& path) {
          captures.push_back(path);
          // True means only that the request was taken; the outcome is posted to the messages
          // after the frame is drawn.
          return true;
        };
        InputBridge bridge(engine, window);
        bridge.SyncScreenSize();
        BuildSettings::RegisterScenes(engine, session);
        engine.LoadScene(BuildSettings::kStartupScene);

        int glErrors = 0;
        Uint64 freq = SDL_GetPerformanceFrequency();
        // Taken after the startup scene has loaded, so that loading time doesn't count towards the
        // first step.
        Uint64 last = SDL_GetPerformanceCounter();
        bool running = true;
        std::string shownTitle;
        for (long frame = 0; running; ++frame) {
          Uint64 frameStart = SDL_GetPerformanceCounter();
          SDL_Event e;
          while (SDL_PollEvent(&e)) {
            if (replaying && FromDesktop(e)) continue;
            bridge.Handle(e);
          }
          // Filled before the frame runs but written after it is drawn, so a shot shows the effect
          // of events due in the same frame.
          std::vector<std::string> shots;
          for (const ReplayEvent& r : replay.Due(frame)) {
            if (r.kind == ReplayEvent::Kind::Resize) {
              window.Resize(r.width, r.height);
              bridge.SyncScreenSize();
            } else if (r.kind == ReplayEvent::Kind::Screenshot) {
              shots.push_back(r.text);
            } else if (r.kind == ReplayEvent::Kind::Quit) {
              SDL_Event quit{};
              quit.type = SDL_QUIT;
              // The queue has already been emptied for this frame, so the quit is polled at the
              // start of the next one and this frame is still drawn.
              SDL_PushEvent(&quit);
            } else {
              Synthesize(r, bridge, engine);
            }
          }

          bridge.Tick();
          float dt = kReplayStep;
          if (!replaying) {
            // After a stall of 1.2 s the step is 0.25 s; the rest is dropped, not caught up,
            // because last moves on to this frame's start.
            dt = std::min(kMaxFrameTime, static_cast<float>(frameStart - last) / static_cast<float>(freq));
            last = frameStart;
          }
          engine.Frame(dt);
          Services& services = engine.services();
          // A close request that no scene took (nothing to lose) closes at once.
          if (services.quit || services.closeRequested) running = false;
          services.enteringBackground = false;
          if (services.windowTitle != shownTitle) {
            shownTitle = services.windowTitle;
            SDL_SetWindowTitle(window.sdl(), shownTitle.c_str());
          }

          int w = engine.services().screenWidth, h = engine.services().screenHeight;
          renderer.Render(engine.activeScene(), w, h, engine.services().antiAliasing);
          ImGui_ImplSDL2_NewFrame();
          // The SDL backend has just set the display size from the window. It is replaced by the
          // engine's screen size at scale 1, so this must stay between the backend's NewFrame and
          // ImGui's. The same holds for the replay's DeltaTime.
          io.DisplaySize = ImVec2(static_cast<float>(w), static_cast<float>(h));
          io.DisplayFramebufferScale = ImVec2(1, 1);
          if (replaying) io.DeltaTime = kReplayStep;
          ImGui::NewFrame();
          if (Scene* scene = engine.activeScene()) painter.Draw(*scene, w, h, engine.time().unscaledTime);
          ImGui::Render();
          interface.Render(*ImGui::GetDrawData(), w, h);
          for (const std::string& path : shots)
            if (!WriteScreenshot(path, w, h)) status = 1;
          // Unlike a replay's shot, a failed capture is reported in the messages and leaves the
          // exit status alone.
          for (const std::string& path : captures) {
            LogCollector problems;
            const bool written = WriteScreenshot(path, w, h);
            problems.Post(engine.services().messages, !written, "Cannot write the screenshot " + path);
            if (written) engine.services().messages.Success("Screenshot saved as " + path);
          }
          captures.clear();
          window.Swap();

          // Takes every pending error, so none is blamed on a later frame, but logs only the first
          // eight of the run, as a faulty draw call would repeat its error each frame.
          for (GLenum err; (err = glGetError()) != GL_NO_ERROR;) {
            if (++glErrors <= 8) {
              char code[16];
              std::snprintf(code, sizeof(code), "0x%04x", err);
              Log::Error(std::string("OpenGL error ") + code + " in frame " + std::to_string(frame));
            }
          }
          // Checked after drawing, so that shots due in the last frame are written.
          if (replaying && replay.Finished(frame)) running = false;

          if (!replaying) {
            // Read after the swap, so time spent blocked there counts as part of the frame.
            const double now = static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(freq);
            const double wait = pacer.Wait(now, engine.services().targetFrameRate, refreshPeriod);
            // Cut to whole milliseconds, 4.9 ms becoming 4, so the requested delay is never longer
            // than the wait.
            if (wait > 0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
          }
        }
        Log::Info("Voxelwright closed after " + std::to_string(engine.time().frameCount) + " frames");
      }
    }
    // The backend keeps its data in the ImGui context, so it must shut down before the context is
    // destroyed.
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
  }
  SDL_Quit();
  return status;
}

}  // namespace vw
