// The thin wrapper over the platform's file picker: one request at a time, answered through
// one callback with the chosen path, or with nothing (std::nullopt) when the user cancels.
// A new request replaces the callback of one still open. The scene has one explorer, which
// its file commands share; the pending callback lives and dies with it, so an answer that
// comes after the scene is gone reaches nobody.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace vw {

class FileExplorer : public Component {
 public:
  using Callback = std::function<void(const std::optional<std::string>&)>;

  // Files of the kind `extension` names (".project", say; empty: any), one selection, no
  // initial folder; titled "Save" / "Save".
  void GetSavePath(Callback callback, const std::string& extension = {});
  // The same in load mode, titled "Load" / "Select".
  void GetLoadPath(Callback callback, const std::string& extension = {});

  // True while a request waits for its answer.
  bool pending() const { return static_cast<bool>(*callback_); }

  void OnSuccess(const std::vector<std::string>& paths);
  void OnCancel();

 private:
  void Open(bool save, Callback callback, const std::string& extension);
  // Shared with the open request, which holds it weakly.
  std::shared_ptr<Callback> callback_ = std::make_shared<Callback>();
};

}  // namespace vw
