// What a world tells the one who follows its changes (the undo history): that it has begun,
// and each chunk just before it changes. The calls come in the middle of the world's
// operations; a listener reads the world there but must not change it.
#pragma once

#include "engine/Math.h"

namespace vw {

class Chunk;
class MeshBuilder;

class WorldListener {
 public:
  virtual ~WorldListener() = default;

  // Once, when the world wakes in its scene (its chunk size settled), before any edit.
  virtual void WorldBegan(MeshBuilder& world) = 0;
  // Just before the voxels of `chunk` change, or, with `chunk` null, before a chunk is
  // created at `chunkPosition`. The same chunk may be reported more than once per operation.
  virtual void ChunkChanging(Vector3 chunkPosition, const Chunk* chunk) = 0;
};

}  // namespace vw
