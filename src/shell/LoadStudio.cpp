#include "shell/LoadStudio.h"

namespace vw {

void LoadStudio::Start() { StartRoutine(Load()); }

Routine LoadStudio::Load() {
  co_await WaitForSeconds{kDelay};
  operation_ = engine().LoadSceneAsync(kEditingScene);
  // Polled with plain frame waits: a routine destroyed while suspended on a WaitUntil
  // temporary (the scene ends under it when the load completes) crashes under GCC.
  while (!operation_->isDone) co_await NextFrame{};
}

}  // namespace vw
