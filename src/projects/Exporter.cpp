#include "projects/Exporter.h"

#include "engine/Scene.h"
#include "projects/FileExplorer.h"
#include "projects/ProjectCommands.h"
#include "world/MeshBuilder.h"

namespace vw {

void Exporter::ExportProject() {
  if (explorer)
    explorer->GetSavePath([this](const std::optional<std::string>& path) { ExportProjectCB(path); });
}

void Exporter::ExportProjectCB(const std::optional<std::string>& path) {
  if (!path) return;
  if (ProjectCommands* commands = scene().FindObjectOfType<ProjectCommands>(true))
    commands->SaveProject(*path);
}

void Exporter::ExportSTL() {
  if (explorer) explorer->GetSavePath([this](const std::optional<std::string>& path) { ExportSTLCB(path); });
}

void Exporter::ExportSTLCB(const std::optional<std::string>& path) {
  if (!path) return;
  if (MeshBuilder* builder = scene().FindObjectOfType<MeshBuilder>(true)) builder->SaveSTL(*path);
}

void Exporter::ExportFBX() {
  if (explorer) explorer->GetSavePath([this](const std::optional<std::string>& path) { ExportFBXCB(path); });
}

void Exporter::ExportFBXCB(const std::optional<std::string>& path) {
  if (!path) return;
  if (MeshBuilder* builder = scene().FindObjectOfType<MeshBuilder>(true)) builder->SaveFBX(*path);
}

}  // namespace vw
