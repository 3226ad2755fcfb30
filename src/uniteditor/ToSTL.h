// Exports the unit model as a text STL file: Settings.filepath joined with the typed name
// (an absolute name replaces the folder) and ".stl". Missing folders are created. Every unit
// gives its 12 facets, faces between touching units included.
#pragma once

#include <optional>
#include <string>

#include "engine/Component.h"

namespace vw {

class Prompt;

class ToSTL : public Component {
 public:
  vw::Prompt* prompt = nullptr;  // the text question, set in the scene

  // Bound to the export button: "Export as stl".
  void Prompt();
  void Save(const std::optional<std::string>& answer);
  // False (with the reason in the log) when the file could not be written.
  static bool SaveSTL(const std::string& filename);
};

}  // namespace vw
