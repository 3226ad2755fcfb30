#include "world/Chunk.h"

#include <algorithm>
#include <cmath>

#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"
#include "world/MeshBuilder.h"
#include "world/PositionSet.h"

namespace vw {

namespace {

// Cells are indexed by whole-number coordinates; beyond 2^22 single precision no longer
// holds every whole number and its half-unit neighbours.
constexpr float kWholeLimit = 4194304.0f;
// Chunk sizes whose cell table would exceed this many cells go without one.
constexpr int64_t kMaxTableCells = int64_t{1} << 18;

bool Whole(float f, int32_t& out) {
  if (!(std::fabs(f) < kWholeLimit)) return false;
  out = static_cast<int32_t>(f);
  return static_cast<float>(out) == f;
}

bool Whole(Vector3 p, int32_t& x, int32_t& y, int32_t& z) {
  return Whole(p.x, x) && Whole(p.y, y) && Whole(p.z, z);
}

}  // namespace

Chunk::Chunk(Vector3 p, Vector3 firstVoxel, MeshBuilder& b, bool placeVoxel) : position(p), builder(&b) {
  MeshBuilder::RendererComponents renderer = b.CreateChunkRenderer();
  meshFilter = renderer.meshFilter;
  meshCollider = renderer.meshCollider;
  Reindex();
  FillHalo();
  if (placeVoxel)
    Append(Voxel(firstVoxel, this));
  else
    Append(Voxel(Voxel::kPlaceholderPosition, this, Voxel::kPlaceholderColor));
}

Chunk::Chunk(Vector3 p, Vector3 firstVoxel, Color color, MeshBuilder& b) : position(p), builder(&b) {
  MeshBuilder::RendererComponents renderer = b.CreateChunkRenderer();
  meshFilter = renderer.meshFilter;
  meshCollider = renderer.meshCollider;
  Reindex();
  FillHalo();
  Append(Voxel(firstVoxel, this, color));
}

// The scene object belongs to the scene, which may already be tearing down.
Chunk::~Chunk() = default;

void Chunk::Delete() {
  if (meshFilter) {
    GameObject& object = meshFilter->gameObject();
    object.scene().Destroy(object);
  }
  meshFilter = nullptr;
  meshCollider = nullptr;
}

// ---------------------------------------------------------------------------------------
// Index

void Chunk::Reindex() {
  const int n = builder->chunkSize;
  indexedPosition_ = position;
  indexedChunkSize_ = n;
  adjacentKnown_ = 0;
  tiled_ = true;
  haloFilled_ = false;
  int64_t cells = 1;
  for (int a = 0; a < 3; ++a) {
    lo_[a] = 0;
    dim_[a] = 0;
    int32_t c;
    if (n < 1 || !Whole(position[a], c) || std::fabs(position[a]) + static_cast<float>(n) >= kWholeLimit) {
      cells = 0;
      continue;
    }
    // The span is whatever the chunk rounding maps onto this coordinate; taking it from the
    // rounding itself keeps the table and the world lookups in exact agreement.
    int32_t first = INT32_MAX, last = INT32_MIN;
    for (int32_t q = c - n; q <= c + n; ++q) {
      if (MeshBuilder::ChunkCoordinate(static_cast<float>(q), n) == position[a]) {
        first = std::min(first, q);
        last = std::max(last, q);
      }
    }
    if (first > last) {
      cells = 0;
      continue;
    }
    lo_[a] = first;
    dim_[a] = last - first + 1;
    cells *= dim_[a] + 2;
    const float n1 = static_cast<float>(n);
    tiled_ = tiled_ && MeshBuilder::ChunkCoordinate(static_cast<float>(first - 1), n) == position[a] - n1 &&
             MeshBuilder::ChunkCoordinate(static_cast<float>(last + 1), n) == position[a] + n1;
  }
  if (cells > kMaxTableCells) cells = 0;
  if (cells == 0) tiled_ = false;
  if (cells == 0) dim_[0] = dim_[1] = dim_[2] = 0;
  stride_[0] = 1;
  stride_[1] = cells == 0 ? 0 : dim_[0] + 2;
  stride_[2] = cells == 0 ? 0 : (dim_[0] + 2) * (dim_[1] + 2);
  for (int i = 0; i < kDirectionCount; ++i) {
    const int* o = kDirectionOffsets[i];
    neighbourStep_[i] = o[0] * stride_[0] + o[1] * stride_[1] + o[2] * stride_[2];
  }
  cells_.assign(static_cast<size_t>(cells), VoxelList::kNone);
  const size_t straysBefore = strays_.size();
  strays_.clear();
  for (auto it = voxels.begin(); it != voxels.end(); ++it) {
    int32_t x, y, z, cell = -1;
    if (Whole(it->position, x, y, z)) cell = CellIndex(x, y, z);
    if (cell >= 0)
      cells_[cell] = it.handle();
    else
      strays_.push_back(it.handle());
  }
  NoteStrays(static_cast<int64_t>(strays_.size()) - static_cast<int64_t>(straysBefore));
}

void Chunk::NoteStrays(int64_t delta) {
  if (delta != 0 && inChunkSet()) builder->chunks.strayCount_ += delta;
}

void Chunk::FillHalo() {
  haloFilled_ = false;
  if (!tiled_ || !TableCurrent()) return;
  for (int32_t pz = 0; pz < dim_[2] + 2; ++pz)
    for (int32_t py = 0; py < dim_[1] + 2; ++py)
      for (int32_t px = 0; px < dim_[0] + 2; ++px) {
        const int sx = px == 0 ? 0 : px <= dim_[0] ? 1 : 2;
        const int sy = py == 0 ? 0 : py <= dim_[1] ? 1 : 2;
        const int sz = pz == 0 ? 0 : pz <= dim_[2] ? 1 : 2;
        const int slot = sx + 3 * sy + 9 * sz;
        if (slot == 13) {
          px = dim_[0];  // the span itself: on to its far side
          continue;
        }
        const int32_t x = lo_[0] - 1 + px, y = lo_[1] - 1 + py, z = lo_[2] - 1 + pz;
        Handle mark = VoxelList::kNone;
        if (const Chunk* owner = Adjacent(slot)) {
          if (!owner->TableCurrent()) return;
          const int32_t cell = owner->CellIndex(x, y, z);
          if (cell < 0) return;
          if (owner->cells_[cell] != VoxelList::kNone) mark = kElsewhere;
        }
        cells_[static_cast<size_t>(px + py * stride_[1] + pz * stride_[2])] = mark;
      }
  haloFilled_ = true;
}

void Chunk::SetCell(int32_t x, int32_t y, int32_t z, int32_t cell, Handle h) {
  cells_[cell] = h;
  // Adjacent chunks whose halo holds this cell: across each side of the span it touches.
  int lowSlot[3], highSlot[3];
  const int32_t c[3] = {x, y, z};
  for (int a = 0; a < 3; ++a) {
    const int32_t d = c[a] - lo_[a];
    lowSlot[a] = d == 0 ? 0 : 1;
    highSlot[a] = d == dim_[a] - 1 ? 2 : 1;
  }
  if (lowSlot[0] + lowSlot[1] + lowSlot[2] == 3 && highSlot[0] + highSlot[1] + highSlot[2] == 3) return;
  const Handle mark = h == VoxelList::kNone ? VoxelList::kNone : kElsewhere;
  for (int sz = lowSlot[2]; sz <= highSlot[2]; ++sz)
    for (int sy = lowSlot[1]; sy <= highSlot[1]; ++sy)
      for (int sx = lowSlot[0]; sx <= highSlot[0]; ++sx) {
        const int slot = sx + 3 * sy + 9 * sz;
        if (slot == 13) continue;
        Chunk* other = Adjacent(slot);
        if (!other || !other->TableCurrent()) continue;
        const int32_t at = other->PaddedIndex(x, y, z);
        if (at >= 0) other->cells_[at] = mark;
      }
}

void Chunk::ClearHaloMarks() {
  for (auto it = voxels.begin(); it != voxels.end(); ++it) {
    int32_t x, y, z, cell = -1;
    if (Whole(it->position, x, y, z)) cell = CellIndex(x, y, z);
    if (cell >= 0) SetCell(x, y, z, cell, VoxelList::kNone);
  }
}

int32_t Chunk::CellIndex(int32_t x, int32_t y, int32_t z) const {
  uint32_t dx = static_cast<uint32_t>(x - lo_[0]), dy = static_cast<uint32_t>(y - lo_[1]),
           dz = static_cast<uint32_t>(z - lo_[2]);
  if (dx >= static_cast<uint32_t>(dim_[0]) || dy >= static_cast<uint32_t>(dim_[1]) ||
      dz >= static_cast<uint32_t>(dim_[2]))
    return -1;
  return static_cast<int32_t>(dx + 1) + static_cast<int32_t>(dy + 1) * stride_[1] +
         static_cast<int32_t>(dz + 1) * stride_[2];
}

int32_t Chunk::PaddedIndex(int32_t x, int32_t y, int32_t z) const {
  uint32_t dx = static_cast<uint32_t>(x - lo_[0] + 1), dy = static_cast<uint32_t>(y - lo_[1] + 1),
           dz = static_cast<uint32_t>(z - lo_[2] + 1);
  if (cells_.empty() || dx >= static_cast<uint32_t>(dim_[0] + 2) ||
      dy >= static_cast<uint32_t>(dim_[1] + 2) || dz >= static_cast<uint32_t>(dim_[2] + 2))
    return -1;
  return static_cast<int32_t>(dx) + static_cast<int32_t>(dy) * stride_[1] +
         static_cast<int32_t>(dz) * stride_[2];
}

bool Chunk::TableCurrent() const {
  return !cells_.empty() && indexedChunkSize_ == builder->chunkSize && indexedPosition_ == position;
}

bool Chunk::OwnsCellsDirectly() const { return setPlace_ >= 0 && strays_.empty() && TableCurrent(); }

bool Chunk::HaloReady() const {
  return haloFilled_ && tiled_ && setPlace_ >= 0 && builder->chunks.strayCount_ == 0 && TableCurrent();
}

Voxel& Chunk::Append(const Voxel& voxel) {
  Handle h = voxels.PushBack(voxel);
  Voxel& v = voxels.at(h);
  int32_t x, y, z, cell = -1;
  if (Whole(v.position, x, y, z)) cell = CellIndex(x, y, z);
  if (cell >= 0) {
    SetCell(x, y, z, cell, h);
  } else {
    strays_.push_back(h);
    NoteStrays(1);
  }
  return v;
}

Chunk::Handle Chunk::FindLocal(Vector3 p) const {
  Handle found = VoxelList::kNone;
  int32_t x, y, z;
  if (Whole(p, x, y, z)) {
    int32_t cell = CellIndex(x, y, z);
    if (cell >= 0) found = cells_[cell];
  } else if (!cells_.empty() && std::fabs(p.x) < kWholeLimit && std::fabs(p.y) < kWholeLimit &&
             std::fabs(p.z) < kWholeLimit) {
    // Only the nearest whole cell can lie within the equality tolerance.
    int32_t cell = CellIndex(static_cast<int32_t>(std::round(p.x)), static_cast<int32_t>(std::round(p.y)),
                             static_cast<int32_t>(std::round(p.z)));
    if (cell >= 0 && cells_[cell] != VoxelList::kNone &&
        Vector3::ApproxEqual(voxels.at(cells_[cell]).position, p))
      found = cells_[cell];
  }
  for (Handle h : strays_) {
    if (!Vector3::ApproxEqual(voxels.at(h).position, p)) continue;
    if (found == VoxelList::kNone) return h;
    // Both the table and a stray match: the earlier in list order wins.
    for (Handle w = voxels.frontHandle(); w != VoxelList::kNone; w = voxels.Next(w))
      if (w == found || w == h) return w;
  }
  return found;
}

Voxel* Chunk::FindInWorld(Vector3 p) const {
  int32_t x, y, z;
  if (OwnsCellsDirectly() && Whole(p, x, y, z)) {
    int32_t cell = CellIndex(x, y, z);
    if (cell >= 0) return cells_[cell] == VoxelList::kNone ? nullptr : &voxels.at(cells_[cell]);
  }
  return builder->GetVoxel(p);
}

Chunk* Chunk::Adjacent(int slot) const {
  const ChunkSet& set = builder->chunks;
  if (adjacentSet_ != &set || adjacentVersion_ != set.version()) {
    adjacentSet_ = &set;
    adjacentVersion_ = set.version();
    adjacentKnown_ = 0;
  }
  if (!((adjacentKnown_ >> slot) & 1u)) {
    const float n = static_cast<float>(builder->chunkSize);
    Vector3 at(position.x + static_cast<float>(slot % 3 - 1) * n,
               position.y + static_cast<float>(slot / 3 % 3 - 1) * n,
               position.z + static_cast<float>(slot / 9 - 1) * n);
    adjacent_[slot] = set.Find(at);
    adjacentKnown_ |= 1u << slot;
  }
  return adjacent_[slot];
}

Voxel* Chunk::NearCell(int32_t x, int32_t y, int32_t z) const {
  const int32_t c[3] = {x, y, z};
  constexpr int kSlotStride[3] = {1, 3, 9};
  int slot = 13;
  for (int a = 0; a < 3; ++a) {
    const int32_t d = c[a] - lo_[a];
    if (d < 0)
      slot -= kSlotStride[a];
    else if (d >= dim_[a])
      slot += kSlotStride[a];
  }
  const Chunk* owner = this;
  if (slot != 13) {
    // A cell one beyond the span belongs to the adjacent chunk there (FastCells), if any.
    owner = Adjacent(slot);
    if (!owner) return nullptr;
  }
  const int32_t cell = owner->OwnsCellsDirectly() ? owner->CellIndex(x, y, z) : -1;
  if (cell < 0)
    return builder->GetVoxel(Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)));
  const Handle h = owner->cells_[cell];
  return h == VoxelList::kNone ? nullptr : &owner->voxels.at(h);
}

