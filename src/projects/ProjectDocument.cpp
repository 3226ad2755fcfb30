/*
 * Ties the open model to its file path, its unsaved state and the window title. Actions that would
 * drop the model pass through Guard, which may lead to Save, SaveAs and Write; the follow-up
 * action travels along as a callback and runs once the save has succeeded. Became and Recovered
 * set the state after a save, an opening or a recovery, and Update polls for close requests and
 * shortcuts.
 */
#include "projects/ProjectDocument.h"

#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/Input.h"
#include "engine/Services.h"
#include "projects/FileExplorer.h"
#include "projects/ProjectCommands.h"
#include "projects/ProjectPath.h"
#include "projects/Recovery.h"
#include "shell/ChoicePrompt.h"
#include "undo/Memory.h"

namespace vw {

namespace {

// The values are positions in Guard's button list, so both must keep the same order.
enum SaveAnswer { kSave, kDontSave, kCancel };

}  // namespace

// Without a history nothing counts as unsaved, and Guard then proceeds at once.
bool ProjectDocument::Unsaved() const { return history && history->Unsaved(); }

std::string ProjectDocument::Name() const {
  if (!path || path->empty()) return kUntitled;
  std::string name(ProjectPath::LastPart(*path));
  const std::string extension = ".project";
  // "castle.project" becomes "castle"; a file named just ".project" keeps its name, as cutting it
  // would leave nothing.
  if (name.size() > extension.size() && name.ends_with(extension))
    name.resize(name.size() - extension.size());
  return name;
}

std::string ProjectDocument::Title() const { return Name() + (Unsaved() ? "*" : "") + " \u2014 " + kAppName; }

void ProjectDocument::Guard(std::function<void()> proceed) {
  if (!Unsaved() || !prompt) {
    if (proceed) proceed();
    return;
  }
  const std::string name = Name();
  prompt->Show("Save changes to " + name + "?",
               "Your changes to " + name + " are lost if you don't save them.",
               {"Save", "Don't save", "Cancel"}, [this, proceed](int answer) {
                 // The action is handed to Save instead of being run here, so a failed or
                 // cancelled save drops it. Cancel matches neither test.
                 if (answer == kSave) Save(proceed);
                 if (answer == kDontSave && proceed) proceed();
               });
}

void ProjectDocument::Save(std::function<void()> then) {
  if (path && !path->empty())
    Write(*path, then);
  else
    SaveAs(std::move(then));
}

void ProjectDocument::SaveAs(std::function<void()> then) {
  if (!explorer) return;
  explorer->GetSavePath(
      [this, then](const std::optional<std::string>& chosen) {
        if (!chosen) return;
        const std::string file = ProjectPath::Of(*chosen);
        // Saving over the document's own file needs no question; another existing file does.
        const bool other = !path || file != *path;
        if (!other || !FileSystem::Exists(file) || !prompt) {
          Write(file, then);
          return;
        }
        const std::string name = ProjectPath::FileName(*chosen);
        prompt->Show("Replace " + name + "?",
                     "A project named " + name + " exists already; replacing it loses what it holds.",
                     {"Replace", "Cancel"}, [this, file, then](int answer) {
                       if (answer == 0) Write(file, then);
                     });
      },
      ".project");
}

void ProjectDocument::Write(const std::string& file, const std::function<void()>& then) {
  // SaveProject reports its own failures, so a false result just ends the chain.
  if (commands && commands->SaveProject(file) && then) then();
}

void ProjectDocument::Became(const std::string& file) {
  if (path) *path = file;
  if (history) history->MarkSaved();
  if (recovery) recovery->Discard();
}

void ProjectDocument::Recovered(const std::string& file) {
  if (path) *path = file;
  if (history) {
    history->Reset();
    // Set after the reset so that it holds for the new history: recovered work still counts as
    // unsaved.
    history->MarkUnsaved();
  }
}

void ProjectDocument::Close() {
  Guard([this] {
    // Runs inside the guarded action, so cancelling leaves both the recovery and the quit flag
    // untouched.
    if (recovery) recovery->Closing();
    engine().services().quit = true;
  });
}

void ProjectDocument::Update() {
  Services& services = engine().services();
  services.windowTitle = Title();
  if (services.closeRequested) {
    // Cleared first, so one request asks once and not again at each update.
    services.closeRequested = false;
    Close();
  }
  const Input& in = engine().input();
  // Holds the shortcuts back while a question or a file choice is pending, so a second save cannot
  // start over it.
  const bool busy = (prompt && prompt->open()) || (explorer && explorer->pending());
  if (!busy && in.Control() && in.ShortcutDown(KeyCode::S)) {
    if (in.Shift())
      SaveAs();
    else
      Save();
  }
}

}  // namespace vw
