// A begun editing scene holding one MeshBuilder with a voxel material, for world and meshing
// tests, and small helpers to read chunks and meshes back.
#pragma once

#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/Rendering.h"
#include "world/Chunk.h"
#include "world/MeshBuilder.h"

namespace vw::test {

class World {
 public:
  // `chunkSize` is set as scene data, before the scene begins.
  explicit World(int chunkSize = 15) : material(std::make_shared<Material>("Voxel")) {
    engine.RegisterScene(1, "Editing", [this, chunkSize](Scene& s) {
      auto& b = s.CreateGameObject("World").AddComponent<MeshBuilder>();
      b.voxelMaterial = material;
      b.chunkSize = chunkSize;
    });
    scene = &engine.LoadScene(1);
    builder = scene->FindObjectOfType<MeshBuilder>();
  }

  MeshBuilder& b() { return *builder; }

  // The chunk holding the cell at p, or null.
  Chunk* ChunkOf(Vector3 p) const { return builder->FindChunk(p); }

  // The installed surface mesh of the chunk holding p (an empty mesh when none).
  Mesh MeshAt(Vector3 p) const {
    Chunk* c = ChunkOf(p);
    const MeshPtr mesh = c && c->meshFilter ? c->meshFilter->GetMesh() : nullptr;
    return mesh ? *mesh : Mesh();
  }

  std::vector<Chunk*> Chunks() const {
    std::vector<Chunk*> out;
    for (Chunk& c : builder->chunks) out.push_back(&c);
    return out;
  }

  Engine engine;
  std::shared_ptr<Material> material;
  Scene* scene = nullptr;
  MeshBuilder* builder = nullptr;
};

}  // namespace vw::test