// ---------------------------------------------------------------------------------------
// Lookups and flags

bool Chunk::HasVoxelLocal(Vector3 p) const { return FindLocal(p) != VoxelList::kNone; }

Voxel& Chunk::GetVoxelLocal(Vector3 p) const {
  Handle h = FindLocal(p);
  return h != VoxelList::kNone ? voxels.at(h) : voxels.front();
}

bool Chunk::HasVoxel(Vector3 p) const { return FindInWorld(p) != nullptr; }
Voxel* Chunk::GetVoxel(Vector3 p) const { return FindInWorld(p); }

Directions Chunk::GetDirections(Vector3 p) const { return ComputeDirections(p); }

uint32_t Chunk::Surroundings(Vector3 p) const {
  uint32_t around = 0;
  int32_t x, y, z;
  const int32_t cell = HaloReady() && Whole(p, x, y, z) ? CellIndex(x, y, z) : -1;
  uint32_t bit = 1;
  for (int dz = -1; dz <= 1; ++dz)
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx, bit <<= 1) {
        if (dx == 0 && dy == 0 && dz == 0) continue;
        // Every cell around is in the table or its halo; off it, the world answers.
        const bool occupied =
            cell >= 0 ? cells_[static_cast<size_t>(cell + dx + dy * stride_[1] + dz * stride_[2])] !=
                            VoxelList::kNone
                      : FindInWorld(p + Vector3(static_cast<float>(dx), static_cast<float>(dy),
                                                static_cast<float>(dz))) != nullptr;
        if (occupied) around |= bit;
      }
  return around;
}

