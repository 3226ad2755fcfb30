/*
 * Finds the box of the voxels and hands it with a viewing direction to the orbit camera; Frame,
 * Home and the memory's reset all go through FrameAlong.
 */
#include "scenes/ModelFraming.h"

#include "camera/OrbitCamera.h"
#include "undo/Memory.h"
#include "world/MeshBuilder.h"

namespace vw {

std::optional<Bounds> ModelFraming::ModelBounds(const MeshBuilder& builder) {
  bool any = false;
  Vector3 lo, hi;
  for (const Chunk& chunk : builder.chunks)
    for (const Voxel& v : chunk.voxels) {
      lo = any ? Vector3::Min(lo, v.position) : v.position;
      hi = any ? Vector3::Max(hi, v.position) : v.position;
      any = true;
    }
  if (!any) return std::nullopt;
  // Positions are cube centres, so half a unit is added on each side: a single voxel at (2, 0, 0)
  // gives a box from (1.5, -0.5, -0.5) to (2.5, 0.5, 0.5).
  return Bounds::FromMinMax(lo - Vector3::One() * 0.5f, hi + Vector3::One() * 0.5f);
}

void ModelFraming::Start() {
  if (!memory) return;
  ModelFraming* self = this;
  memory->onReset.AddListener([self] { self->Home(); });
}

void ModelFraming::FrameAlong(Vector3 direction) {
  if (!orbit || !builder) return;
  if (std::optional<Bounds> box = ModelBounds(*builder))
    orbit->Frame(*box, direction);
  else
    orbit->LookFrom(kStartPosition, kStartTarget);
}

void ModelFraming::Frame() {
  if (orbit) FrameAlong(orbit->goalRotation() * Vector3::Forward());
}

void ModelFraming::Home() { FrameAlong(kStartTarget - kStartPosition); }

}  // namespace vw
