#include "world/MeshBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"
#include "world/CellMarks.h"
#include "world/PositionSet.h"

namespace vw {

namespace {

constexpr const char* kVertexColorInfluence = "_VertexColorInfluence";

// Below 2^20 the single-precision rounding of a whole number's chunk coordinate is exact
// (its error stays far below the distance to the nearest half), so integer arithmetic gives
// the very same answer.
constexpr float kExactLimit = 1048576.0f;

bool IsFinite(Vector3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// round(q / n) * n with halves to the even multiple, for whole q.
int64_t ChunkCoordinateOfWhole(int64_t q, int64_t n) {
  int64_t num = 2 * q + n, den = 2 * n;
  int64_t k = num >= 0 ? num / den : -((-num + den - 1) / den);
  if (k * den == num && (k & 1)) --k;  // exactly halfway: the even neighbour
  return k * n;
}

}  // namespace

MeshBuilder::MeshBuilder() = default;
MeshBuilder::~MeshBuilder() = default;

void MeshBuilder::Awake() {
  const int before = chunkSize;
  if (chunkSize % 2 != 0) chunkSize -= 1;
  // A spacing below 2 has no chunk grid at all (division by zero); 2 is the smallest even one.
  if (chunkSize < 2) chunkSize = 2;
  if (chunkSize != before) {
    for (Chunk& chunk : chunks) chunk.Reindex();
    for (Chunk& chunk : chunks) chunk.FillHalo();
  }
  DefaultShading();
  if (listener) listener->WorldBegan(*this);
}

// ---------------------------------------------------------------------------------------
// Grids

Vector3 MeshBuilder::RoundToVoxelGrid(Vector3 p) {
  return Vector3(RoundHalfEven(p.x), RoundHalfEven(p.y), RoundHalfEven(p.z));
}

float MeshBuilder::ChunkCoordinate(float p, int size) {
  float n = static_cast<float>(size);
  return RoundHalfEven(p / n) * n + 0.0f;
}

Vector3 MeshBuilder::RoundToChunkGrid(Vector3 p) const {
  return Vector3(ChunkCoordinate(p.x, chunkSize), ChunkCoordinate(p.y, chunkSize),
                 ChunkCoordinate(p.z, chunkSize));
}

bool MeshBuilder::InTableOf(int32_t place, const Chunk* chunk, Vector3 p) const {
  if (place < 0 || chunks.At(place) != chunk) return false;
  if (chunk->indexedChunkSize_ != chunkSize || !(chunk->indexedPosition_ == chunk->position)) return false;
  return chunk->CellIndex(static_cast<int32_t>(p.x), static_cast<int32_t>(p.y), static_cast<int32_t>(p.z)) >=
         0;
}

Chunk* MeshBuilder::FindChunk(Vector3 p) const {
  if (chunks.empty()) return nullptr;
  Vector3 c;
  if (chunkSize >= 1 && std::fabs(p.x) < kExactLimit && std::fabs(p.y) < kExactLimit &&
      std::fabs(p.z) < kExactLimit && p.x == std::trunc(p.x) && p.y == std::trunc(p.y) &&
      p.z == std::trunc(p.z)) {
    // A chunk's cell table covers exactly the cells that round to it.
    for (int i = 0; i < 2; ++i) {
      if (!InTableOf(recentPlace_[i], recentChunk_[i], p)) continue;
      if (i == 1) {
        std::swap(recentPlace_[0], recentPlace_[1]);
        std::swap(recentChunk_[0], recentChunk_[1]);
      }
      return const_cast<Chunk*>(recentChunk_[0]);
    }
    c = Vector3(static_cast<float>(ChunkCoordinateOfWhole(static_cast<int64_t>(p.x), chunkSize)),
                static_cast<float>(ChunkCoordinateOfWhole(static_cast<int64_t>(p.y), chunkSize)),
                static_cast<float>(ChunkCoordinateOfWhole(static_cast<int64_t>(p.z), chunkSize)));
    Chunk* found = chunks.Find(c);
    if (found) {
      recentPlace_[1] = recentPlace_[0];
      recentChunk_[1] = recentChunk_[0];
      recentPlace_[0] = found->setPlace_;
      recentChunk_[0] = found;
    }
    return found;
  }
  c = RoundToChunkGrid(p);
  return chunks.Find(c);
}

bool MeshBuilder::HasChunk(Vector3 position, Chunk*& _chunk) const {
  _chunk = FindChunk(position);
  return _chunk != nullptr;
}

// ---------------------------------------------------------------------------------------
// Chunks

Chunk& MeshBuilder::AddChunk(Vector3 position, bool placeVoxel) {
  Batch batch(*this);
  if (Chunk* existing = chunks.Find(RoundToChunkGrid(position))) {
    if (placeVoxel) existing->AddVoxel(position, true);
    return *existing;
  }
  return InsertChunk(std::make_unique<Chunk>(RoundToChunkGrid(position), position, *this, placeVoxel));
}

void MeshBuilder::AddChunk(Vector3 position, Color color) {
  Batch batch(*this);
  if (Chunk* existing = chunks.Find(RoundToChunkGrid(position))) {
    existing->AddVoxel(position, color, true);
    return;
  }
  InsertChunk(std::make_unique<Chunk>(RoundToChunkGrid(position), position, color, *this));
}

Chunk& MeshBuilder::InsertChunk(std::unique_ptr<Chunk> chunk) {
  Chunk& added = *chunk;
  if (listener) listener->ChunkChanging(added.position, nullptr);
  chunks.Add(std::move(chunk));
  // Only now can voxels of other chunks next to the first voxel see it.
  added.voxels.front().CalculateDirectionsMaster();
  added.RecalculateMesh();
  return added;
}

void MeshBuilder::RemoveChunk(Chunk& chunk) {
  Batch batch(*this);
  chunk.Delete();
  chunk.rebuildPending_ = false;
  // Normally empty by now; a chunk dropped with voxels must not linger in others' halos.
  chunk.ClearHaloMarks();
  if (std::unique_ptr<Chunk> owned = chunks.Remove(chunk)) dropped_.push_back(std::move(owned));
}

MeshBuilder::RendererComponents MeshBuilder::CreateChunkRenderer() {
  if (!drawn) return {};
  GameObject& object = scene().CreateGameObject("Chunk");
  object.AddComponent<MeshRenderer>().SetMaterial(voxelMaterial);
  // Triangles are taken as they are: the collider has no cooking of its own.
  MeshCollider& collider = object.AddComponent<MeshCollider>();
  MeshFilter& filter = object.AddComponent<MeshFilter>();
  return {&filter, &collider};
}

// ---------------------------------------------------------------------------------------
// Voxels

void MeshBuilder::AddVoxel(Vector3 position, bool recalculate) {
  AddVoxel(position, Voxel::kDefaultColor, recalculate);
}

void MeshBuilder::AddVoxel(Vector3 position, Color color, bool recalculate) {
  // A position off every grid (NaN, infinity) would make a chunk that no lookup can find.
  if (!IsFinite(position)) return;
  Batch batch(*this);
  if (Chunk* chunk = FindChunk(position))
    chunk->AddVoxel(position, color, recalculate);
  else
    AddChunk(position, color);
}

void MeshBuilder::RemoveVoxel(Vector3 position) {
  Batch batch(*this);
  if (Chunk* chunk = FindChunk(position)) chunk->RemoveVoxel(position, true);
}

void MeshBuilder::PaintVoxel(Vector3 position, Color color) {
  Batch batch(*this);
  if (Chunk* chunk = FindChunk(position)) chunk->PaintVoxel(position, color, true);
}

namespace {

// The whole-number bounds of one axis of a box, smaller first, truncated toward zero.
// Bounds beyond the 32-bit range are clamped to it.
void Bounds1(float a, float b, int64_t& lo, int64_t& hi) {
  auto whole = [](float f) {
    if (!(f == f)) return int64_t{0};
    return static_cast<int64_t>(std::clamp(std::trunc(f), -2147483648.0f, 2147483520.0f));
  };
  lo = std::min(whole(a), whole(b));
  hi = std::max(whole(a), whole(b));
}

template <class F>
void ForBox(Vector3 a, Vector3 b, F&& f) {
  int64_t x0, x1, y0, y1, z0, z1;
  Bounds1(a.x, b.x, x0, x1);
  Bounds1(a.y, b.y, y0, y1);
  Bounds1(a.z, b.z, z0, z1);
  for (int64_t x = x0; x <= x1; ++x)
    for (int64_t y = y0; y <= y1; ++y)
      for (int64_t z = z0; z <= z1; ++z)
        f(Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)));
}

}  // namespace