Directions Chunk::FlagsAt(const Handle* at) const {
  // Every neighbour cell is in the table or its halo.
  uint32_t occupied = 0;
  for (int i = 0; i < kDirectionCount; ++i)
    occupied |= static_cast<uint32_t>(at[neighbourStep_[i]] != VoxelList::kNone) << i;
  return Directions::FromBits(
      static_cast<uint16_t>((~occupied & Directions::kFaceMask) | (occupied & Directions::kEdgeMask)));
}

Directions Chunk::ComputeDirections(Vector3 p) const {
  uint16_t bits = 0;
  int32_t x, y, z;
  if (HaloReady() && Whole(p, x, y, z)) {
    const int32_t cell = CellIndex(x, y, z);
    if (cell >= 0) {
      return FlagsAt(cells_.data() + cell);
    }
  }
  if (FastCells() && Whole(p, x, y, z)) {
    int32_t cell = CellIndex(x, y, z);
    bool interior = cell >= 0 && x > lo_[0] && x < lo_[0] + dim_[0] - 1 && y > lo_[1] &&
                    y < lo_[1] + dim_[1] - 1 && z > lo_[2] && z < lo_[2] + dim_[2] - 1;
    if (interior) {
      const Handle* at = cells_.data() + cell;
      for (int i = 0; i < kDirectionCount; ++i) {
        bool occupied = at[neighbourStep_[i]] != VoxelList::kNone;
        if (occupied != (i < kUpFront)) bits |= static_cast<uint16_t>(1u << i);
      }
      return Directions::FromBits(bits);
    }
    if (cell >= 0) {
      // On the span's border: most neighbours are still in this table, the rest in the
      // adjacent chunks'.
      const uint32_t d[3] = {static_cast<uint32_t>(x - lo_[0]), static_cast<uint32_t>(y - lo_[1]),
                             static_cast<uint32_t>(z - lo_[2])};
      for (int i = 0; i < kDirectionCount; ++i) {
        const int* o = kDirectionOffsets[i];
        bool occupied;
        if (d[0] + static_cast<uint32_t>(o[0]) < static_cast<uint32_t>(dim_[0]) &&
            d[1] + static_cast<uint32_t>(o[1]) < static_cast<uint32_t>(dim_[1]) &&
            d[2] + static_cast<uint32_t>(o[2]) < static_cast<uint32_t>(dim_[2]))
          occupied = cells_[cell + neighbourStep_[i]] != VoxelList::kNone;
        else
          occupied = NearCell(x + o[0], y + o[1], z + o[2]) != nullptr;
        if (occupied != (i < kUpFront)) bits |= static_cast<uint16_t>(1u << i);
      }
      return Directions::FromBits(bits);
    }
  }
  for (int i = 0; i < kDirectionCount; ++i) {
    bool occupied = FindInWorld(p + DirectionOffset(i)) != nullptr;
    if (occupied != (i < kUpFront)) bits |= static_cast<uint16_t>(1u << i);
  }
  return Directions::FromBits(bits);
}

