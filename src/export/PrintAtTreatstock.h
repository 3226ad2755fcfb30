// The print control: sends the previewed model to the print service and opens the order
// page it answers with (see PrintUpload for the request, the answer and every failure).
//
// The model sent is the mesh of the scene's PrintPreviewMesh holder, as text STL; with no
// preview built yet it is the empty model ("solid \nendsolid \n"). Each press starts an
// independent upload, a routine of this component that polls its request once per frame and
// ends with the answer (or with this component's object). The message strip says that the
// model is on its way and how it ended, a failure with its reason.
#pragma once

#include "engine/Component.h"
#include "engine/Routine.h"

namespace vw {

class PrintAtTreatstock : public Component {
 public:
  // Bound to the print control.
  void Print();
  // One upload, from building the text to handling the answer.
  Routine GetFromAPI();
};

}  // namespace vw
