/*
 * Turns a press of the print control into one PrintUpload, polled by a routine while Update
 * mirrors its state onto the two controls.
 */
#include "export/PrintAtTreatstock.h"

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"
#include "engine/Selectable.h"
#include "export/PrintPreviewMesh.h"
#include "export/PrintUpload.h"
#include "meshfiles/StlWriter.h"

namespace vw {

// False before the first press, while upload_ is still null, and again once the upload's state is
// no longer Sending.
bool PrintAtTreatstock::sending() const { return upload_ && upload_->state() == PrintUpload::State::Sending; }

void PrintAtTreatstock::Print() {
  if (sending()) return;
  Services& services = engine().services();
  PrintPreviewMesh* preview = scene().FindObjectOfType<PrintPreviewMesh>();
  if (!preview || !preview->holder) {
    services.messages.Failure("Print upload not sent: the scene has no print preview to take the model from");
    return;
  }
  static const Mesh kEmpty;
  const MeshPtr mesh = preview->holder->mesh;
  upload_ = std::make_shared<PrintUpload>(services);
  // When Start returns false no routine is begun; upload_ keeps that upload until the next press
  // replaces it.
  if (!upload_->Start(StlWriter::MakeText(mesh ? *mesh : kEmpty))) return;
  StartRoutine(Send());
  // Applies the new state to the controls at once instead of leaving it to the next Update.
  Update();
}

void PrintAtTreatstock::Cancel() {
  if (upload_) upload_->Cancel();
  Update();
}

Routine PrintAtTreatstock::Send() {
  // Only the upload is touched after the first wait: a routine of a destroyed object may be
  // discarded after the component itself is gone.
  const std::shared_ptr<PrintUpload> upload = upload_;
  while (!upload->Poll()) co_await NextFrame{};
}

void PrintAtTreatstock::Update() {
  const bool busy = sending();
  if (printControl) printControl->interactable = !busy;
  if (cancelControl && cancelControl->activeSelf() != busy) cancelControl->SetActive(busy);
}

}  // namespace vw
