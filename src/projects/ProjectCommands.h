// The project lifecycle of the editing scene: new, save, open and palette import, over the
// voxel world of `builder`, as the scene's controls and dialogs call them. Every outcome a
// person causes goes to the message strip (Services::messages), which logs it too.
//
// Opening reads and checks the whole file before anything changes: an unreadable or foreign
// one (a unit-editor project, a damaged stream) is reported with its reason and leaves model
// and palette as they were. Voxels the world cannot hold (at positions that are not numbers,
// or repeating another's) are left out, with a warning that counts them. Opening and
// starting anew rebuild the world in one batch and reset the undo history to a single step
// that records nothing, so that Undo can never write an earlier model's chunks into the new
// one. Saving writes a temporary file beside the target and renames it into place: a failed
// save keeps the old file, says why, switches no window and adds no recent entry. A model
// whose file would pass kMaxProjectBytes, the most that opening reads, is refused at saving:
// what the editor writes it can open again.
//
// With a `document` (the window's editing scene), New and Open go through its Guard (asking
// only when unsaved work would be lost) and it hears of every save and open; without one (the
// command line, tests), they ask the plain confirmation of UIPrompt as before.
//
// The palette, the undo history and the window bar belong to other subsystems and are found
// where the scene has them: the scene's Palette and Memory (hidden or not) and the shown
// WindowSelection. A hook that is set stands in for its part (tests, the command line).
#pragma once

#include <functional>
#include <string>

#include "engine/Component.h"
#include "projects/ModelCopy.h"
#include "projects/ProjectFile.h"

namespace vw {

class MeshBuilder;
class ProjectDocument;

class ProjectCommands : public Component {
 public:
  static constexpr const char* kNewMessage =
      "Creating a new project will overwrite the current one. Including the color palette and all the "
      "unsaved "
      "progress!";
  static constexpr const char* kOpenMessage =
      "Opening an existing project will overwrite the current one. Including the color palette and all the "
      "unsaved progress!";

  // The largest project file that opening reads, and so the largest that saving writes: far
  // beyond any model that a device edits, small enough that a hostile file cannot exhaust
  // memory.
  static constexpr uint64_t kMaxProjectBytes = uint64_t{1} << 30;
  // The limit this instance holds to, on both sides (tests lower it).
  uint64_t maxProjectBytes = kMaxProjectBytes;

  // Set in the scene; searched for when empty.
  MeshBuilder* builder = nullptr;
  ProjectDocument* document = nullptr;
  // The path waiting for the open confirmation.
  std::string loadProjectPath;

  std::function<ProjectFile::Palette()> getPalette;
  std::function<void(const ProjectFile::Palette&)> setPalette;
  std::function<void()> resetPalette;
  std::function<void()> resetUndo;
  std::function<void(int)> setWindow;
  // Today's local date as "MM-dd-yyyy"; replaceable for tests.
  std::function<std::string()> today = [] { return Today(); };

  void NewProject();
  void NewProjectCB(bool confirm);
  // False when the file could not be written (the reason posted).
  bool SaveProject(const std::string& path);
  void LoadProject(const std::string& path);
  void LoadProjectCB(bool confirm);
  void LoadPalette(const std::string& path);

  // Without confirmation (the command line, and LoadProjectCB): false when the file is
  // missing (silently) or cannot be read as a project (the reason posted); nothing changes
  // then.
  bool OpenProject(const std::string& path);
  // The model and palette as a project file's records.
  ProjectFile Snapshot();
  // The model with its exact colours and the palette, and putting such a copy in place of
  // the model (the undo history is left to the caller).
  ModelCopy Copy();
  void Restore(const ModelCopy& copy);
  // Reads a project file; false with a message when it is missing or unreadable.
  static bool ReadProject(const std::string& file, ProjectFile& out, std::string& error,
                          uint64_t maxBytes = kMaxProjectBytes);

  // The warning that opening `file` left out `records - kept` of its voxels, `offGrid` of
  // them at positions that are not numbers and the rest repeating another's.
  static std::string DroppedWarning(const std::string& file, size_t records, size_t kept, size_t offGrid);

  static std::string Today();
  static std::string FormatDate(int year, int month, int day);

 private:
  MeshBuilder* Builder();
  void Replace(const ProjectFile& project);
  // Empties the world and adds what `add` adds through the bulk addition it is given, in
  // one batch.
  template <class Add>
  void Rebuild(Add add);
  // Warns of the voxels of `project` that the world did not take (positions that are not
  // numbers, repeated positions): opening goes on without them. False when none were left out.
  bool ReportDropped(const std::string& file, const ProjectFile& project);
  ProjectFile::Palette GetPalette();
  void SetPalette(const ProjectFile::Palette& palette);
  void ResetPalette();
  void ResetUndo();
  void SetWindow(int id);
};

}  // namespace vw
