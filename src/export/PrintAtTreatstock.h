// The print control: sends the previewed model to the print service and opens the order
// page it answers with (see PrintUpload for the request, the answer and every failure).
//
// The model sent is the mesh of the scene's PrintPreviewMesh holder, as text STL; with no
// preview built yet it is the empty model ("solid \nendsolid \n"). One upload at a time: a
// press while one is on its way does nothing (the print control is not interactable then),
// and Cancel abandons it. The upload is a routine of this component that polls its request
// once per frame and ends with the answer, the cancel, or this component's object.
#pragma once

#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Routine.h"

namespace vw {

class GameObject;
class PrintUpload;
class Selectable;

class PrintAtTreatstock : public Component {
 public:
  // Set in the scene, both optional: the print control, not interactable while sending, and
  // the cancel control, shown only while sending.
  Selectable* printControl = nullptr;
  GameObject* cancelControl = nullptr;

  // Bound to the print control.
  void Print();
  // Bound to the cancel control.
  void Cancel();
  bool sending() const;

 protected:
  // Keeps the controls in step with the upload.
  void Update() override;

 private:
  // Polls the upload just started, once a frame, to its end. It shares the upload with this
  // component and touches nothing else of it after its first wait.
  Routine Send();

  std::shared_ptr<PrintUpload> upload_;
};

}  // namespace vw
