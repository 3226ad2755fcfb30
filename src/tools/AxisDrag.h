// Dragging along a world axis: how many whole voxels a pointer's movement on the screen asks
// for, for the move handles and the face tool.
#pragma once

#include "engine/Math.h"

namespace vw {

class Camera;

// Pixels the axis must span on the screen per voxel before it is followed itself.
constexpr float kLeastAxisPixels = 6;

// The voxels along unit axis `axis` at world point `origin` that a pointer moved from screen
// point `press` to `now` asks for: the movement projected on the axis as the camera shows it
// there, one voxel per voxel's length on the screen, rounded to the nearest. Where the axis
// points (nearly) at the camera, the camera's up on the screen stands in for it.
int AxisSteps(const Camera& camera, Vector3 origin, Vector3 axis, Vector2 press, Vector2 now);

}  // namespace vw
