#include "uniteditor/ToProject.h"

#include <filesystem>

#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "shell/Prompt.h"
#include "shell/Settings.h"
#include "uniteditor/Holder.h"
#include "uniteditor/UnitProjectCodec.h"

namespace vw {

std::string ToProject::PathFor(const std::string& filename, const std::string& extension) {
  return (std::filesystem::path(Settings::filepath()) / (filename + extension)).string();
}

void ToProject::Prompt() {
  if (!prompt) return;
  prompt->GetPromptResult("Export as project", "file name", "Save", 27,
                          [this](const std::optional<std::string>& answer) { Save(answer); });
}

void ToProject::Save(const std::optional<std::string>& answer) {
  if (answer) SaveProject(*answer);
}

bool ToProject::SaveProject(const std::string& filename) {
  std::string path = PathFor(filename, ".project");
  Log::Info(path);
  std::string folder = std::filesystem::path(path).parent_path().string();
  if (!folder.empty() && !FileSystem::IsDirectory(folder)) {
    Log::Error("Could not save the unit project " + path + ": the folder does not exist");
    return false;
  }
  std::string error;
  if (!FileSystem::WriteFileAtomic(
          path, UnitProjectCodec::Write(Data(Holder::units), Settings::libraryName()), &error)) {
    Log::Error("Could not save the unit project " + path + ": " + error);
    return false;
  }
  return true;
}

}  // namespace vw
