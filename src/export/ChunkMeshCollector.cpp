/*
 * A request sizes the slots through Start, then the chunks call back into Add, which fills them by
 * the running count received_, and Join reads them afterwards. The callbacks capture `this`, so
 * the collector must stay in place until they have run.
 */
#include "export/ChunkMeshCollector.h"

#include <utility>

#include "engine/Log.h"
#include "world/Chunk.h"
#include "world/MeshBuilder.h"

namespace vw {

ChunkMeshCollector::ChunkMeshCollector(std::string what) : what_(std::move(what)) {}

void ChunkMeshCollector::Start(size_t slots) {
  slots_.assign(slots, nullptr);
  // Counting on from an earlier request would never reach the new length.
  received_ = 0;
  colors_.clear();
}

void ChunkMeshCollector::RequestEachChunk(MeshBuilder& world) {
  Start(world.chunks.size());
  for (Chunk& chunk : world.chunks)
    chunk.RecalculatePerfectMesh(
        [this](std::shared_ptr<Mesh> mesh, std::vector<Color> colors) {
          Add(std::move(mesh), std::move(colors));
        },
        false);
}

void ChunkMeshCollector::RequestWholeModel(MeshBuilder& world) {
  // With no chunks there are zero slots, so complete() holds at once.
  Start(world.chunks.empty() ? 0 : 1);
  if (world.chunks.empty()) return;
  // The first chunk only starts the work: the whole-model form covers every chunk.
  world.chunks.begin()->RecalculatePerfectMesh(
      [this](std::shared_ptr<Mesh> mesh, std::vector<Color> colors) {
        Add(std::move(mesh), std::move(colors));
      },
      true);
}

void ChunkMeshCollector::Add(std::shared_ptr<Mesh> mesh, std::vector<Color> colors) {
  // With two slots, meshes land in 0 and 1; a third finds received_ at 2 and is turned away, its
  // colours too.
  if (received_ >= slots_.size()) {
    Log::Error(what_ + ": a mesh arrived that no chunk was asked for; ignored");
    return;
  }
  slots_[received_++] = std::move(mesh);
  colors_ = std::move(colors);
}

Mesh ChunkMeshCollector::Join() const {
  static const Mesh kEmpty;
  std::vector<const Mesh*> meshes;
  meshes.reserve(slots_.size());
  // Combine gets a valid pointer for every slot, even one not yet filled.
  for (const MeshPtr& part : slots_) meshes.push_back(part ? part.get() : &kEmpty);
  return Mesh::Combine(meshes);
}

void ChunkMeshCollector::Clear() {
  slots_.clear();
  received_ = 0;
  colors_.clear();
}

}  // namespace vw
