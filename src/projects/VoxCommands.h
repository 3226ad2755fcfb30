// The "Import .vox" and "Export .vox" commands of the editing scene, bound to buttons. Each
// asks the file picker for a path; a cancelled picker does nothing.
//
// Importing replaces the model as opening a project does: after the same confirmation, the
// whole file is read before the world changes (a file that cannot be read, or is missing,
// changes nothing and says why in the message strip), the palette slots take the model's most
// used colours, the undo history starts afresh (no step of the old model may reach the new one)
// and the window bar goes back to window 0. Exporting writes the model with the palette's
// colours first, to the chosen path with its extension replaced by ".vox". Both post what they
// lost and that they finished (see VoxImportFile).
#pragma once

#include <optional>
#include <string>

#include "engine/Component.h"

namespace vw {

class FileExplorer;
class MeshBuilder;
class ProjectDocument;

class VoxCommands : public Component {
 public:
  // Set in the scene; searched for when empty.
  MeshBuilder* builder = nullptr;
  FileExplorer* explorer = nullptr;  // the scene's file picker access, set in the scene; none: no request
  // Set in the scene: importing asks through its Guard and makes the model a new project's;
  // none: the plain confirmation.
  ProjectDocument* document = nullptr;
  // The path waiting for the import confirmation.
  std::string importPath;

  void ImportVox();
  void ImportVoxCB(const std::optional<std::string>& path);
  // The confirmation's answer.
  void ImportVoxConfirmed(bool confirm);
  void ExportVox();
  void ExportVoxCB(const std::optional<std::string>& path);
  // Writes the model to `path` as is (the path rule applied by ExportVoxCB); false when it
  // could not (the failure posted).
  bool SaveVox(const std::string& path);

 private:
  MeshBuilder* Builder();
};

}  // namespace vw
