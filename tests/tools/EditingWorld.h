// A begun editing scene for tool and undo tests: a MeshBuilder (chunk size 14) with its undo
// history, a main camera, and helpers that aim touches at world points and read the whole
// model back for exact comparison.
#pragma once

#include <algorithm>
#include <iterator>
#include <map>
#include <ostream>
#include <tuple>
#include <vector>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Rendering.h"
#include "scenes/EditingInterface.h"
#include "undo/Memory.h"
#include "world/Chunk.h"
#include "world/MeshBuilder.h"

namespace vw::test {

// Cell lists as sets: sorted by x, y, z without repeats.
inline bool CellLess(Vector3 a, Vector3 b) { return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z); }
inline std::vector<Vector3> Sorted(std::vector<Vector3> cells) {
  std::sort(cells.begin(), cells.end(), CellLess);
  cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
  return cells;
}
// The cells in `a` and not in `b`, as a set.
inline std::vector<Vector3> Minus(std::vector<Vector3> a, std::vector<Vector3> b) {
  a = Sorted(std::move(a));
  b = Sorted(std::move(b));
  std::vector<Vector3> out;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out), CellLess);
  return out;
}
// The whole cells of the box lo..hi, appended to `out` x-major.
inline void AppendBoxCells(std::vector<Vector3>& out, Vector3 lo, Vector3 hi) {
  for (float x = lo.x; x <= hi.x; ++x)
    for (float y = lo.y; y <= hi.y; ++y)
      for (float z = lo.z; z <= hi.z; ++z) out.emplace_back(x, y, z);
}
inline std::vector<Vector3> BoxCells(Vector3 lo, Vector3 hi) {
  std::vector<Vector3> out;
  AppendBoxCells(out, lo, hi);
  return out;
}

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
      if (const MeshPtr m = c.meshFilter ? c.meshFilter->GetMesh() : nullptr)
        cs.meshVertices = m->vertices.size();
    }
    return s;
  }
};

class EditingWorld {
 public:
  // With `withInterface` the scene also gets the tools, tool bar, picker, palette and undo
  // buttons over `color`, and has run its first frame (the tool bar has selected tool 0).
  explicit EditingWorld(bool withInterface = false) {
    engine.services().screenWidth = 800;
    engine.services().screenHeight = 600;
    engine.RegisterScene(1, "Editing", [this, withInterface](Scene& s) {
      auto& cam = s.CreateGameObject("Main Camera");
      cam.tag = "MainCamera";
      cam.AddComponent<Camera>();
      auto& world = s.CreateGameObject("World");
      builder = &world.AddComponent<MeshBuilder>();
      builder->voxelMaterial = std::make_shared<Material>("Voxel");
      memory = &world.AddComponent<Memory>();
      memory->Follow(*builder);
      if (withInterface) ui = BuildEditingInterface(s, *builder, *memory, color, EditingLayout::Build(s, 1));
    });
    scene = &engine.LoadScene(1);
    camera = scene->mainCamera();
    events = &EventSystem::Get(*scene);
    if (withInterface) engine.Frame(1.0f / 60);
  }

  // Aims the camera at a point of the face of `voxel` whose outward normal is `normal`
  // (slightly off the face's centre) and returns the touch that lands there.
  Vector3 AimAtFace(Vector3 voxel, Vector3 normal) {
    int axis = normal.x != 0 ? 0 : normal.y != 0 ? 1 : 2;
    Vector3 t1, t2;
    t1[(axis + 1) % 3] = 1;
    t2[(axis + 2) % 3] = 1;
    Vector3 point = voxel + normal * 0.5f + t1 * 0.1f + t2 * 0.2f;
    Look(point + normal * 8 + t1 * 2 + t2 * 1, point);
    return TouchAt(point);
  }

  // A press and release at the touch's screen point, through the event system.
  void Tap(Vector3 touch) {
    events->PointerDown(0, {touch.x, touch.y});
    events->PointerUp(0, {touch.x, touch.y});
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

  Color color = Color::Clear();  // the session's drawing colour
  Engine engine;
  Scene* scene = nullptr;
  Camera* camera = nullptr;
  MeshBuilder* builder = nullptr;
  Memory* memory = nullptr;
  EventSystem* events = nullptr;
  EditingInterface ui;
};

}  // namespace vw::test
