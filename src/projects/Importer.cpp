/*
 * Asks for a project file and hands the chosen path to the scene's project commands, either to
 * load the whole project or to take its palette. Both commands run in two halves, joined by a
 * callback from the explorer.
 */
#include "projects/Importer.h"

#include "engine/Scene.h"
#include "projects/FileExplorer.h"
#include "projects/ProjectCommands.h"

namespace vw {

void Importer::ImportProject() {
  if (explorer)
    explorer->GetLoadPath([this](const std::optional<std::string>& path) { ImportProjectCB(path); },
                          ".project");
}

void Importer::ImportProjectCB(const std::optional<std::string>& path) {
  if (!path) return;
  if (ProjectCommands* commands = scene().FindObjectOfType<ProjectCommands>(true))
    commands->LoadProject(*path);
}

void Importer::ImportPalette() {
  if (explorer)
    // A palette comes from a project's file.
    explorer->GetLoadPath([this](const std::optional<std::string>& path) { ImportPaletteCB(path); },
                          ".project");
}

// Runs when the picker answers; without ProjectCommands in the scene the path is dropped silently.
void Importer::ImportPaletteCB(const std::optional<std::string>& path) {
  if (!path) return;
  if (ProjectCommands* commands = scene().FindObjectOfType<ProjectCommands>(true))
    commands->LoadPalette(*path);
}

}  // namespace vw