// The box edits change voxels without their one-by-one bookkeeping (which would refresh each
// neighbour once per changed cell next to it) and then settle the flags of the box and the
// cells around it once. Voxel lists, chunk order, flags and meshes come out as the
// one-by-one edits leave them.
void MeshBuilder::AddVoxels(Vector3 a, Vector3 b) {
  if (!IsFinite(a) || !IsFinite(b)) return;
  Batch batch(*this);
  Chunk* last = nullptr;
  ForBox(a, b, [&](Vector3 cell) {
    Chunk* chunk = FindChunk(cell);
    if (!chunk) {
      chunk =
          &InsertChunk(std::make_unique<Chunk>(RoundToChunkGrid(cell), cell, Voxel::kDefaultColor, *this));
    } else if (chunk->FindLocal(cell) == VoxelList::kNone) {
      NoteChange(*chunk);
      chunk->Append(Voxel(cell, chunk));
    }
    // The rebuild requests collapse in the batch: one rebuild per chunk at its end.
    if (chunk != last) chunk->RecalculateMesh();
    last = chunk;
  });
  RefreshFlags(a, b);
}

void MeshBuilder::RemoveVoxels(Vector3 a, Vector3 b) {
  if (!IsFinite(a) || !IsFinite(b)) return;
  Batch batch(*this);
  Chunk* last = nullptr;
  ForBox(a, b, [&](Vector3 cell) {
    Chunk* chunk = FindChunk(cell);
    if (!chunk) return;
    if (chunk != last) chunk->RecalculateMesh();
    last = chunk;
    VoxelList::Handle h = chunk->FindLocal(cell);
    if (h == VoxelList::kNone) return;
    NoteChange(*chunk);
    chunk->Detach(h);
    // A chunk that lost its last voxel leaves the world at once and is not rebuilt.
    if (chunk->voxels.empty()) RemoveChunk(*chunk);
  });
  RefreshFlags(a, b);
}