void Chunk::RefreshNeighbours(Vector3 p) {
  int32_t x = 0, y = 0, z = 0;
  const bool near = FastCells() && Whole(p, x, y, z) && CellIndex(x, y, z) >= 0;
  const Handle* at = near && HaloReady() ? cells_.data() + CellIndex(x, y, z) : nullptr;
  for (int i = 0; i < kDirectionCount; ++i) {
    const Vector3 q = p + DirectionOffset(i);
    const int* o = kDirectionOffsets[i];
    Voxel* n;
    if (at) {
      // Empty cells are skipped without a lookup; voxels of this chunk come straight from
      // the table, the others (marked in the halo) from their chunk.
      const Handle h = at[neighbourStep_[i]];
      if (h == VoxelList::kNone) continue;
      if (h >= 0) {
        // In this chunk: new flags only, straight from the neighbour's cell.
        voxels.at(h).directions = FlagsAt(at + neighbourStep_[i]);
        continue;
      }
      n = NearCell(x + o[0], y + o[1], z + o[2]);
    } else {
      n = near ? NearCell(x + o[0], y + o[1], z + o[2]) : FindInWorld(q);
    }
    if (!n) continue;
    // A neighbour found in this chunk is held here; one found elsewhere may still have a
    // twin here only off the grid, which HasVoxelLocal settles.
    bool fromNeighbour = n->chunk != this && !HasVoxelLocal(q);
    n->CalculateDirectionsSub(fromNeighbour);
  }
  // The cells around that no flag covers (the horizontal edges and the corners) keep their
  // flags, but the editing mesh darkens their faces' corners by this cell: the chunks holding
  // them are built again.
  for (int dx : {-1, 1})
    for (int dz : {-1, 1})
      for (int dy = -1; dy <= 1; ++dy) {
        // As above: the table tells empty cells and this chunk's own voxels apart at once.
        if (at && at[dx * stride_[0] + dy * stride_[1] + dz * stride_[2]] != kElsewhere) continue;
        Voxel* n = near ? NearCell(x + dx, y + dy, z + dz)
                        : FindInWorld(p + Vector3(static_cast<float>(dx), static_cast<float>(dy),
                                                  static_cast<float>(dz)));
        if (n && n->chunk != this) n->chunk->RecalculateMesh();
      }
}

