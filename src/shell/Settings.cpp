#include "shell/Settings.h"

#include "engine/Services.h"

namespace vw {

std::string& Settings::filepath() {
  static std::string path = Services::DefaultDataPath();
  return path;
}

void Settings::Reset() {
  pan = 2.2f;
  look = 1.85f;
  antiAliasing = 0;
  fps = 45;
  volume = 80;
  filepath() = Services::DefaultDataPath();
}

}  // namespace vw
