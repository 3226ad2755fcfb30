/*
 * Gathers the scene objects of the builder's chunks for the inherited visibility pass, leaving out
 * chunks that have no mesh filter.
 */
#include "scenes/ChunkCleaner.h"

#include "engine/GameObject.h"
#include "engine/Rendering.h"
#include "world/Chunk.h"
#include "world/MeshBuilder.h"

namespace vw {

void ChunkCleaner::Targets(std::vector<GameObject*>& out) const {
  if (!builder) return;
  out.reserve(builder->chunks.size());
  for (const Chunk& chunk : builder->chunks)
    if (chunk.meshFilter) out.push_back(&chunk.meshFilter->gameObject());
}

}  // namespace vw
