// The desktop's file picker: a dialog of engine widgets over the active scene, so that it
// takes the same presses, keys and typing as the rest of the interface (and runs headless in
// tests like any scene element).
//
// It lists the folders (first) and files of one folder, eight rows a page, dot files left out;
// "Up", "Data folder" and "Home" move between folders, a folder's row opens it, a file's row
// puts its name into the name field. The confirm button (or Return in the name field) answers
// with the folder joined with the field's text, or with the text itself when it is an absolute
// path: in load mode only an existing file is accepted, in both modes a name of an existing
// folder opens that folder instead. Cancel, or the back key (Escape), answers with nothing. The dialog starts
// in the persistent data folder, and in the folder of the last answer after that.
//
// The dialog's objects belong to the scene that was active when it was opened; when that
// scene goes, the next request builds them anew in the scene then active.
#pragma once

#include <string>
#include <vector>

#include "engine/FilePicker.h"

namespace vw {

class Button;
class Engine;
class GameObject;
class InputField;
class Text;

class WidgetFilePicker : public FilePicker {
 public:
  static constexpr int kRows = 8;
  static constexpr const char* kDialog = "File Picker";

  explicit WidgetFilePicker(Engine& engine) : engine_(engine) {}
  ~WidgetFilePicker() override;

  void Show(FilePickerRequest request) override;

  bool open() const;
  const std::string& folder() const { return folder_; }
  // Lists `folder` (made absolute) from its first entry; false, with the reason shown, when it
  // cannot be listed (the folder shown stays).
  bool OpenFolder(const std::string& folder);
  void Confirm();
  void Cancel();

  // Called by the dialog's root when its scene destroys it.
  void Lost();

 private:
  struct Entry {
    std::string name;
    bool folder = false;
  };
  void Build();
  void Fill();
  void Choose(size_t row);
  void Close();

  Engine& engine_;
  FilePickerRequest request_;
  std::string folder_;
  std::vector<Entry> entries_;
  size_t first_ = 0;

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
