// The platform's file-picker dialog, as the editor asks for it. The front-end installs an
// implementation in Services (an in-app picker with folder navigation); tests install a
// scripted one. The picker answers later, on the main thread, through exactly one of the
// two callbacks.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vw {

struct FilePickerRequest {
  enum class Mode { Save, Load };
  Mode mode = Mode::Load;
  std::string title;                    // "Save", "Load"
  std::string confirmText;              // "Save", "Select"
  bool folders = false;                 // choose folders rather than files
  bool multiple = false;                // allow several selections
  std::string initialFolder;            // empty: where the picker starts by itself
  std::vector<std::string> extensions;  // empty: any file
  // One path per selection.
  std::function<void(const std::vector<std::string>&)> onSuccess;
  std::function<void()> onCancel;
};

class FilePicker {
 public:
  virtual ~FilePicker() = default;
  // Opens the dialog; returns at once. A request made while another is open replaces it.
  virtual void Show(FilePickerRequest request) = 0;
};

}  // namespace vw
