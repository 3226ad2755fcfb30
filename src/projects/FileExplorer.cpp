/*
 * Passes a path request to the platform's file picker and routes the one answer back to whoever
 * asked. Open stores the callback and gives the picker two handlers; whichever runs takes the
 * callback out through Answer, so a request is answered at most once.
 */
#include "projects/FileExplorer.h"

#include "engine/Engine.h"
#include "engine/FilePicker.h"
#include "engine/Log.h"
#include "engine/Services.h"

namespace vw {

namespace {

// The slot is emptied before the call, so the callback may itself start a new request without
// having it wiped afterwards, and a second answer finds nothing to call.
void Answer(FileExplorer::Callback& pending, const std::optional<std::string>& path) {
  FileExplorer::Callback answer = std::move(pending);
  pending = nullptr;
  if (answer) answer(path);
}

// A confirmation without a selection is no answer either.
std::optional<std::string> FirstOf(const std::vector<std::string>& paths) {
  return paths.empty() ? std::nullopt : std::optional<std::string>(paths[0]);
}

}  // namespace

void FileExplorer::Open(bool save, Callback callback, const std::string& extension) {
  *callback_ = std::move(callback);
  FilePickerRequest request;
  request.mode = save ? FilePickerRequest::Mode::Save : FilePickerRequest::Mode::Load;
  if (!extension.empty()) request.extensions = {extension};
  request.title = save ? "Save" : "Load";
  request.confirmText = save ? "Save" : "Select";
  std::weak_ptr<Callback> slot = callback_;
  request.onSuccess = [slot](const std::vector<std::string>& paths) {
    if (auto pending = slot.lock()) Answer(*pending, FirstOf(paths));
  };
  request.onCancel = [slot] {
    if (auto pending = slot.lock()) Answer(*pending, std::nullopt);
  };
  if (!engine().services().filePicker) {
    Log::Error("No file picker is available");
    // Answers the request with no path, so the caller is told and pending() does not stay true.
    OnCancel();
    return;
  }
  engine().services().filePicker->Show(std::move(request));
}

void FileExplorer::GetSavePath(Callback callback, const std::string& extension) {
  Open(true, std::move(callback), extension);
}

void FileExplorer::GetLoadPath(Callback callback, const std::string& extension) {
  Open(false, std::move(callback), extension);
}

void FileExplorer::OnSuccess(const std::vector<std::string>& paths) { Answer(*callback_, FirstOf(paths)); }

void FileExplorer::OnCancel() { Answer(*callback_, std::nullopt); }

}  // namespace vw
