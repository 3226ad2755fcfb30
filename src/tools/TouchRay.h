// The ray of a touch on the 3D view, shared by every editing tool: from the scene's main
// camera through the touch's screen point, against every collider on a layer that takes ray
// hits, as far as the camera shows (to its far clip plane), so that whatever is in view can be
// edited however far the camera has backed off. The cell in front of the touched face is the
// hit point plus half the hit normal, the touched voxel the hit point minus it, each rounded
// to the voxel grid.
#pragma once

#include "engine/Math.h"
#include "engine/Physics.h"
#include "engine/PointerEventData.h"

namespace vw {

class Camera;
class Scene;

// The length of `ray` (from `camera`'s ScreenPointToRay) from its start to the far clip plane.
float TouchRayLength(const Camera& camera, const Ray& ray);

// False, leaving `hit` alone, without a main camera or when nothing is hit.
bool CastTouchRay(Scene& scene, Vector3 input, RaycastHit& hit);
Vector3 CellInFront(const RaycastHit& hit);
Vector3 TouchedCell(const RaycastHit& hit);
// Presses that reach the tools: fingers and the left mouse button (the right and middle
// buttons belong to camera navigation).
inline bool IsToolPointer(const PointerEventData& data) { return data.button == PointerButton::Left; }

}  // namespace vw
