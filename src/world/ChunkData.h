// One chunk as a plain record: its voxels in list order and its chunk position. The undo
// history keeps chunks in this form, and the project file is made of these records (stored
// by field name, in this order).
//
// `isEmpty` marks a record that stands for a chunk that is not there (the start-up step's
// record, and the records of chunks an edit created); records made from a chunk carry false.
// Restoring does not read it: a record without voxels empties its chunk either way.
#pragma once

#include <utility>
#include <vector>

#include "engine/Math.h"
#include "world/VoxelData.h"

namespace vw {

struct ChunkData {
  std::vector<VoxelData> voxels;
  float x = 0;
  float y = 0;
  float z = 0;
  bool isEmpty = false;

  ChunkData() = default;
  ChunkData(Vector3 position, std::vector<VoxelData> voxels, bool isEmpty)
      : voxels(std::move(voxels)), x(position.x), y(position.y), z(position.z), isEmpty(isEmpty) {}

  Vector3 position() const { return {x, y, z}; }
  bool operator==(const ChunkData&) const = default;
};

}  // namespace vw
