/*
 * Polls the close request each frame and, while the kept history has unsaved edits, trades it for
 * a load of the editing scene.
 */
#include "scenes/KeptWorkGuard.h"

#include "engine/Engine.h"
#include "engine/Services.h"
#include "scenes/EditorSession.h"

namespace vw {

void KeptWorkGuard::Update() {
  Services& services = engine().services();
  if (!services.closeRequested || !session || !session->kept || !session->kept->history.Unsaved()) return;
  services.closeRequested = false;
  session->closeOnReturn = true;
  engine().LoadSceneAsync(editingScene);
}

}  // namespace vw
