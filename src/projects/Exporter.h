// The save-side file commands, bound to buttons: each asks for a path to write and hands
// it to the operation that does the work (the project save, the scene's StlExport, the
// textured ObjExport). A cancelled picker does nothing. In a scene with a ProjectDocument,
// saving the project is the document's Save (no question once the project has a file).
#pragma once

#include <optional>
#include <string>

#include "engine/Component.h"

namespace vw {

class FileExplorer;

class Exporter : public Component {
 public:
  FileExplorer* explorer = nullptr;  // the scene's file picker access, set in the scene; none: no request
  void SaveProject();
  void SaveProjectCB(const std::optional<std::string>& path);
  void ExportSTL();
  void ExportSTLCB(const std::optional<std::string>& path);
  void ExportObj();
  void ExportObjCB(const std::optional<std::string>& path);
};

}  // namespace vw