std::vector<NativeVoxel> Chunk::GetNativeVoxels() const {
  std::vector<NativeVoxel> out;
  out.reserve(voxels.size());
  for (const Voxel& v : voxels) out.push_back(v.nativeCopy());
  return out;
}

// ---------------------------------------------------------------------------------------
// Editing

void Chunk::AddVoxel(Vector3 p, bool recalculate) { AddNewVoxel(p, Voxel::kDefaultColor, recalculate); }
void Chunk::AddVoxel(Vector3 p, Color color, bool recalculate) { AddNewVoxel(p, color, recalculate); }

void Chunk::AddNewVoxel(Vector3 p, Color color, bool recalculate) {
  MeshBuilder::Batch batch(*builder);
  if (FindLocal(p) != VoxelList::kNone) return;
  builder->NoteChange(*this);
  Voxel& v = Append(Voxel(p, this, color));
  v.CalculateDirectionsMaster();
  if (recalculate) RecalculateMesh();
}

bool Chunk::RemoveVoxel(Vector3 p, bool recalculate) {
  MeshBuilder::Batch batch(*builder);
  Handle h = FindLocal(p);
  if (h == VoxelList::kNone) return false;
  builder->NoteChange(*this);
  const Vector3 removed = voxels.at(h).position;
  Detach(h);
  Voxel::CalculateDirectionsMaster(removed, *this);
  if (voxels.empty())
    builder->RemoveChunk(*this);
  else if (recalculate)
    RecalculateMesh();
  return true;
}

