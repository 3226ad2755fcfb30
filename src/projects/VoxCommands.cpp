/*
 * Carries .vox import and export from the file picker to VoxExchange's functions. An import passes
 * through three steps, picking, asking and reading, with importPath holding the choice between the
 * last two. An export goes straight from the picker to SaveVox, which can also be called with a
 * path directly.
 */
#include "projects/VoxCommands.h"

#include <vector>

#include "colour/Palette.h"
#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "export/ExportPath.h"
#include "projects/FileExplorer.h"
#include "projects/ProjectCommands.h"
#include "projects/ProjectDocument.h"
#include "projects/ProjectPath.h"
#include "projects/VoxExchange.h"
#include "shell/UIPrompt.h"
#include "shell/WindowSelection.h"
#include "undo/Memory.h"
#include "world/MeshBuilder.h"

namespace vw {

MeshBuilder* VoxCommands::Builder() {
  // Looked up on first need and then kept; while none is found, each call searches again.
  if (!builder) builder = scene().FindObjectOfType<MeshBuilder>(true);
  return builder;
}

void VoxCommands::ImportVox() {
  if (explorer)
    explorer->GetLoadPath([this](const std::optional<std::string>& path) { ImportVoxCB(path); }, ".vox");
}

void VoxCommands::ImportVoxCB(const std::optional<std::string>& path) {
  if (!path) return;
  // Kept in a member because the answer to the question may come after this call has returned.
  importPath = *path;
  if (document) {
    // Guard runs its action only when the import may go ahead, hence the fixed true. The plain
    // prompt below passes on the answer itself.
    document->Guard([this] { ImportVoxConfirmed(true); });
    return;
  }
  if (UIPrompt* prompt = scene().FindObjectOfType<UIPrompt>(true))
    prompt->Show("Warning!", ProjectCommands::kOpenMessage,
                 [this](bool confirm) { ImportVoxConfirmed(confirm); });
}

void VoxCommands::ImportVoxConfirmed(bool confirm) {
  MeshBuilder* world = Builder();
  if (!confirm || !world) return;
  Messages& messages = engine().services().messages;
  const std::string name(ProjectPath::LastPart(importPath));
  // Checked after the question, as the file may have gone while it was open.
  if (!FileSystem::Exists(importPath)) {
    messages.Failure("Cannot import " + name + ": there is no such file");
    return;
  }
  Palette* palette = scene().FindObjectOfType<Palette>(true);
  std::vector<Color> colours;
  // A failed import returns here, before the palette, the undo history and the document are
  // touched.
  if (!VoxImportFile(*world, importPath, palette ? palette->slots.size() : 0, colours, messages)) return;
  // An import that yields no colours keeps the present palette.
  if (palette && !colours.empty()) {
    PaletteData data;
    for (const Color& c : colours) {
      data.r.push_back(c.r);
      data.g.push_back(c.g);
      data.b.push_back(c.b);
    }
    palette->SetData(data);
  }
  // Comes after the model and palette are in place, so that undo does not lead back into the
  // replaced project.
  if (Memory* history = scene().FindObjectOfType<Memory>(true)) history->Reset();
  if (WindowSelection* bar = scene().FindObjectOfType<WindowSelection>()) bar->SetWindow(0);
  // A project of its own only once saved as one.
  if (document) document->Became("");
}

void VoxCommands::ExportVox() {
  if (explorer)
    explorer->GetSavePath([this](const std::optional<std::string>& path) { ExportVoxCB(path); }, ".vox");
}

void VoxCommands::ExportVoxCB(const std::optional<std::string>& path) {
  if (path) SaveVox(ExportPath::WithExtension(*path, ".vox"));
}

bool VoxCommands::SaveVox(const std::string& path) {
  MeshBuilder* world = Builder();
  if (!world) return false;
  std::vector<Color> slots;
  if (Palette* palette = scene().FindObjectOfType<Palette>(true)) {
    const PaletteData data = palette->GetData();
    // The palette data has no alpha, so each slot is exported opaque.
    for (size_t i = 0; i < data.r.size(); ++i) slots.emplace_back(data.r[i], data.g[i], data.b[i], 1.0f);
  }
  return VoxExportFile(*world, slots, path, engine().services().messages);
}

}  // namespace vw