void MeshBuilder::RefreshFlags(Vector3 a, Vector3 b) {
  int64_t x0, x1, y0, y1, z0, z1;
  Bounds1(a.x, b.x, x0, x1);
  Bounds1(a.y, b.y, y0, y1);
  Bounds1(a.z, b.z, z0, z1);
  ForBox(Vector3(static_cast<float>(x0 - 1), static_cast<float>(y0 - 1), static_cast<float>(z0 - 1)),
         Vector3(static_cast<float>(x1 + 1), static_cast<float>(y1 + 1), static_cast<float>(z1 + 1)),
         [&](Vector3 cell) {
           Voxel* v = GetVoxel(cell);
           if (!v) return;
           // Every voxel here touches the box, so its corner darkening may have changed even
           // where its flags did not.
           v->directions = v->chunk->ComputeDirections(v->position);
           v->chunk->RecalculateMesh();
         });
}

void MeshBuilder::PaintVoxels(Vector3 position, Color color) {
  Batch batch(*this);
  Chunk* chunk = nullptr;
  if (!HasChunk(position, chunk)) return;
  chunk->PaintVoxels(position, color);
}

void MeshBuilder::PaintVoxelsByColor(Vector3 position, Color color) {
  Batch batch(*this);
  Chunk* chunk = nullptr;
  if (!HasChunk(position, chunk)) return;
  Voxel* voxel = GetVoxel(position);
  if (!voxel) return;
  chunk->PaintVoxelsByColor(position, color, voxel->color);
}

// ---------------------------------------------------------------------------------------
// Bulk edits of cell lists

bool MeshBuilder::IsBulkCell(Vector3 p) {
  return std::fabs(p.x) < kExactLimit && std::fabs(p.y) < kExactLimit && std::fabs(p.z) < kExactLimit &&
         p.x == std::trunc(p.x) && p.y == std::trunc(p.y) && p.z == std::trunc(p.z);
}

