/*
 * Turns a left press into one voxel request: OnPointerDown drops the z coordinate and hands the
 * screen point to Request, which casts the ray and calls the builder.
 */
#include "scenes/ProvisionalAdd.h"

#include "engine/Camera.h"
#include "engine/Physics.h"
#include "engine/Scene.h"
#include "world/MeshBuilder.h"

namespace vw {

void ProvisionalAdd::OnPointerDown(PointerEventData& data) {
  // Right and middle buttons belong to camera navigation.
  if (!enabled() || data.button != PointerButton::Left) return;
  Request(Vector3(data.position.x, data.position.y, 0));
}

bool ProvisionalAdd::Request(Vector3 inp) {
  Camera* camera = scene().mainCamera();
  if (!builder || !camera) return false;
  RaycastHit hit;
  if (!scene().physics().Raycast(camera->ScreenPointToRay(Vector2(inp.x, inp.y)), hit, 100)) return false;
  // Half the normal moves the point off the struck face before rounding.
  builder->AddVoxel(MeshBuilder::RoundToVoxelGrid(hit.point + hit.normal * 0.5f), color, true);
  return true;
}

}  // namespace vw
