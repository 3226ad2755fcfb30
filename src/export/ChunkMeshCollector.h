// The export meshes of one request to a world's chunks, gathered for an export to join and
// write: one slot per mesh asked for, filled in the order the meshes arrive.
//
// Chunks hand their export meshes over before the request returns (Chunk::
// RecalculatePerfectMesh), so a request is complete at once; the exports that write a frame
// later keep the collector until then. A new request drops what an earlier one gathered. A
// mesh beyond the slots asked for is dropped with an error in the log, never written past
// the end.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Mesh.h"

namespace vw {

class MeshBuilder;

class ChunkMeshCollector {
 public:
  // Names the export in the log ("STL export").
  explicit ChunkMeshCollector(std::string what);

  // Every chunk's export mesh, one slot per chunk in chunk set order.
  void RequestEachChunk(MeshBuilder& world);
  // The whole model in one colour-strip mesh, asked of the first chunk; no slot at all for a
  // world without chunks.
  void RequestWholeModel(MeshBuilder& world);

  // Every mesh asked for has arrived.
  bool complete() const { return received_ == slots_.size(); }
  // The distinct colours handed over with the last mesh that arrived.
  const std::vector<Color>& colors() const { return colors_; }
  // The slots' meshes joined in slot order (an empty slot counts as an empty mesh).
  Mesh Join() const;
  // Back to no slots.
  void Clear();

 private:
  void Start(size_t slots);
  void Add(std::shared_ptr<Mesh> mesh, std::vector<Color> colors);

  std::string what_;
  std::vector<MeshPtr> slots_;
  size_t received_ = 0;
  std::vector<Color> colors_;
};

}  // namespace vw