void MeshBuilder::EditCells(std::span<const Vector3> removed, std::span<const Cell> placed) {
  Batch batch(*this);
  CellMarks marks;
  auto mark = [&marks](Vector3 p) {
    marks.MarkAround(static_cast<int32_t>(p.x), static_cast<int32_t>(p.y), static_cast<int32_t>(p.z));
  };
  Chunk* last = nullptr;
  for (Vector3 p : removed) {
    if (!IsBulkCell(p)) continue;
    Chunk* chunk = FindChunk(p);
    if (!chunk) continue;
    VoxelList::Handle h = chunk->FindLocal(p);
    if (h == VoxelList::kNone) continue;
    NoteChange(*chunk);
    if (chunk != last) chunk->RecalculateMesh();
    last = chunk;
    chunk->Detach(h);
    mark(p);
    if (chunk->voxels.empty()) {
      RemoveChunk(*chunk);
      last = nullptr;
    }
  }
  for (const Cell& c : placed) {
    const Vector3 p = c.position;
    if (!IsBulkCell(p)) continue;
    Chunk* chunk = FindChunk(p);
    if (!chunk) {
      chunk = &InsertChunk(std::make_unique<Chunk>(RoundToChunkGrid(p), p, c.color, *this));
    } else if (VoxelList::Handle h = chunk->FindLocal(p); h != VoxelList::kNone) {
      Voxel& v = chunk->voxels.at(h);
      if (v.color == c.color) continue;
      NoteChange(*chunk);
      v.color = c.color;
      // Colour alone changes no flag.
      if (chunk != last) chunk->RecalculateMesh();
      last = chunk;
      continue;
    } else {
      NoteChange(*chunk);
      chunk->Append(Voxel(p, chunk, c.color));
    }
    if (chunk != last) chunk->RecalculateMesh();
    last = chunk;
    mark(p);
  }
  RefreshMarked(marks);
}

void MeshBuilder::PaintCells(std::span<const Vector3> cells, Color color) {
  Batch batch(*this);
  Chunk* last = nullptr;
  for (Vector3 p : cells) {
    Chunk* chunk = IsBulkCell(p) ? FindChunk(p) : nullptr;
    if (!chunk) continue;
    VoxelList::Handle h = chunk->FindLocal(p);
    if (h == VoxelList::kNone) continue;
    NoteChange(*chunk);
    chunk->voxels.at(h).color = color;
    if (chunk != last) chunk->RecalculateMesh();
    last = chunk;
  }
}

std::vector<Vector3> MeshBuilder::FloodRegion(Vector3 position, bool byColor) {
  std::vector<Vector3> out;
  Voxel* seed = GetVoxel(position);
  if (!seed) return out;
  Voxel::Slots start{};
  start[0] = seed;
  std::vector<Voxel*> found;
  std::vector<Chunk*> chunks;
  PositionSet exclude;
  if (byColor)
    seed->chunk->HandleNeighbours(start, found, chunks, exclude, seed->color);
  else
    seed->chunk->HandleNeighbours(start, found, chunks, exclude);
  out.reserve(found.size());
  for (Voxel* v : found)
    if (v) out.push_back(v->position);
  return out;
}

void MeshBuilder::RefreshMarked(const CellMarks& marks) {
  marks.ForEach([this](int32_t x, int32_t y, int32_t z) {
    Voxel* v = GetVoxel(Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)));
    if (!v) return;
    v->directions = v->chunk->ComputeDirections(v->position);
    v->chunk->RecalculateMesh();
  });
}

bool MeshBuilder::HasVoxel(Vector3 position) const {
  Chunk* chunk = FindChunk(position);
  return chunk && chunk->FindLocal(position) != VoxelList::kNone;
}

Voxel* MeshBuilder::GetVoxel(Vector3 position) const {
  Chunk* chunk = FindChunk(position);
  if (!chunk) return nullptr;
  VoxelList::Handle h = chunk->FindLocal(position);
  return h == VoxelList::kNone ? nullptr : &chunk->voxels.at(h);
}

std::vector<NativeVoxel> MeshBuilder::GetNativeVoxels() const {
  std::vector<NativeVoxel> out;
  out.reserve(static_cast<size_t>(VoxelCount()));
  for (const Chunk& chunk : chunks)
    for (const Voxel& v : chunk.voxels) out.push_back(v.nativeCopy());
  return out;
}

