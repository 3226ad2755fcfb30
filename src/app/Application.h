// The editor's process: window, renderer, widget drawing and the frame loop around one
// engine. Each frame: window and input events (or the replay's events for this frame), the
// engine's frame (fixed steps, updates, routines and timers, late updates), the scene, the
// widgets, then a wait for the engine's target frame rate. Interactive runs use the real
// frame time; replays a fixed 1/60 s step and no waits.
#pragma once

#include <utility>

#include "frontend/AppOptions.h"

namespace vw {

class Application {
 public:
  explicit Application(AppOptions options) : options_(std::move(options)) {}
  // The process's exit status.
  int Run();

 private:
  AppOptions options_;
};

}  // namespace vw
