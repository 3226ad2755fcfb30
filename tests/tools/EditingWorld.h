// A begun editing scene for tool and undo tests: a MeshBuilder (chunk size 14) with its undo
// history, a main camera, and helpers that aim touches at world points and read the whole
// model back for exact comparison.
#pragma once

#include <algorithm>
#include <map>
#include <ostream>
#include <tuple>
#include <vector>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Rendering.h"
#include "undo/Memory.h"
#include "world/Chunk.h"
#include "world/MeshBuilder.h"

namespace vw::test {

// Everything of a model that an undo must bring back: per chunk position, its voxels in list
// order with exact colours and flags, and the size of its installed mesh.
struct ModelState {
  struct VoxelState {
    Vector3 position;
    Color color;
    uint16_t flags;
    bool operator==(const VoxelState&) const = default;
  };
  struct ChunkState {
    std::vector<VoxelState> voxels;
    size_t meshVertices = 0;
    bool operator==(const ChunkState&) const = default;
  };
  std::map<std::tuple<float, float, float>, ChunkState> chunks;
  bool operator==(const ModelState&) const = default;

  friend void PrintTo(const ModelState& s, std::ostream* os) {
    for (const auto& [key, c] : s.chunks) {
      *os << "\n chunk (" << std::get<0>(key) << "," << std::get<1>(key) << "," << std::get<2>(key)
          << ") mesh " << c.meshVertices << ":";
      for (const VoxelState& v : c.voxels)
        *os << " (" << v.position.x << "," << v.position.y << "," << v.position.z << " c" << v.color.r << ","
            << v.color.g << "," << v.color.b << "," << v.color.a << " f" << v.flags << ")";
    }
  }

  static ModelState Of(const MeshBuilder& b) {
    ModelState s;
    for (const Chunk& c : b.chunks) {
      ChunkState& cs = s.chunks[{c.position.x, c.position.y, c.position.z}];
      for (const Voxel& v : c.voxels) cs.voxels.push_back({v.position, v.color, v.directions.bits()});
      if (c.meshFilter && c.meshFilter->mesh) cs.meshVertices = c.meshFilter->mesh->vertices.size();
    }
    return s;
  }
};

class EditingWorld {
 public:
  EditingWorld() {
    engine.services().screenWidth = 800;
    engine.services().screenHeight = 600;
    engine.RegisterScene(1, "Editing", [this](Scene& s) {
      auto& cam = s.CreateGameObject("Main Camera");
      cam.tag = "MainCamera";
      cam.AddComponent<Camera>();
      auto& world = s.CreateGameObject("World");
      builder = &world.AddComponent<MeshBuilder>();
      builder->voxelMaterial = std::make_shared<Material>("Voxel");
      memory = &world.AddComponent<Memory>();
      memory->builder = builder;
      builder->memory = memory;
    });
    scene = &engine.LoadScene(1);
    camera = scene->mainCamera();
  }

  MeshBuilder& b() { return *builder; }
  ModelState State() const { return ModelState::Of(*builder); }

  // Puts the camera at `eye` looking at `target`.
  void Look(Vector3 eye, Vector3 target) {
    camera->transform().SetPosition(eye);
    camera->transform().LookAt(target);
  }
  // The touch (screen x, y, 0) whose ray passes through world point `p`.
  Vector3 TouchAt(Vector3 p) const {
    Vector3 s = camera->WorldToScreenPoint(p);
    return Vector3(s.x, s.y, 0);
  }

  void Box(Vector3 lo, Vector3 hi, Color color) {
    MeshBuilder::Batch batch(*builder);
    for (float x = lo.x; x <= hi.x; ++x)
      for (float y = lo.y; y <= hi.y; ++y)
        for (float z = lo.z; z <= hi.z; ++z) builder->AddVoxel({x, y, z}, color, true);
  }

  Engine engine;
  Scene* scene = nullptr;
  Camera* camera = nullptr;
  MeshBuilder* builder = nullptr;
  Memory* memory = nullptr;
};

}  // namespace vw::test
