#include "export/PrintAtTreatstock.h"

#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/LogCollector.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"
#include "engine/Services.h"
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
  Services& services = engine().services();
  Messages& messages = services.messages;
  PrintUpload upload(services);
  {
    LogCollector problems;
    const bool started = upload.Start(StlWriter::MakeText(mesh ? *mesh : kEmpty));
    problems.Post(messages, !started, "The print order was not sent");
    if (!started) co_return;
  }
  messages.Note("Sending the model to the print service\u2026");
  // Nothing of this component is touched after the first wait: a routine of a destroyed
  // object may be discarded after the component itself is gone. The reasons are gathered
  // within each frame's poll only, never across a wait.
  for (;;) {
    bool done = false;
    {
      LogCollector problems;
      done = upload.Poll();
      if (done)
        problems.Post(messages, upload.state() != PrintUpload::State::Opened, "The print order failed");
    }
    if (done) break;
    co_await NextFrame{};
  }
  if (upload.state() == PrintUpload::State::Opened)
    messages.Success("The print service's order page is open in the browser");
}

}  // namespace vw
