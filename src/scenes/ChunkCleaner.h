// The visibility pass over the model's chunks. Chunk objects stand at the scene's root (the
// MeshBuilder creates them there), not under the cleaner's element, so this pass takes the
// scene objects of `builder`'s chunks, in the chunk set's order, in place of the children;
// what it does with each is the Cleaner's: the renderer follows the view frustum, the
// collider stays on. Without a builder it switches nothing.
#pragma once

#include "shell/Cleaner.h"

namespace vw {

class MeshBuilder;

class ChunkCleaner : public Cleaner {
 public:
  MeshBuilder* builder = nullptr;

 protected:
  void Targets(std::vector<GameObject*>& out) const override;
};

}  // namespace vw
