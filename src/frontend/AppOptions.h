// Command line of the editor:
//   voxelwright [--size WxH] [--replay FILE] [--screenshot OUT.png]
// --size sets the window's first size in pixels. --replay runs the events of FILE (see
// ReplayScript) with a fixed time step and no waits, then quits; --screenshot writes a PNG of
// the frame after the last replayed event.
#pragma once

#include <string>

namespace vw {

struct AppOptions {
  int width = 1280;
  int height = 720;
  std::string replayPath;
  std::string screenshotPath;

  // False, with a message in `error`, on an unknown option or a malformed value.
  bool Parse(int argc, char** argv, std::string& error);
  static const char* Usage();
};

}  // namespace vw
