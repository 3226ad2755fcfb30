// Loads the editing scene in the background as soon as the start-up scene runs, and keeps
// the load's operation so that its done flag can be watched.
#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Engine.h"

namespace vw {

class StartupLoader : public Component {
 public:
  int sceneIndex = 1;
  std::shared_ptr<AsyncOperation> operation;

 protected:
  void Start() override;
};

}  // namespace vw
