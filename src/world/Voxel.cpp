/*
 * Recomputes a voxel's neighbour flags through its chunk and finds the face neighbours a flood
 * search can step to. Adding and removing a voxel both end in a refresh of the voxels around its
 * cell, run inside a builder batch.
 */
#include "world/Voxel.h"

#include "world/Chunk.h"
#include "world/MeshBuilder.h"
#include "world/PositionSet.h"

namespace vw {

NativeVoxel Voxel::nativeCopy() const {
  NativeVoxel copy(position, color);
  copy.UpdateDirections(directions);
  return copy;
}

void Voxel::CalculateDirectionsMaster() {
  // Opened before the first flag changes, so the mesh rebuilds this sets off wait for the batch to
  // end.
  MeshBuilder::Batch batch(*chunk->builder);
  chunk->SetFlags(*this, chunk->ComputeDirections(position));
  chunk->RefreshNeighbours(position);
}

void Voxel::CalculateDirectionsMaster(Vector3 position, Chunk& chunk) {
  MeshBuilder::Batch batch(*chunk.builder);
  chunk.RefreshNeighbours(position);
}

void Voxel::CalculateDirectionsSub(bool fromNeighbour) {
  chunk->SetFlags(*this, chunk->ComputeDirections(position));
  if (fromNeighbour) chunk->RecalculateMesh();
}

bool Voxel::SameColor(Color a, Color b) {
  const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
  // One channel apart by 1/255 already gives about 1.5e-5, far over the limit, so only rounding
  // noise passes as equal.
  return dr * dr + dg * dg + db * db + da * da < 9.99999944e-11f;
}

Voxel::Slots Voxel::Neighbours(const PositionSet& exclude) const {
  Slots slots{};
  for (int i = 0; i < kUpFront; ++i) {
    if (directions[i]) continue;
    const Vector3 q = position + DirectionOffset(i);
    if (exclude.Contains(q)) continue;
    slots[i] = chunk->GetVoxel(q);
  }
  return slots;
}

Voxel::Slots Voxel::Neighbours(const PositionSet& exclude, Color required) const {
  Slots slots = Neighbours(exclude);
  for (Voxel*& v : slots)
    if (v && !SameColor(v->color, required)) v = nullptr;
  return slots;
}

}  // namespace vw
