// A copy of the editing scene's model for an export to work on away from the world: every
// voxel as a flat record (cell, colour, face flags), chunk by chunk in chunk set order and
// each chunk's voxels in list order, which is the order the world's own export meshes follow.
//
// Taken on the main thread; afterwards it shares nothing with the world, so any one thread
// may read it while the editor goes on changing the model. Its meshes are built by a mesher
// of its own, so two snapshots mesh on two threads at once.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/Mesh.h"
#include "meshfiles/MeshParts.h"
#include "meshing/MeshVoxel.h"
#include "meshing/SurfaceMesher.h"

namespace vw {

class MeshBuilder;

class ModelSnapshot {
 public:
  ModelSnapshot() = default;
  static ModelSnapshot Of(const MeshBuilder& world);

  const std::vector<MeshVoxel>& voxels() const { return voxels_; }
  bool empty() const { return voxels_.empty(); }

  // The model's surface in one mesh: the faces, vertices and triangles of the world's export
  // meshes joined in chunk set order (SurfaceMesher), with the attributes of `mode`.
  // `distinctColors` receives the model's colours in order of first occurrence.
  std::shared_ptr<Mesh> Surface(SurfaceMesher::Mode mode, std::vector<Color>* distinctColors = nullptr) const;
  // The same surface in parts, each the mesh of up to `voxelsPerPart` voxels in snapshot
  // order; joined they are Surface(mode), the colour strip's UVs laid out for `palette` (the
  // model's distinct colours; only read in that mode). Each part is built when asked for, by a
  // mesher of its own, so parts may be built on several threads at once. The parts refer to
  // the snapshot and `palette`, which must outlive them.
  MeshParts SurfaceParts(SurfaceMesher::Mode mode, const std::vector<Color>& palette,
                         size_t voxelsPerPart) const;
  // For SurfaceParts(..., voxelsPerPart): which vertices of each part may meet a vertex of
  // another part (MeshParts::mayMeet): those of faces with a face of another part's voxel of
  // the same direction and colour beside them in their plane. Empty (any vertex may) when a
  // voxel lies off the whole-number grid or two share a cell. Refers to the snapshot, which
  // must outlive it.
  std::function<std::vector<bool>(size_t part)> PartMeetings(size_t voxelsPerPart) const;
  // The faces of Surface(): its triangles are twice as many.
  size_t FaceCount() const;

 private:
  std::vector<MeshVoxel> voxels_;
};

}  // namespace vw
