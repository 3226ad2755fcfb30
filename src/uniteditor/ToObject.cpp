#include "uniteditor/ToObject.h"

#include <vector>

#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "shell/Prompt.h"
#include "uniteditor/Holder.h"
#include "uniteditor/ToProject.h"
#include "uniteditor/UnitProjectCodec.h"

namespace vw {

void ToObject::Prompt() {
  if (!prompt) return;
  prompt->GetPromptResult("Import project", "file name", "Import", 27,
                          [this](const std::optional<std::string>& answer) { Save(answer); });
}

void ToObject::Save(const std::optional<std::string>& answer) {
  if (answer) LoadProject(*answer);
}

bool ToObject::LoadProject(const std::string& filename) {
  if (!holder || !settings) return false;
  std::string path = ToProject::PathFor(settings->filepath, filename, ".project");
  if (!FileSystem::Exists(path)) return false;
  std::string error;
  Data data;
  if (!ReadUnits(path, data, error)) {
    Log::Error("Could not open the unit project " + path + ": " + error);
    return false;
  }
  holder->Replace(std::move(data.units));
  return true;
}

bool ToObject::ReadUnits(const std::string& path, Data& out, std::string& error) {
  std::vector<uint8_t> bytes;
  return FileSystem::ReadFile(path, bytes, &error) && UnitProjectCodec::Read(bytes, out, error);
}

}  // namespace vw
