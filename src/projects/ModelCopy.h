// The editing scene's model and palette as plain data: every voxel with its exact colour
// (alpha included, which a project file drops), chunk by chunk in chunk set order and each
// chunk's voxels in list order, so that putting it back rebuilds the same chunks with the same
// lists. What the editor session keeps while another scene runs, and what a recovery file
// holds.
#pragma once

#include <vector>

#include "projects/ProjectFile.h"
#include "world/NativeVoxel.h"

namespace vw {

struct ModelCopy {
  std::vector<NativeVoxel> voxels;
  ProjectFile::Palette palette;
};

}  // namespace vw
