// The thin wrapper over the platform's file picker: one request at a time, answered through
// one callback with the chosen path, or with nothing (std::nullopt) when the user cancels.
// A new request replaces the callback of one still open.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vw {

class Engine;

class FileExplorer {
 public:
  using Callback = std::function<void(const std::optional<std::string>&)>;

  static inline Callback callback;

  // Files, one selection, no initial folder, no filter; titled "Save" / "Save".
  static void GetSavePath(Engine& engine, Callback callback_);
  // The same in load mode, titled "Load" / "Select".
  static void GetLoadPath(Engine& engine, Callback callback_);

  static void OnSucces(const std::vector<std::string>& paths);
  static void OnCancel();

 private:
  static void Open(Engine& engine, bool save, Callback callback_);
};

}  // namespace vw
