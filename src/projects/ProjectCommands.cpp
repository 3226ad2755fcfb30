/*
 * Moves a voxel model and its palette between the scene's world and project files. Saving runs
 * Snapshot, then the codec, then an atomic write; opening runs ReadProject into a local record,
 * then Replace, then the palette. Replace and Restore both go through Rebuild, which empties and
 * refills the world in one batch. The document is told last, through Became, once the world,
 * palette and undo history are in their new state. Scene parts are looked up at the time of use,
 * and a missing one is skipped.
 */
#include "projects/ProjectCommands.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "colour/Palette.h"
#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "nrbf/NrbfFormat.h"
#include "projects/ProjectCodec.h"
#include "projects/ProjectDocument.h"
#include "projects/ProjectPath.h"
#include "projects/RecentProjects.h"
#include "shell/UIPrompt.h"
#include "shell/WindowSelection.h"
#include "undo/Memory.h"
#include "world/MeshBuilder.h"

namespace vw {

namespace {

// Rounds up, so a size just past a limit reads as larger than it: 2^30 bytes give "1024 MB", one
// byte more gives "1025 MB".
std::string Megabytes(uint64_t bytes) { return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MB"; }

}  // namespace

// Month and day are padded to two digits: 2031, 4, 9 becomes "04-09-2031".
std::string ProjectCommands::FormatDate(int year, int month, int day) {
  char text[48];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", month, day, year);
  return text;
}

std::string ProjectCommands::Today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0, hence the two offsets.
  return FormatDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// Keeps what it finds; while nothing is found the pointer stays null and the next call searches
// again. Callers must handle null.
MeshBuilder* ProjectCommands::Builder() {
  if (!builder) builder = scene().FindObjectOfType<MeshBuilder>(true);
  return builder;
}

// Guard calls back when the work may go, so true is passed on as the consent. With neither a
// document nor a prompt nothing happens.
void ProjectCommands::NewProject() {
  if (document) {
    document->Guard([this] { NewProjectCB(true); });
    return;
  }
  if (UIPrompt* prompt = scene().FindObjectOfType<UIPrompt>(true)) {
    prompt->Show("Warning!", kNewMessage, [this](bool confirm) { NewProjectCB(confirm); });
  }
}

void ProjectCommands::NewProjectCB(bool confirm) {
  if (!confirm) return;
  Replace(ProjectFile{});
  ResetPalette();
  // The empty path makes the document untitled. It has to follow Replace, which resets the history
  // that Became then marks as saved.
  if (document) document->Became("");
}

// Alpha is not carried over, as a file's voxel has just r, g and b. Without a world the result
// holds the palette alone.
ProjectFile ProjectCommands::Snapshot() {
  ProjectFile project;
  if (MeshBuilder* world = Builder()) {
    project.chunks.reserve(world->chunks.size());
    for (const Chunk& chunk : world->chunks) {
      ProjectFile::Chunk& record = project.chunks.emplace_back();
      record.x = chunk.position.x;
      record.y = chunk.position.y;
      record.z = chunk.position.z;
      for (const NativeVoxel& v : chunk.GetNativeVoxels()) {
        record.voxels.push_back({v.position.x, v.position.y, v.position.z, v.color.r, v.color.g, v.color.b});
      }
    }
  }
  project.palette = GetPalette();
  return project;
}

// Takes the world's voxels as they are, without the chunk grouping and the conversion to file
// records that Snapshot does.
ModelCopy ProjectCommands::Copy() {
  ModelCopy copy;
  if (MeshBuilder* world = Builder()) copy.voxels = world->GetNativeVoxels();
  copy.palette = GetPalette();
  return copy;
}

void ProjectCommands::Restore(const ModelCopy& copy) {
  MeshBuilder* world = Builder();
  // Leaves before the palette is touched, so model and palette change together or not at all.
  if (!world) return;
  Rebuild([&](MeshBuilder::Bulk& bulk) {
    for (const NativeVoxel& v : copy.voxels) bulk.Add(v.position, v.color);
  });
  SetPalette(copy.palette);
}

bool ProjectCommands::SaveProject(const std::string& path) {
  const std::string file = ProjectPath::Of(path);
  const std::string name = ProjectPath::FileName(path);
  Messages& messages = engine().services().messages;
  const ProjectFile project = Snapshot();
  const std::vector<uint8_t> bytes = ProjectCodec::Write(project, nrbf::kDefaultLibraryName);
  // Checked on the encoded bytes before anything is written, so a refused save leaves the target
  // alone. A size equal to the limit passes.
  if (bytes.size() > maxProjectBytes) {
    messages.Failure("Cannot save " + name + ": its file would take " + Megabytes(bytes.size()) +
                     ", more than the " + Megabytes(maxProjectBytes) +
                     " a project can have to be opened again");
    return false;
  }
  std::string error;
  if (!FileSystem::WriteFileAtomic(file, bytes, &error)) {
    messages.Failure("Cannot save " + name + ": " + error);
    return false;
  }
  messages.Success("Saved " + name);
  SetWindow(0);
  // Reached after a successful write, since Became clears the unsaved state and discards the
  // recovery data.
  if (document) document->Became(file);
  if (RecentProjects* recents = scene().FindObjectOfType<RecentProjects>(true))
    recents->AddRecent(ProjectInfo(name, file, today(), int32_t(project.VoxelCount())));
  return true;
}

void ProjectCommands::LoadProject(const std::string& path) {
  // Held in a member because the confirmation brings back just a bool. A second call before the
  // answer replaces the path that will be opened.
  loadProjectPath = path;
  if (document) {
    document->Guard([this] { LoadProjectCB(true); });
    return;
  }
  if (UIPrompt* prompt = scene().FindObjectOfType<UIPrompt>(true)) {
    prompt->Show("Warning!", kOpenMessage, [this](bool confirm) { LoadProjectCB(confirm); });
  }
}

void ProjectCommands::LoadProjectCB(bool confirm) {
  if (!confirm) return;
  // Tested here to post a message, because OpenProject returns false silently for a missing file.
  if (!FileSystem::Exists(ProjectPath::Of(loadProjectPath))) {
    engine().services().messages.Failure("Cannot open " + ProjectPath::FileName(loadProjectPath) +
                                         ": there is no such file");
    return;
  }
  if (OpenProject(loadProjectPath)) SetWindow(0);
}

bool ProjectCommands::ReadProject(const std::string& file, ProjectFile& out, std::string& error,
                                  uint64_t maxBytes) {
  std::vector<uint8_t> bytes;
  // `error` is filled by whichever step fails, the file read or the decoding; maxBytes bounds the
  // read before any decoding starts.
  if (!FileSystem::ReadFile(file, bytes, &error, maxBytes)) return false;
  return ProjectCodec::Read(bytes, out, error);
}

bool ProjectCommands::OpenProject(const std::string& path) {
  const std::string file = ProjectPath::Of(path);
  if (!FileSystem::Exists(file)) return false;
  const std::string name = ProjectPath::FileName(path);
  Messages& messages = engine().services().messages;
  ProjectFile project;
  std::string error;
  // Decodes into a local record, so a failure returns with world, palette and document unchanged.
  if (!ReadProject(file, project, error, maxProjectBytes)) {
    messages.Failure("Cannot open " + name + ": " + error);
    return false;
  }
  Replace(project);
  SetPalette(project.palette);
  // A warning that voxels were left out says it was opened too.
  if (!ReportDropped(file, project)) messages.Success("Opened " + name);
  // After Replace, so that the reset history is the one marked as saved.
  if (document) document->Became(file);
  return true;
}

// Must run right after Replace: the world then holds this project's voxels alone, and its count
// can be compared with the file's.
bool ProjectCommands::ReportDropped(const std::string& file, const ProjectFile& project) {
  MeshBuilder* world = Builder();
  if (!world) return false;
  size_t offGrid = 0;
  for (const ProjectFile::Chunk& chunk : project.chunks)
    for (const ProjectFile::Voxel& v : chunk.voxels)
      if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) ++offGrid;
  const size_t kept = static_cast<size_t>(world->VoxelCount());
  const size_t records = project.VoxelCount();
  if (kept >= records) return false;
  engine().services().messages.Warning(DroppedWarning(file, records, kept, offGrid));
  return true;
}

std::string ProjectCommands::DroppedWarning(const std::string& file, size_t records, size_t kept,
                                            size_t offGrid) {
  // The sizes are unsigned, so kept + offGrid must not exceed records. With 10 records, 7 kept and
  // 1 off the grid, 3 are missing and 2 of them are repeats.
  const size_t repeats = records - kept - offGrid;
  std::string text = "Opened ";
  text.append(ProjectPath::LastPart(file));
  text.append(" without ").append(std::to_string(records - kept)).append(" of its voxels:");
  if (offGrid > 0)
    text.append(" ").append(std::to_string(offGrid)).append(" at positions that are not numbers");
  // The comma is needed when both reasons appear; either one can stand alone.
  if (offGrid > 0 && repeats > 0) text.append(",");
  if (repeats > 0)
    text.append(" ").append(std::to_string(repeats)).append(" repeating another voxel's position");
  return text;
}

void ProjectCommands::LoadPalette(const std::string& path) {
  const std::string file = ProjectPath::Of(path);
  const std::string name = ProjectPath::FileName(path);
  Messages& messages = engine().services().messages;
  if (!FileSystem::Exists(file)) {
    messages.Failure("Cannot take the palette of " + name + ": there is no such file");
    return;
  }
  ProjectFile project;
  std::string error;
  if (!ReadProject(file, project, error, maxProjectBytes)) {
    messages.Failure("Cannot take the palette of " + name + ": " + error);
    return;
  }
  // Just the palette is taken from the decoded project; model, undo history and document stay as
  // they are.
  SetPalette(project.palette);
  messages.Success("Took the palette of " + name);
}

template <class Add>
void ProjectCommands::Rebuild(Add add) {
  // Not checked for null: Restore and Replace make sure of a world before they call.
  MeshBuilder* world = Builder();
  MeshBuilder::Batch batch(*world);
  // The pointers are gathered first because RemoveChunk changes the container that the loop would
  // be walking.
  std::vector<Chunk*> old;
  old.reserve(world->chunks.size());
  for (Chunk& chunk : world->chunks) old.push_back(&chunk);
  for (Chunk* chunk : old) world->RemoveChunk(*chunk);
  {
    // The inner scope ends the bulk addition before Recalculate runs, while the batch stays open
    // until the function returns.
    MeshBuilder::Bulk bulk(*world);
    add(bulk);
  }
  world->Recalculate();  // recorded: each chunk is rebuilt once when the batch ends
}

// The chunk positions in the file are not used: voxels go in by their own positions, with alpha
// set to 1.
void ProjectCommands::Replace(const ProjectFile& project) {
  MeshBuilder* world = Builder();
  if (!world) return;
  Rebuild([&](MeshBuilder::Bulk& bulk) {
    for (const ProjectFile::Chunk& chunk : project.chunks)
      for (const ProjectFile::Voxel& v : chunk.voxels)
        bulk.Add(Vector3(v.x, v.y, v.z), Color(v.r, v.g, v.b, 1.0f));
  });
  // Rebuild has returned and its batch is closed by now, so the reset also covers what the rebuild
  // did.
  ResetUndo();
}

ProjectFile::Palette ProjectCommands::GetPalette() {
  if (getPalette) return getPalette();
  ProjectFile::Palette out;
  if (Palette* palette = scene().FindObjectOfType<Palette>(true)) {
    // GetData's result is held in a local, so its channels can be moved out. With no Palette in
    // the scene the returned palette is empty.
    PaletteData data = palette->GetData();
    out.r = std::move(data.r);
    out.g = std::move(data.g);
    out.b = std::move(data.b);
  }
  return out;
}

void ProjectCommands::SetPalette(const ProjectFile::Palette& palette) {
  if (setPalette) return setPalette(palette);
  if (Palette* p = scene().FindObjectOfType<Palette>(true))
    p->SetData(PaletteData{palette.r, palette.g, palette.b});
}

void ProjectCommands::ResetPalette() {
  if (resetPalette) return resetPalette();
  if (Palette* p = scene().FindObjectOfType<Palette>(true)) p->ResetData();
}

void ProjectCommands::ResetUndo() {
  if (resetUndo) return resetUndo();
  if (Memory* history = scene().FindObjectOfType<Memory>(true)) history->Reset();
}

void ProjectCommands::SetWindow(int id) {
  if (setWindow) return setWindow(id);
  // The window bar only when it is shown, as the scene has it.
  if (WindowSelection* bar = scene().FindObjectOfType<WindowSelection>()) bar->SetWindow(id);
}

}  // namespace vw
