// Command line of the editor:
//   voxelwright [--size WxH] [--replay FILE] [--screenshot OUT.png]
//   voxelwright --help | --version
// --size sets the window's first size in pixels. --replay runs the events of FILE (see
// ReplayScript) with a fixed time step and no waits, then quits; --screenshot writes a PNG of
// the frame after the last replayed event. --help (with the commands of ProjectCli and the
// kinds of file they read and write) and --version ask for a text instead of the window.
#pragma once

#include <string>

namespace vw {

struct AppOptions {
  int width = 1280;
  int height = 720;
  std::string replayPath;
  std::string screenshotPath;
  // --help or --version was given: print Help() or Version() and open no window.
  bool help = false;
  bool version = false;

  // False, with a message in `error`, on an unknown option or a malformed value.
  bool Parse(int argc, char** argv, std::string& error);
  // The usage lines of the window and of the commands.
  static std::string Usage();
  static std::string Help();
  // "voxelwright " and the version of this build.
  static std::string Version();
};

}  // namespace vw
