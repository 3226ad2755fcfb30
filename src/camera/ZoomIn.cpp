/*
 * Makes one step per press, through the orbit if there is one and otherwise straight on the
 * camera, and stays latched until the pointer that pressed is lifted.
 */
#include "camera/ZoomIn.h"

#include "camera/OrbitCamera.h"
#include "engine/Camera.h"
#include "engine/Scene.h"

namespace vw {

void ZoomIn::Start() {
  if (Camera* c = scene().mainCamera()) camera_ = &c->transform();
}

void ZoomIn::OnPointerDown(PointerEventData& data) {
  if (pressed) return;
  pressed = true;
  pointer_ = data.pointerId;
  if (orbit)
    orbit->Dolly(zoomStep);
  else if (camera_)
    camera_->SetPosition(camera_->position() + camera_->forward() * zoomStep);
}

void ZoomIn::OnPointerUp(PointerEventData& data) {
  if (data.pointerId == pointer_) pressed = false;
}

}  // namespace vw
