// Saves the unit model as a unit project file in the default folder. The typed name is
// joined to the settings' filepath (an absolute name replaces the folder) and gets ".project".
// The file is written beside its target and renamed into place. Only the default folder
// itself is created when missing (the application's data folder before its first save); a
// folder that comes with the typed name is not, so a save into it fails, writes nothing and
// says so in the log. Without a holder or settings nothing is saved.
#pragma once

#include <optional>
#include <string>

#include "engine/Component.h"
#include "uniteditor/UnitGeometry.h"

namespace vw {

class Holder;
class Prompt;
struct Settings;

class ToProject : public Component {
 public:
  // Set in the scene.
  vw::Prompt* prompt = nullptr;  // the text question
  Holder* holder = nullptr;
  const Settings* settings = nullptr;

  // Bound to the command's button: asks for the file name ("Export as project").
  void Prompt();
  // The answer of the file-name question: a name on submit, none on cancel.
  void Save(const std::optional<std::string>& answer);
  // False when the file could not be written.
  bool SaveProject(const std::string& filename);
  // `units` as a unit project file at `path` (its folder must exist), written beside it and
  // renamed into place; false with `error` set when it could not be.
  static bool WriteUnits(const std::string& path, const UnitList& units, std::string& error);

  // `folder` joined with `filename` + `extension`.
  static std::string PathFor(const std::string& folder, const std::string& filename,
                             const std::string& extension);
};

}  // namespace vw