void Chunk::Detach(Handle h) {
  int32_t x, y, z, cell = -1;
  if (Whole(voxels.at(h).position, x, y, z)) cell = CellIndex(x, y, z);
  if (cell >= 0 && cells_[cell] == h) {
    SetCell(x, y, z, cell, VoxelList::kNone);
  } else {
    strays_.erase(std::find(strays_.begin(), strays_.end(), h));
    NoteStrays(-1);
  }
  voxels.Erase(h);
}

bool Chunk::InTable(Vector3 p) const {
  int32_t x, y, z;
  return Whole(p, x, y, z) && CellIndex(x, y, z) >= 0;
}

void Chunk::PaintVoxel(Vector3 p, Color color, bool recalculate) {
  MeshBuilder::Batch batch(*builder);
  Handle h = FindLocal(p);
  if (h == VoxelList::kNone) return;
  builder->NoteChange(*this);
  voxels.at(h).SetColor(color);
  if (recalculate) RecalculateMesh();
}

// ---------------------------------------------------------------------------------------
// Flood painting

void Chunk::PaintVoxels(Vector3 p, Color color) { Flood(p, color, nullptr); }
void Chunk::PaintVoxelsByColor(Vector3 p, Color color, Color baseColor) { Flood(p, color, &baseColor); }

void Chunk::HandleNeighbours(Voxel::Slots v, std::vector<Voxel*>& found, std::vector<Chunk*>& chunks,
                             PositionSet& exclude) {
  Search(v, found, chunks, exclude, nullptr);
}

void Chunk::HandleNeighbours(Voxel::Slots v, std::vector<Voxel*>& found, std::vector<Chunk*>& chunks,
                             PositionSet& exclude, Color baseColor) {
  Search(v, found, chunks, exclude, &baseColor);
}

void Chunk::Search(Voxel::Slots start, std::vector<Voxel*>& found, std::vector<Chunk*>& chunks,
                   PositionSet& exclude, const Color* baseColor) {
  // Every voxel enters `exclude` as it is found, so each is found once; the order of finding
  // does not change the found set, and a work list replaces the nesting of one call per step.
  std::vector<Voxel*> work;
  Chunk* lastChunk = nullptr;
  auto take = [&](const Voxel::Slots& slots) {
    for (Voxel* v : slots) {
      if (!v) continue;
      exclude.Insert(v->position);
      if (v->chunk != lastChunk) {
        lastChunk = v->chunk;
        if (std::find(chunks.begin(), chunks.end(), lastChunk) == chunks.end()) chunks.push_back(lastChunk);
      }
      found.push_back(v);
      work.push_back(v);
    }
  };
  take(start);
  while (!work.empty()) {
    Voxel* v = work.back();
    work.pop_back();
    take(baseColor ? v->Neighbours(exclude, *baseColor) : v->Neighbours(exclude));
  }
}

void Chunk::Flood(Vector3 p, Color color, const Color* baseColor) {
  MeshBuilder::Batch batch(*builder);
  // The seed is the touched voxel itself. Where the chunk has none there (the touch met the
  // floor inside the chunk's span), nothing was touched and nothing is painted.
  Handle h = FindLocal(p);
  if (h == VoxelList::kNone) return;
  // The seed opens the search, so a voxel with no joined neighbour is a region of its own.
  Voxel::Slots start{};
  start[0] = &voxels.at(h);
  std::vector<Voxel*> found;
  std::vector<Chunk*> chunks;
  PositionSet exclude;
  Search(start, found, chunks, exclude, baseColor);
  // Colours change only now, so the search saw them as they were at the touch.
  for (Chunk* c : chunks) builder->NoteChange(*c);
  for (Voxel* v : found) v->SetColor(color);
  for (Chunk* c : chunks) c->RecalculateMesh();
}

