/*
 * Holds the two text preferences in function-local statics, each built on its first call, and lets
 * Reset repeat the defaults that the header gives the numbers.
 */
#include "shell/Settings.h"

#include "engine/Services.h"
#include "projects/NrbfFormat.h"

namespace vw {

std::string& Settings::filepath() {
  static std::string path = Services::DefaultDataPath();
  return path;
}

std::string& Settings::libraryName() {
  static std::string name(nrbf::kDefaultLibraryName);
  return name;
}

void Settings::Reset() {
  pan = 2.2f;
  look = 1.85f;
  antiAliasing = 0;
  fps = 45;
  volume = 80;
  filepath() = Services::DefaultDataPath();
  libraryName() = nrbf::kDefaultLibraryName;
}

}  // namespace vw
