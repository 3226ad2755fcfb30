/*
 * Carries the model between scenes through the session: Keep fills session->kept, and Start
 * empties it again, restoring the model before its history.
 */
#include "scenes/ModelKeeper.h"

#include "camera/OrbitCamera.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Services.h"
#include "engine/Transform.h"
#include "projects/ProjectCommands.h"
#include "projects/Recovery.h"
#include "scenes/EditorSession.h"
#include "undo/Memory.h"

namespace vw {

void ModelKeeper::Keep() {
  if (!session || !history || !commands) return;
  if (recovery) recovery->WriteNow();
  EditorSession::KeptModel kept;
  kept.model = commands->Copy();
  kept.history = history->TakeState();
  // Comes before the camera's position, rotation and the pivot are read, so that all three belong
  // to the same finished pose.
  if (orbit) orbit->Settle();  // the pose a move under way was going to
  if (camera) {
    kept.cameraPosition = camera->transform().position();
    kept.cameraRotation = camera->transform().rotation();
  }
  if (orbit) kept.pivot = orbit->pivot;
  session->kept = std::move(kept);
}

void ModelKeeper::Start() {
  if (!session || !session->kept) return;
  EditorSession::KeptModel kept = std::move(*session->kept);
  // Moving from the optional's value leaves the optional engaged; without the reset, KeptWorkGuard
  // and a later Start would still see a kept model.
  session->kept.reset();
  if (commands) commands->Restore(kept.model);
  if (history) history->RestoreState(std::move(kept.history));
  if (orbit) orbit->pivot = kept.pivot;
  if (session->closeOnReturn) {
    session->closeOnReturn = false;
    // Asked again here, where the model is, within this frame.
    engine().services().closeRequested = true;
  }
}

}  // namespace vw
