// The editing scene's windows and their bar, built into the regions EditingScene lays out:
// the window bar (kWindowBar) with one tab per window, the windows themselves (kWindows) and
// the confirmation dialog (kDialogs).
//
// Window 0 ("Model") is no window at all: the view of the model, where saving and opening
// return to. The others: "File" (the buttons "New", "Save", "Save as", "Open", "Import
// palette", "Export STL", "Export OBJ", "Export glTF", "Export 3MF", "Import .vox" and
// "Export .vox", each bound to its own command, Save and Save as through the commands'
// ProjectDocument when the scene has one; files are chosen through the file picker of
// Services; the model exports run on `exportJob`, whose bar "Export Progress" shows over the
// view while a long one runs), "Recent" (the recent projects, refreshed whenever shown; a row
// opens its project after confirmation), "Print" (the turning print preview with the print
// check's summary and marks, the buttons "Join contacts" (one undo step) and "Export 3MF",
// the print upload button and, while an upload is on its way, its cancel button) and
// "Settings" (the sliders, autosave's among them, and the folder field of the session's
// Settings, with their value labels; saved to ".settings"). The File window's commands share
// one FileExplorer.
//
// Elements the tests find by name: the tabs kModelTab ... kSettingsTab, the File window's
// buttons by their labels, the rows "Recent Slot", the dialog's "Yes" and "No", "Print
// Picture", "Order Print" (holding "Order Button" and "Cancel Upload"), "Save Settings" and
// "Close Settings".
#pragma once

#include <functional>
#include <vector>

namespace vw {

class Button;
class ExportJob;
class FileExplorer;
class GameObject;
class MeshBuilder;
class PrintAtTreatstock;
class PrintPreview;
class PrintReadiness;
class ProjectCommands;
class RecentProjects;
class Scene;
class SetShow;
class SettingsManager;
class UIPrompt;
class VoxCommands;
class WindowSelection;
struct EditingLayout;
struct Settings;

struct FileWindows {
  static constexpr const char* kModelTab = "Model Tab";
  static constexpr const char* kFileTab = "File Tab";
  static constexpr const char* kRecentTab = "Recent Tab";
  static constexpr const char* kPrintTab = "Print Tab";
  static constexpr const char* kSettingsTab = "Settings Tab";
  static constexpr const char* kTutorialButton = "Show Tutorial";
  enum Window { kModel, kFile, kRecent, kPrint, kSettings };
  // The preview camera's picture, in pixels.
  static constexpr int kPictureSize = 512;

  WindowSelection* bar = nullptr;
  std::vector<GameObject*> windows;  // by Window; null for kModel
  ProjectCommands* commands = nullptr;
  VoxCommands* vox = nullptr;
  FileExplorer* explorer = nullptr;
  ExportJob* exportJob = nullptr;
  UIPrompt* prompt = nullptr;
  RecentProjects* recents = nullptr;
  PrintPreview* preview = nullptr;
  PrintAtTreatstock* print = nullptr;
  PrintReadiness* check = nullptr;
  SettingsManager* settings = nullptr;
  std::vector<SetShow*> settingLabels;
  std::vector<Button*> fileButtons;  // top down
  Button* showTutorial = nullptr;    // in the settings window; the scene binds it
  // Back to the model: the open window closes (Settings as its Close button does) and the
  // Model tab lights.
  std::function<void()> closeWindow;
};

// Call while the scene is being built, into the regions of `layout` (its window bar, windows
// and dialogs). `settings` is the session's: the settings window edits it, so it must outlive
// the scene.
FileWindows BuildFileWindows(Scene& scene, MeshBuilder& builder, Settings& settings,
                             const EditingLayout& layout);

}  // namespace vw
