// Exports the unit model as a text STL file: the settings' filepath joined with the typed name
// (an absolute name replaces the folder) and ".stl". Missing folders are created. Every unit
// gives its 12 facets, faces between touching units included. Without a holder or settings
// nothing is written.
#pragma once

#include <optional>
#include <string>

#include "engine/Component.h"

namespace vw {

class Holder;
class Mesh;
class Prompt;
struct Settings;

class ToSTL : public Component {
 public:
  // Set in the scene.
  vw::Prompt* prompt = nullptr;  // the text question
  Holder* holder = nullptr;
  const Settings* settings = nullptr;

  // Bound to the export button: "Export as stl".
  void Prompt();
  void Save(const std::optional<std::string>& answer);
  // False (with the reason in the log) when the file could not be written.
  bool SaveSTL(const std::string& filename);
  // `mesh` (a unit mesh) as text STL at `path`, creating missing folders; false with the
  // reason in the log. What SaveSTL writes, for callers without a scene.
  static bool WriteMesh(const std::string& path, const Mesh& mesh);
};

}  // namespace vw
