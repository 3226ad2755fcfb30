/*
 * Turns the save and export buttons into a path request followed by the work itself. Each command
 * hands the explorer a callback that carries what the second half needs, and the CB methods do
 * nothing when no path comes back. Scene objects are looked up when the answer arrives, not when
 * the button is pressed.
 */
#include "projects/Exporter.h"

#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/Settings.h"
#include "export/ExportJob.h"
#include "export/ModelSnapshot.h"
#include "projects/FileExplorer.h"
#include "projects/ProjectCommands.h"
#include "projects/ProjectDocument.h"
#include "world/MeshBuilder.h"

namespace vw {

void Exporter::SaveProject() {
  if (ProjectDocument* document = scene().FindObjectOfType<ProjectDocument>(true)) {
    document->Save();
    return;
  }
  if (explorer)
    explorer->GetSavePath([this](const std::optional<std::string>& path) { SaveProjectCB(path); },
                          ".project");
}

void Exporter::SaveProjectCB(const std::optional<std::string>& path) {
  if (!path) return;
  if (ProjectCommands* commands = scene().FindObjectOfType<ProjectCommands>(true))
    commands->SaveProject(*path);
}

// The format travels in the callback, so the answer is written in the format that was asked for,
// and it also picks the extension the picker filters by.
void Exporter::ExportFile(ExportFormat format) {
  if (explorer)
    explorer->GetSavePath(
        [this, format](const std::optional<std::string>& path) { ExportFileCB(format, path); },
        ModelExport::Extension(format));
}

void Exporter::ExportFileCB(ExportFormat format, const std::optional<std::string>& path) {
  if (!path) return;
  MeshBuilder* builder = scene().FindObjectOfType<MeshBuilder>(true);
  if (!builder) return;
  ExportOptions options;
  if (settings) options = {settings->gltfVoxelSize, settings->printVoxelSize};
  if (job) {
    job->Start(ModelSnapshot::Of(*builder), format, *path, options);
    return;
  }
  // Without a job the write blocks until the file is done, and its outcome is posted here instead
  // of by the job.
  std::string failure;
  Messages& messages = engine().services().messages;
  if (ModelExport::Write(ModelSnapshot::Of(*builder), format, *path, options, {}, &failure)) {
    messages.Success("Exported " + ModelExport::OutputPath(format, *path));
  } else {
    messages.Failure(failure);
  }
}

}  // namespace vw
