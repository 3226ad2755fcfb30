#include "tools/TouchRay.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "world/MeshBuilder.h"

namespace vw {

bool CastTouchRay(Scene& scene, Vector3 input, RaycastHit& hit) {
  Camera* camera = scene.mainCamera();
  if (!camera) return false;
  Ray ray = camera->ScreenPointToRay(Vector2(input.x, input.y));
  return scene.physics().Raycast(ray, hit, kTouchRayLength, kDefaultRaycastLayers);
}

Vector3 CellInFront(const RaycastHit& hit) {
  return MeshBuilder::RoundToVoxelGrid(hit.point + hit.normal * 0.5f);
}

Vector3 TouchedCell(const RaycastHit& hit) {
  return MeshBuilder::RoundToVoxelGrid(hit.point - hit.normal * 0.5f);
}

}  // namespace vw
