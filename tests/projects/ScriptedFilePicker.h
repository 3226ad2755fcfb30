// A file picker for tests: keeps the last request; the test answers it.
#pragma once

#include <optional>

#include "engine/FilePicker.h"

namespace vw::test {

class ScriptedFilePicker : public FilePicker {
 public:
  void Show(FilePickerRequest r) override {
    request = std::move(r);
    ++shown;
  }
  void Choose(const std::string& path) {
    auto done = std::move(request->onSuccess);
    request.reset();
    done({path});
  }
  void Cancel() {
    auto done = std::move(request->onCancel);
    request.reset();
    done();
  }

  std::optional<FilePickerRequest> request;
  int shown = 0;
};

}  // namespace vw::test
