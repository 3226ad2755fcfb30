#include "projects/FileExplorer.h"

#include "engine/Engine.h"
#include "engine/FilePicker.h"
#include "engine/Log.h"
#include "engine/Services.h"

namespace vw {

void FileExplorer::Open(Engine& engine, bool save, Callback callback_) {
  callback = std::move(callback_);
  FilePickerRequest request;
  request.mode = save ? FilePickerRequest::Mode::Save : FilePickerRequest::Mode::Load;
  request.title = save ? "Save" : "Load";
  request.confirmText = save ? "Save" : "Select";
  request.onSuccess = [](const std::vector<std::string>& paths) { OnSucces(paths); };
  request.onCancel = [] { OnCancel(); };
  if (!engine.services().filePicker) {
    Log::Error("No file picker is available");
    OnCancel();
    return;
  }
  engine.services().filePicker->Show(std::move(request));
}

void FileExplorer::GetSavePath(Engine& engine, Callback callback_) {
  Open(engine, true, std::move(callback_));
}

void FileExplorer::GetLoadPath(Engine& engine, Callback callback_) {
  Open(engine, false, std::move(callback_));
}

void FileExplorer::OnSucces(const std::vector<std::string>& paths) {
  Callback answer = std::move(callback);
  callback = nullptr;
  // A confirmation without a selection is no answer either.
  if (answer) answer(paths.empty() ? std::nullopt : std::optional<std::string>(paths[0]));
}

void FileExplorer::OnCancel() {
  Callback answer = std::move(callback);
  callback = nullptr;
  if (answer) answer(std::nullopt);
}

}  // namespace vw
