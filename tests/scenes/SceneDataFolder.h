// Data folders for scene tests, so that no test reads or writes the user's own: a folder of
// the test process in which the tutorial has already been seen (the editing scene then
// starts without it), removed when the process ends.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "shell/TutorialOnce.h"

namespace vw::test {

inline void MarkTutorialSeen(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  std::ofstream(folder / TutorialOnce::kFileName) << "seen\n";
}

inline std::string SeenDataFolder() {
  struct Folder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("vw-scenes-seen-" + std::to_string(::getpid()));
    Folder() { MarkTutorialSeen(path); }
    ~Folder() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static Folder folder;
  return folder.path.string();
}

}  // namespace vw::test
