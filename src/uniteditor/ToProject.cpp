/*
 * Writes the model's units to a project file under a typed name. SaveProject builds the path, sees
 * to the folder, passes the units to WriteUnits and reports the outcome both as a message and as
 * its result. NewModel relies on that result before it discards a model. WriteUnits only encodes
 * and writes, so it needs no scene.
 */
#include "uniteditor/ToProject.h"

#include <filesystem>
#include <system_error>

#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "engine/Settings.h"
#include "nrbf/NrbfFormat.h"
#include "shell/Prompt.h"
#include "uniteditor/Holder.h"
#include "uniteditor/UnitProjectCodec.h"

namespace vw {

std::string ToProject::PathFor(const std::string& folder, const std::string& filename,
                               const std::string& extension) {
  // The path operator drops `folder` when the name is absolute. The extension is appended and
  // replaces nothing: "a.b" with ".project" becomes "a.b.project".
  return (std::filesystem::path(folder) / (filename + extension)).string();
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
  if (!holder || !settings) return false;
  std::string path = PathFor(settings->filepath, filename, ".project");
  Log::Info(path);
  std::string folder = std::filesystem::path(path).parent_path().string();
  // The default folder is the application's own and may not exist before its first save;
  // only folders that come with the typed name are left to the user.
  std::error_code ec;
  // A typed name such as "sub/a" makes the folder differ from the default one, so `sub` is not
  // created here.
  if (!folder.empty() && !FileSystem::IsDirectory(folder) &&
      std::filesystem::path(folder).lexically_normal() ==
          std::filesystem::path(settings->filepath).lexically_normal())
    std::filesystem::create_directories(folder, ec);
  Messages& messages = engine().services().messages;
  const std::string name = filename + ".project";
  // This test also covers a failed creation above: `ec` is not looked at, since the folder is then
  // still missing and the save stops here.
  if (!folder.empty() && !FileSystem::IsDirectory(folder)) {
    messages.Failure("Cannot save " + name + ": the folder " + folder + " does not exist");
    return false;
  }
  std::string error;
  if (!WriteUnits(path, holder->Units(), error)) {
    messages.Failure("Cannot save " + name + ": " + error);
    return false;
  }
  messages.Success("Saved " + name);
  return true;
}

bool ToProject::WriteUnits(const std::string& path, const UnitList& units, std::string& error) {
  // The encoded project is complete in memory before WriteFileAtomic is called.
  return FileSystem::WriteFileAtomic(path, UnitProjectCodec::Write(Data(units), nrbf::kDefaultLibraryName),
                                     &error);
}

}  // namespace vw
