/*
 * Asks for a name, reads that project file and swaps its units into the model. The answer reaches
 * LoadProject through Save, which here only forwards the name. ReadUnits decodes into a separate
 * Data, so the holder is touched only once the whole file has been accepted. Success and failure
 * to read are both posted as messages.
 */
#include "uniteditor/ToObject.h"

#include <vector>

#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/Services.h"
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
  Messages& messages = engine().services().messages;
  const std::string name = filename + ".project";
  // Tested apart from the reading so that the message can name the folder that was searched.
  if (!FileSystem::Exists(path)) {
    messages.Failure("Cannot open " + name + ": there is no such file in " + settings->filepath);
    return false;
  }
  std::string error;
  Data data;
  if (!ReadUnits(path, data, error)) {
    messages.Failure("Cannot open " + name + ": " + error);
    return false;
  }
  // `data` is not needed afterwards, so its units are moved instead of copied.
  holder->Replace(std::move(data.units));
  messages.Success("Opened " + name);
  return true;
}

bool ToObject::ReadUnits(const std::string& path, Data& out, std::string& error) {
  std::vector<uint8_t> bytes;
  return FileSystem::ReadFile(path, bytes, &error) && UnitProjectCodec::Read(bytes, out, error);
}

}  // namespace vw
