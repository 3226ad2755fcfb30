// The save-side file commands, bound to buttons: each asks for a path to write and hands
// it to the operation that does the work (the project save, or a file export of the model).
// A cancelled picker does nothing. In a scene with a ProjectDocument, saving the project is
// the document's Save (no question once the project has a file).
//
// The file exports (STL, textured OBJ, glTF, 3MF) take a snapshot of the scene's model and
// run on the scene's ExportJob, off the frame loop; without a job they are written at once.
// The glTF and 3MF voxel sizes come from `settings` (their defaults without it). Either way
// the outcome is posted as a message.
#pragma once

#include <optional>
#include <string>

#include "engine/Component.h"
#include "export/ModelExport.h"

namespace vw {

class ExportJob;
class FileExplorer;
struct Settings;

class Exporter : public Component {
 public:
  FileExplorer* explorer = nullptr;  // the scene's file picker access, set in the scene; none: no request
  ExportJob* job = nullptr;          // set in the scene
  const Settings* settings = nullptr;

  void SaveProject();
  void SaveProjectCB(const std::optional<std::string>& path);
  void ExportSTL() { ExportFile(ExportFormat::kStl); }
  void ExportObj() { ExportFile(ExportFormat::kObj); }
  void ExportFile(ExportFormat format);
  void ExportFileCB(ExportFormat format, const std::optional<std::string>& path);
};

}  // namespace vw