int MeshBuilder::VoxelCount() const {
  size_t n = 0;
  for (const Chunk& chunk : chunks) n += chunk.voxels.size();
  return static_cast<int>(n);
}

void MeshBuilder::Recalculate() {
  Batch batch(*this);
  for (Chunk& chunk : chunks) chunk.RecalculateMesh();
}

namespace {

void AppendMeshInput(const VoxelList& voxels, std::vector<MeshVoxel>& out) {
  for (const Voxel& v : voxels) out.push_back({v.position, v.color, v.directions});
}

// With the cells around each voxel that has an open face, for the corner darkening.
void AppendEditingInput(const VoxelList& voxels, std::vector<MeshVoxel>& out) {
  for (const Voxel& v : voxels) {
    const bool open = (v.directions.bits() & Directions::kFaceMask) != 0;
    out.push_back({v.position, v.color, v.directions, open ? v.chunk->Surroundings(v.position) : 0u});
  }
}

}  // namespace

std::shared_ptr<Mesh> MeshBuilder::BuildSurface(const VoxelList& voxels, SurfaceMesher::Mode mode,
                                                std::vector<Color>* distinctColors) {
  meshInput_.clear();
  if (mode == SurfaceMesher::Mode::kEditing)
    AppendEditingInput(voxels, meshInput_);
  else
    AppendMeshInput(voxels, meshInput_);
  return mesher_.Build(meshInput_, mode, distinctColors);
}

std::shared_ptr<Mesh> MeshBuilder::BuildWorldSurface(SurfaceMesher::Mode mode,
                                                     std::vector<Color>* distinctColors) {
  meshInput_.clear();
  meshInput_.reserve(static_cast<size_t>(VoxelCount()));
  for (const Chunk& chunk : chunks) AppendMeshInput(chunk.voxels, meshInput_);
  return mesher_.Build(meshInput_, mode, distinctColors);
}

void MeshBuilder::DefaultShading() {
  if (voxelMaterial) voxelMaterial->SetFloat(kVertexColorInfluence, 0.0f);
}

void MeshBuilder::CustomShading() {
  if (voxelMaterial) voxelMaterial->SetFloat(kVertexColorInfluence, 1.0f);
}

void MeshBuilder::NoteChange(Chunk& chunk) {
  if (listener) listener->ChunkChanging(chunk.position, &chunk);
}

// ---------------------------------------------------------------------------------------
// Batches

void MeshBuilder::BeginBatch() {
  if (batchDepth_++ == 0) dropped_.clear();
}

void MeshBuilder::EndBatch() {
  if (batchDepth_ > 1) {
    --batchDepth_;
    return;
  }
  // Still inside while rebuilding, so that nothing rebuilt here can start a flush of its own.
  std::vector<int32_t> places;
  while (!pendingPlaces_.empty()) {
    places.swap(pendingPlaces_);
    pendingPlaces_.clear();
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    for (int32_t place : places) {
      Chunk* chunk = chunks.At(place);
      if (!chunk || !chunk->rebuildPending_) continue;
      chunk->rebuildPending_ = false;
      chunk->BuildMeshNow();
    }
  }
  batchDepth_ = 0;
}

void MeshBuilder::RequestRebuild(Chunk& chunk) {
  if (batchDepth_ > 0 && chunks.Contains(chunk)) {
    if (!chunk.rebuildPending_) {
      chunk.rebuildPending_ = true;
      pendingPlaces_.push_back(chunk.setPlace_);
    }
    return;
  }
  chunk.BuildMeshNow();
}

// ---------------------------------------------------------------------------------------
// Accounting

size_t MeshBuilder::MemoryBytes() const {
  // A chunk's scene object: the object, its three components and their slots in the scene
  // and in physics (their meshes and collider structures aside).
  constexpr size_t kSceneObject = sizeof(GameObject) + sizeof(MeshRenderer) + sizeof(MeshCollider) +
                                  sizeof(MeshFilter) + 3 * sizeof(std::unique_ptr<Component>) +
                                  sizeof(std::shared_ptr<Material>) + 2 * sizeof(void*);
  size_t bytes = sizeof(MeshBuilder) + chunks.MemoryBytes();
  for (const Chunk& chunk : chunks) bytes += chunk.MemoryBytes() + (drawn ? kSceneObject : 0);
  return bytes;
}

}  // namespace vw
