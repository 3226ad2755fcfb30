// Saves the unit model as a unit project file in the default folder. The typed name is
// joined to Settings.filepath (an absolute name replaces the folder) and gets ".project".
// The file is written beside its target and renamed into place; the folder is not created,
// so a save into a missing folder fails, writes nothing and says so in the log.
#pragma once

#include <optional>
#include <string>

#include "engine/Component.h"

namespace vw {

class Prompt;

class ToProject : public Component {
 public:
  vw::Prompt* prompt = nullptr;  // the text question, set in the scene

  // Bound to the command's button: asks for the file name ("Export as project").
  void Prompt();
  // The answer of the file-name question: a name on submit, none on cancel.
  void Save(const std::optional<std::string>& answer);
  // False when the file could not be written.
  static bool SaveProject(const std::string& filename);

  // Settings.filepath joined with `filename` + `extension`.
  static std::string PathFor(const std::string& filename, const std::string& extension);
};

}  // namespace vw
