// The project of the editing scene as a document: which file it is (none until it is first
// saved or opened), whether the model differs from that file, and the questions that keep
// unsaved work from being lost.
//
// Unsaved follows the undo history (Memory::Unsaved): undoing back to the saved state makes
// the model saved again. Guard runs an action that would replace or drop the model (New,
// Open, a recent project, Import .vox, closing the window) at once when nothing would be
// lost, and otherwise asks "Save changes to NAME?": Save saves and then goes on (a save that
// is cancelled or fails goes no further), Don't save goes on, Cancel does nothing.
//
// Save writes to the project's file without asking; without a file it is Save as, which asks
// for one through the file picker and, when the chosen file is another project that exists
// already, whether to replace it. Saves are the commands' (ProjectCommands::SaveProject): a
// temporary file renamed into place, with the outcome in the message strip.
//
// Each frame it keeps the window's title ("NAME — Voxelwright", with "*" after NAME while
// unsaved), answers the window's close request (Services::closeRequested) through Guard, and
// takes Ctrl+S (Save) and Ctrl+Shift+S (Save as).
#pragma once

#include <functional>
#include <string>

#include "engine/Component.h"

namespace vw {

class ChoicePrompt;
class FileExplorer;
class Memory;
class ProjectCommands;
class Recovery;

class ProjectDocument : public Component {
 public:
  static constexpr const char* kAppName = "Voxelwright";
  static constexpr const char* kUntitled = "Untitled";

  // Set in the scene. `path` is the project's file ("" while it has none), held where it
  // outlives the scene (the editor session).
  Memory* history = nullptr;
  ProjectCommands* commands = nullptr;
  FileExplorer* explorer = nullptr;
  ChoicePrompt* prompt = nullptr;
  Recovery* recovery = nullptr;  // none: no recovery file is kept
  std::string* path = nullptr;

  bool Unsaved() const;
  // The project file's name without ".project", or kUntitled.
  std::string Name() const;
  std::string Title() const;

  void Guard(std::function<void()> proceed);
  // `then` runs once the model has been written.
  void Save(std::function<void()> then = {});
  void SaveAs(std::function<void()> then = {});

  // Told by the commands: the model is now the one in `file` (saved or opened; "" for a new
  // project, or one taken from another format).
  void Became(const std::string& file);
  // Told by the recovery: the model is work on `file` ("" for none) that no file holds.
  void Recovered(const std::string& file);

 protected:
  void Update() override;

 private:
  void Write(const std::string& file, const std::function<void()>& then);
  void Close();
};

}  // namespace vw
