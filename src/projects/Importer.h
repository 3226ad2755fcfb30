// The load-side file commands, bound to buttons: open a project (with confirmation) or take
// only its palette (without). A cancelled picker does nothing.
#pragma once

#include <optional>
#include <string>

#include "engine/Component.h"

namespace vw {

class Importer : public Component {
 public:
  void ImportProject();
  void ImportProjectCB(const std::optional<std::string>& path);
  void ImportPalette();
  void ImportPaletteCB(const std::optional<std::string>& path);
};

}  // namespace vw
