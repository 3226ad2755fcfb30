#include "projects/Exporter.h"

#include "engine/Engine.h"
#include "engine/LogCollector.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "export/ExportPath.h"
#include "export/ObjExport.h"
#include "export/StlExport.h"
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

void Exporter::ExportSTL() {
  if (explorer)
    explorer->GetSavePath([this](const std::optional<std::string>& path) { ExportSTLCB(path); }, ".stl");
}

void Exporter::ExportSTLCB(const std::optional<std::string>& path) {
  if (!path) return;
  if (StlExport* stl = scene().FindObjectOfType<StlExport>(true)) stl->Save(*path);
}

void Exporter::ExportObj() {
  if (explorer)
    explorer->GetSavePath([this](const std::optional<std::string>& path) { ExportObjCB(path); }, ".obj");
}

void Exporter::ExportObjCB(const std::optional<std::string>& path) {
  if (!path) return;
  MeshBuilder* builder = scene().FindObjectOfType<MeshBuilder>(true);
  if (!builder) return;
  Messages& messages = engine().services().messages;
  const std::string name = ExportPath::NamePart(*path) + ".obj";
  LogCollector problems;
  const bool written = ObjExport::Save(*builder, *path);
  problems.Post(messages, !written, "Cannot export " + name);
  if (written) messages.Success("Exported " + name + " with its material and texture");
}

}  // namespace vw