// ---------------------------------------------------------------------------------------
// Records

std::vector<VoxelData> Chunk::GetVoxelData() const {
  std::vector<VoxelData> out;
  out.reserve(voxels.size());
  for (const Voxel& v : voxels) out.emplace_back(v.position, v.color);
  return out;
}

ChunkData Chunk::GetData() const { return ChunkData(position, GetVoxelData(), false); }

void Chunk::SetData(const ChunkData& data) { SetData(data, {}); }

void Chunk::SetData(const ChunkData& data, const std::vector<float>& alpha) {
  MeshBuilder::Batch batch(*builder);
  builder->NoteChange(*this);
  // `position` is the chunk's key in the chunk set and stays: records of this chunk carry it
  // already, and a record of another position must not leave the set unable to find it.
  if (!inChunkSet()) position = data.position();

  std::vector<Vector3> old;
  old.reserve(voxels.size());
  for (const Voxel& v : voxels) old.push_back(v.position);
  // The old voxels leave the adjacent chunks' halos with the list.
  ClearHaloMarks();
  voxels.Clear();
  Reindex();
  FillHalo();

  // The voxels go in without their bookkeeping; the flags of everything they and the old
  // content touch are settled once afterwards, which leaves the same flags and meshes.
  const bool useAlpha = alpha.size() == data.voxels.size();
  const bool table = dim_[0] > 0;
  std::vector<Voxel*> strayed;
  for (size_t i = 0; i < data.voxels.size(); ++i) {
    const VoxelData& v = data.voxels[i];
    if (FindLocal(v.position()) != VoxelList::kNone) continue;
    Voxel& added = Append(Voxel(v.position(), this, Color(v.r, v.g, v.b, useAlpha ? alpha[i] : 1.0f)));
    if (!table || !InTable(added.position)) strayed.push_back(&added);
  }
  const bool emptied = voxels.empty();
  if (emptied)
    builder->RemoveChunk(*this);
  else
    RecalculateMesh();

  if (table) {
    // The span and the cells around it: the only places whose flags can change.
    builder->RefreshFlags(
        Vector3(static_cast<float>(lo_[0]), static_cast<float>(lo_[1]), static_cast<float>(lo_[2])),
        Vector3(static_cast<float>(lo_[0] + dim_[0] - 1), static_cast<float>(lo_[1] + dim_[1] - 1),
                static_cast<float>(lo_[2] + dim_[2] - 1)));
  }
  for (Voxel* v : strayed) v->CalculateDirectionsMaster();
  for (Vector3 q : old)
    if (!table || !InTable(q)) Voxel::CalculateDirectionsMaster(q, *this);
  const float n = static_cast<float>(builder->chunkSize);
  for (int i = 0; i < kUpFront; ++i)
    if (Chunk* next = builder->FindChunk(position + DirectionOffset(i) * n)) next->RecalculateMesh();
}

// ---------------------------------------------------------------------------------------
// Meshes

void Chunk::RecalculateMesh() { builder->RequestRebuild(*this); }

void Chunk::BuildMeshNow() {
  if (!builder->drawn) return;
  std::shared_ptr<Mesh> mesh = builder->BuildSurface(voxels, SurfaceMesher::Mode::kEditing);
  ++rebuildCount_;
  if (meshFilter) meshFilter->mesh = mesh;
  if (meshCollider) meshCollider->SetSharedMesh(mesh);
}

void Chunk::RecalculatePerfectMesh(const MeshCallback& callback, bool wholeModel) {
  if (!callback) {
    RecalculateMesh();
    return;
  }
  std::vector<Color> colors;
  std::shared_ptr<Mesh> mesh = wholeModel
                                   ? builder->BuildWorldSurface(SurfaceMesher::Mode::kColorStrip, &colors)
                                   : builder->BuildSurface(voxels, SurfaceMesher::Mode::kExport, &colors);
  callback(std::move(mesh), std::move(colors));
}

size_t Chunk::MemoryBytes() const {
  return sizeof(Chunk) + voxels.MemoryBytes() + cells_.capacity() * sizeof(Handle) +
         strays_.capacity() * sizeof(Handle);
}

}  // namespace vw
