// Opens a unit project file from the default folder (the name as ToProject joins it). A
// missing file does nothing; a file that is no unit project (a voxel-editor project, a
// damaged stream, a project without units) is refused with a logged error and the model
// stays as it was. The whole file is read before the model changes; the camera stays.
// Without a holder or settings nothing is opened.
#pragma once

#include <optional>
#include <string>

#include "engine/Component.h"
#include "uniteditor/Data.h"

namespace vw {

class Holder;
class Prompt;
struct Settings;

class ToObject : public Component {
 public:
  // Set in the scene.
  vw::Prompt* prompt = nullptr;  // the text question
  Holder* holder = nullptr;
  const Settings* settings = nullptr;

  // Bound to the command's button: asks for the file name ("Import project").
  void Prompt();
  void Save(const std::optional<std::string>& answer);
  // True when the model was replaced.
  bool LoadProject(const std::string& filename);
  // The whole unit project at `path`; false with `error` set when it cannot be read or is
  // no unit project. What LoadProject reads, for callers without a scene.
  static bool ReadUnits(const std::string& path, Data& out, std::string& error);
};

}  // namespace vw
