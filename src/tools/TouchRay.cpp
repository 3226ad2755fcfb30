#include "tools/TouchRay.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "world/MeshBuilder.h"

namespace vw {

float TouchRayLength(const Camera& camera, const Ray& ray) {
  // The ray starts nearClipPlane from the camera; depth along the view axis grows by the
  // cosine between the ray and that axis.
  const float cosine = Vector3::Dot(ray.direction, camera.transform().forward());
  if (!(cosine > 0)) return 0;
  return std::max(0.0f, camera.farClipPlane / cosine - camera.nearClipPlane);
}

bool CastTouchRay(Scene& scene, Vector3 input, RaycastHit& hit) {
  Camera* camera = scene.mainCamera();
  if (!camera) return false;
  Ray ray = camera->ScreenPointToRay(Vector2(input.x, input.y));
  return scene.physics().Raycast(ray, hit, TouchRayLength(*camera, ray), kDefaultRaycastLayers);
}

Vector3 CellInFront(const RaycastHit& hit) {
  return MeshBuilder::RoundToVoxelGrid(hit.point + hit.normal * 0.5f);
}

Vector3 TouchedCell(const RaycastHit& hit) {
  return MeshBuilder::RoundToVoxelGrid(hit.point - hit.normal * 0.5f);
}

}  // namespace vw
