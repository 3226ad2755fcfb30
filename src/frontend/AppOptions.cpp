/*
 * Turns the command line into the option fields and builds the texts for the user. Parse takes the
 * arguments from left to right, stops at a request for help or the version, and otherwise checks
 * how the options fit together once all are read.
 */
#include "frontend/AppOptions.h"

#include <cstdio>
#include <cstring>

#include "scenes/ProjectCli.h"

namespace vw {

std::string AppOptions::Usage() {
  return "usage: voxelwright [--size WxH] [--replay FILE] [--screenshot OUT.png]\n" +
         ProjectCli::Usage(false) + "       voxelwright --help | --version\n";
}

std::string AppOptions::Help() {
  return Usage() +
         "\n"
         "The window:\n"
         "  --size WxH            its first size in pixels, each 64 to 16384 (1280x720)\n"
         "  --replay FILE         runs the events of FILE with a fixed time step, then quits\n"
         "  --screenshot OUT.png  with --replay: a PNG of the frame after the last event\n"
         "  --help, --version     this text; the version\n"
         "\n" +
         ProjectCli::Help();
}

std::string AppOptions::Version() { return std::string("voxelwright ") + VOXELWRIGHT_VERSION; }

bool AppOptions::Parse(int argc, char** argv, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument as the value of option a and steps i past it, so the loop does not
    // read it as an option.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      help = true;
      // What follows is not looked at, so "--help --bogus" succeeds.
      return true;
    } else if (a == "--version") {
      version = true;
      return true;
    } else if (a == "--size") {
      if (!value(v)) return false;
      int w = 0, h = 0;
      char tail = 0;
      // The %c catches trailing text: "800x600" converts two items, "800x600px" three and "800"
      // one, and the last two are refused.
      if (std::sscanf(v.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 64 || h < 64 || w > 16384 ||
          h > 16384) {
        error = "--size wants WIDTHxHEIGHT, each 64 to 16384: " + v;
        return false;
      }
      width = w;
      height = h;
    } else if (a == "--replay") {
      if (!value(replayPath)) return false;
    } else if (a == "--screenshot") {
      if (!value(screenshotPath)) return false;
    } else {
      error = "unknown option " + a;
      return false;
    }
  }
  // Checked after the loop so that the two options may come in either order.
  if (!screenshotPath.empty() && replayPath.empty()) {
    error = "--screenshot needs --replay";
    return false;
  }
  return true;
}

}  // namespace vw
