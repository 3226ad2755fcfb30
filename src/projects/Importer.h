// The load-side file commands, bound to buttons: open a project (with confirmation) or take
// only its palette (without). A cancelled picker does nothing.
#pragma once

#include <optional>
#include <string>

#include "engine/Component.h"

namespace vw {

class FileExplorer;

class Importer : public Component {
 public:
  FileExplorer* explorer = nullptr;  // the scene's file picker access, set in the scene; none: no request
  void ImportProject();
  void ImportProjectCB(const std::optional<std::string>& path);
  void ImportPalette();
  void ImportPaletteCB(const std::optional<std::string>& path);
};

}  // namespace vw
