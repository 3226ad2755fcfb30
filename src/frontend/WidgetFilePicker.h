// The desktop's file picker: a dialog of engine widgets over the active scene, so that it
// takes the same presses, keys and typing as the rest of the interface (and runs headless in
// tests like any scene element). What it lists and what a typed name means is FolderBrowser's.
//
// It shows eight rows a page: the folders and the files of the kinds the request asks for
// (every file when it names none). "Up", "Projects" and "Home" move between folders, "<" and
// ">" between pages, a folder's row opens it, a file's row puts its name into the name field.
// The confirm button (or Return in the name field) answers with the confirmed path; a
// refusal is shown in the dialog's status line. Cancel, or the back key (Escape), answers
// with nothing.
//
// The first request starts in the projects folder (the settings' folder, made when missing;
// the home folder, with the reason shown, when it cannot be); every later one where the last
// left off, the folder of its answer or the one it was cancelled in. A request's own
// initial folder comes first.
//
// The dialog's objects belong to the scene that was active when it was opened; when that
// scene goes, the next request builds them anew in the scene then active.
#pragma once

#include <string>
#include <vector>

#include "engine/FilePicker.h"
#include "frontend/FolderBrowser.h"

namespace vw {

class Button;
class Engine;
class GameObject;
class InputField;
class Text;
struct Settings;

class WidgetFilePicker : public FilePicker {
 public:
  static constexpr int kRows = 8;
  static constexpr const char* kDialog = "File Picker";

  // `settings` (the session's, which must outlive the picker) give the projects folder;
  // without them it is the default one.
  explicit WidgetFilePicker(Engine& engine, const Settings* settings = nullptr)
      : engine_(engine), settings_(settings), browser_(kRows) {}
  ~WidgetFilePicker() override;

  void Show(FilePickerRequest request) override;

  bool open() const;
  const std::string& folder() const { return browser_.folder(); }
  // Lists `folder`; false, with the reason shown, when it cannot be listed (the folder shown
  // stays).
  bool OpenFolder(const std::string& folder);
  // Lists the projects folder, making it first when it is missing.
  bool OpenProjects();
  std::string ProjectsFolder() const;
  void Confirm();
  void Cancel();

  // Called by the dialog's root when its scene destroys it.
  void Lost();

 private:
  void Build();
  void Fill();
  void Choose(size_t row);
  void Close();
  // Shows the folder newly opened, or why it could not be; returns `opened`.
  bool Opened(bool opened, const std::string& error);

  Engine& engine_;
  const Settings* settings_;
  FilePickerRequest request_;
  FolderBrowser browser_;

  GameObject* root_ = nullptr;
  Text* title_ = nullptr;
  Text* where_ = nullptr;
  Text* status_ = nullptr;
  Text* confirmText_ = nullptr;
  InputField* name_ = nullptr;
  std::vector<GameObject*> rows_;
  std::vector<Text*> rowTexts_;
};

}  // namespace vw
