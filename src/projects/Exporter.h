// The save-side file commands, bound to buttons: each asks for a path to write and hands
// it to the operation that does the work. A cancelled picker does nothing.
#pragma once

#include <optional>
#include <string>

#include "engine/Component.h"

namespace vw {

class FileExplorer;

class Exporter : public Component {
 public:
  FileExplorer* explorer = nullptr;  // the scene's file picker access, set in the scene; none: no request
  void ExportProject();
  void ExportProjectCB(const std::optional<std::string>& path);
  void ExportSTL();
  void ExportSTLCB(const std::optional<std::string>& path);
  void ExportFBX();
  void ExportFBXCB(const std::optional<std::string>& path);
};

}  // namespace vw
