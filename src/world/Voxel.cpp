#include "world/Voxel.h"

#include "world/Chunk.h"
#include "world/MeshBuilder.h"

namespace vw {

NativeVoxel Voxel::nativeCopy() const {
  NativeVoxel copy(position, color);
  copy.UpdateDirections(directions);
  return copy;
}

void Voxel::CalculateDirectionsMaster() {
  MeshBuilder::Batch batch(*chunk->builder);
  directions = chunk->ComputeDirections(position);
  chunk->RefreshNeighbours(position);
}

void Voxel::CalculateDirectionsMaster(Vector3 position, Chunk& chunk) {
  MeshBuilder::Batch batch(*chunk.builder);
  chunk.RefreshNeighbours(position);
}

void Voxel::CalculateDirectionsSub(bool fromNeighbour) {
  directions = chunk->ComputeDirections(position);
  if (fromNeighbour) chunk->RecalculateMesh();
}

}  // namespace vw
