#include "tools/Bucket.h"

#include "engine/Scene.h"
#include "tools/Symmetry.h"
#include "tools/TouchRay.h"
#include "undo/Memory.h"
#include "world/MeshBuilder.h"

namespace vw {

void Bucket::OnPointerDown(PointerEventData& data) {
  if (enabled() && IsToolPointer(data)) Request(Vector3(data.position.x, data.position.y, 0));
}

void Bucket::Request(Vector3 input) {
  RaycastHit hit;
  if (!builder || !color || !CastTouchRay(scene(), input, hit)) return;
  Memory::Edit edit(*builder, memory);
  const std::vector<Vector3> seeds = Symmetry::ImagesOf(symmetry, TouchedCell(hit));
  if (seeds.size() == 1) {
    builder->PaintVoxels(seeds[0], *color);
    return;
  }
  // Every region is found before any is painted, so each flood sees the colours of the touch.
  std::vector<Vector3> cells;
  for (Vector3 seed : seeds) {
    std::vector<Vector3> region = builder->FloodRegion(seed, false);
    cells.insert(cells.end(), region.begin(), region.end());
  }
  builder->PaintCells(cells, *color);
}

ToolTarget Bucket::Aim(Vector3 input) {
  return builder && color ? ToolTarget::OnVoxel(scene(), *builder, input, ToolTarget::Effect::kPaint)
                          : ToolTarget();
}

}  // namespace vw
