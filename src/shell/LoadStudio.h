// The start-up scene's hand-over: 3 seconds (scaled time) after the component starts it
// begins loading the editing scene (build index 1) in the background, then polls once per
// frame until the load is done, when the engine switches to that scene.
#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Engine.h"

namespace vw {

class LoadStudio : public Component {
 public:
  static constexpr int kEditingScene = 1;
  static constexpr float kDelay = 3;

  // The load in progress; null until the wait is over.
  const std::shared_ptr<AsyncOperation>& operation() const { return operation_; }

 protected:
  void Start() override;

 private:
  Routine Load();
  std::shared_ptr<AsyncOperation> operation_;
};

}  // namespace vw
