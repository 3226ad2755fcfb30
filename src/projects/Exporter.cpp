#include "projects/Exporter.h"

#include "engine/Scene.h"
#include "export/ObjExport.h"
#include "export/StlExport.h"
#include "projects/FileExplorer.h"
#include "projects/ProjectCommands.h"
#include "world/MeshBuilder.h"

namespace vw {

void Exporter::SaveProject() {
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
  if (MeshBuilder* builder = scene().FindObjectOfType<MeshBuilder>(true)) ObjExport::Save(*builder, *path);
}

}  // namespace vw
