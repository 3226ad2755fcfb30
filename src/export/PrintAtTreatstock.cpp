#include "export/PrintAtTreatstock.h"

#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"
#include "export/PrintPreviewMesh.h"
#include "export/PrintUpload.h"
#include "meshfiles/StlWriter.h"

namespace vw {

void PrintAtTreatstock::Print() { StartRoutine(GetFromAPI()); }

Routine PrintAtTreatstock::GetFromAPI() {
  PrintPreviewMesh* preview = scene().FindObjectOfType<PrintPreviewMesh>();
  if (!preview || !preview->holder) {
    Log::Error("Print upload not sent: the scene has no print preview to take the model from");
    co_return;
  }
  static const Mesh kEmpty;
  const MeshPtr mesh = preview->holder->mesh;
  PrintUpload upload(engine().services());
  if (!upload.Start(StlWriter::MakeText(mesh ? *mesh : kEmpty))) co_return;
  // Nothing of this component is touched after the first wait: a routine of a destroyed
  // object may be discarded after the component itself is gone.
  while (!upload.Poll()) co_await NextFrame{};
}

}  // namespace vw
