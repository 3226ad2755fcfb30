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

// The direction back from each neighbour: kDirectionOffsets[kOpposite[i]] = -kDirectionOffsets[i].
constexpr std::array<int, kDirectionCount> kOpposite = [] {
  std::array<int, kDirectionCount> back{};
  for (int i = 0; i < kDirectionCount; ++i)
    for (int j = 0; j < kDirectionCount; ++j)
      if (kDirectionOffsets[j][0] == -kDirectionOffsets[i][0] &&
          kDirectionOffsets[j][1] == -kDirectionOffsets[i][1] &&
          kDirectionOffsets[j][2] == -kDirectionOffsets[i][2])
        back[static_cast<size_t>(i)] = j;
  return back;
}();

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
  // The collider may outlive this chunk for the rest of the frame.
  if (meshCollider) meshCollider->SetSharedMesh(nullptr);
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
  table_.Reset(static_cast<int32_t>(cells));
  const size_t straysBefore = strays_.size();
  strays_.clear();
  for (auto it = voxels.begin(); it != voxels.end(); ++it) {
    int32_t x, y, z, cell = -1;
    if (Whole(it->position, x, y, z)) cell = CellIndex(x, y, z);
    if (cell >= 0)
      table_.Set(cell, it.handle());
    else
      strays_.push_back(it.handle());
  }
  NoteStrays(static_cast<int64_t>(strays_.size()) - static_cast<int64_t>(straysBefore));
}

void Chunk::NoteStrays(int64_t delta) {
  if (delta != 0 && inChunkSet()) builder->chunks.strayCount_ += delta;
}

void Chunk::FillHalo() {
  // The table is fresh: only the cells of adjacent chunks that hold voxels need marks.
  haloFilled_ = false;
  if (!tiled_ || !TableCurrent()) return;
  for (int slot = 0; slot < 27; ++slot) {
    if (slot == 13) continue;
    const Chunk* owner = Adjacent(slot);
    if (!owner) continue;
    if (!owner->TableCurrent()) return;
    int32_t from[3], to[3];
    HaloRegion(slot, from, to);
    // The region lies in the owner's span (or the spans do not tile, and nothing is marked).
    if (owner->CellIndex(from[0], from[1], from[2]) < 0 || owner->CellIndex(to[0], to[1], to[2]) < 0) return;
    for (int32_t z = from[2]; z <= to[2]; ++z)
      for (int32_t y = from[1]; y <= to[1]; ++y) {
        const int32_t theirs = owner->CellIndex(from[0], y, z), mine = PaddedIndex(from[0], y, z);
        for (int32_t i = 0; i <= to[0] - from[0]; ++i)
          if (owner->table_.Occupied(theirs + i)) table_.Mark(mine + i, true);
      }
  }
  haloFilled_ = true;
}

void Chunk::HaloRegion(int slot, int32_t from[3], int32_t to[3]) const {
  const int s[3] = {slot % 3, slot / 3 % 3, slot / 9};
  for (int a = 0; a < 3; ++a) {
    from[a] = s[a] == 0 ? lo_[a] - 1 : s[a] == 1 ? lo_[a] : lo_[a] + dim_[a];
    to[a] = s[a] == 0 ? lo_[a] - 1 : s[a] == 1 ? lo_[a] + dim_[a] - 1 : lo_[a] + dim_[a];
  }
}

void Chunk::MirrorIntoHalos(const int32_t lo[3], const int32_t hi[3]) {
  for (int slot = 0; slot < 27; ++slot) {
    if (slot == 13) continue;
    Chunk* other = Adjacent(slot);
    if (!other || !other->TableCurrent()) continue;
    // This chunk's cells in the other's halo: the layer of the span facing it.
    const int s[3] = {slot % 3, slot / 3 % 3, slot / 9};
    int32_t from[3], to[3];
    for (int a = 0; a < 3; ++a) {
      const int32_t last = lo_[a] + dim_[a] - 1;
      from[a] = std::max(lo[a], s[a] == 2 ? last : lo_[a]);
      to[a] = std::min(hi[a], s[a] == 0 ? lo_[a] : last);
    }
    if (from[0] > to[0] || from[1] > to[1] || from[2] > to[2]) continue;
    if (other->PaddedIndex(from[0], from[1], from[2]) < 0 || other->PaddedIndex(to[0], to[1], to[2]) < 0)
      continue;
    for (int32_t z = from[2]; z <= to[2]; ++z)
      for (int32_t y = from[1]; y <= to[1]; ++y) {
        const int32_t mine = CellIndex(from[0], y, z), theirs = other->PaddedIndex(from[0], y, z);
        for (int32_t i = 0; i <= to[0] - from[0]; ++i)
          if (table_.Occupied(mine + i)) other->table_.Mark(theirs + i, true);
      }
  }
}

void Chunk::SetCell(int32_t x, int32_t y, int32_t z, int32_t cell, Handle h) {
  table_.Set(cell, h);
  // Adjacent chunks whose halo holds this cell: across each side of the span it touches.
  int lowSlot[3], highSlot[3];
  const int32_t c[3] = {x, y, z};
  for (int a = 0; a < 3; ++a) {
    const int32_t d = c[a] - lo_[a];
    lowSlot[a] = d == 0 ? 0 : 1;
    highSlot[a] = d == dim_[a] - 1 ? 2 : 1;
  }
  if (lowSlot[0] + lowSlot[1] + lowSlot[2] == 3 && highSlot[0] + highSlot[1] + highSlot[2] == 3) return;
  const bool mark = h != VoxelList::kNone;
  for (int sz = lowSlot[2]; sz <= highSlot[2]; ++sz)
    for (int sy = lowSlot[1]; sy <= highSlot[1]; ++sy)
      for (int sx = lowSlot[0]; sx <= highSlot[0]; ++sx) {
        const int slot = sx + 3 * sy + 9 * sz;
        if (slot == 13) continue;
        Chunk* other = Adjacent(slot);
        if (!other || !other->TableCurrent()) continue;
        const int32_t at = other->PaddedIndex(x, y, z);
        if (at >= 0) other->table_.Mark(at, mark);
      }
}

void Chunk::FillCells(const int32_t lo[3], const int32_t hi[3], Color color, const int64_t boxLo[3],
                      const int64_t boxHi[3]) {
  meshCurrent_ = false;
  const Directions enclosed = Directions::FromBits(Directions::kEdgeMask);
  for (int32_t x = lo[0]; x <= hi[0]; ++x)
    for (int32_t y = lo[1]; y <= hi[1]; ++y) {
      const bool innerRow = x > boxLo[0] && x < boxHi[0] && y > boxLo[1] && y < boxHi[1];
      int32_t cell = CellIndex(x, y, lo[2]);
      for (int32_t z = lo[2]; z <= hi[2]; ++z, cell += stride_[2]) {
        const bool inner = innerRow && z > boxLo[2] && z < boxHi[2];
        if (table_.Occupied(cell)) {
          if (inner) SetFlags(voxels.at(table_.At(cell)), enclosed);
          continue;
        }
        Voxel v(Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)), this, color);
        if (inner) v.directions = enclosed;
        table_.Set(cell, voxels.PushBack(v));
      }
    }
  MirrorIntoHalos(lo, hi);
}

void Chunk::ClearHaloMarks() {
  for (auto it = voxels.begin(); it != voxels.end(); ++it) {
    int32_t x, y, z, cell = -1;
    if (Whole(it->position, x, y, z)) cell = CellIndex(x, y, z);
    if (cell >= 0) SetCell(x, y, z, cell, VoxelList::kNone);
  }
}

void Chunk::SpanBits(std::vector<uint64_t>& out) const {
  out.assign(table_.bits().size(), 0);
  for (int32_t pz = 1; pz <= dim_[2]; ++pz)
    for (int32_t py = 1; py <= dim_[1]; ++py) {
      const int32_t first = 1 + py * stride_[1] + pz * stride_[2];
      for (int32_t cell = first; cell < first + dim_[0]; ++cell)
        out[static_cast<size_t>(cell) >> 6] |= uint64_t{1} << (cell & 63);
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
  if (table_.empty() || dx >= static_cast<uint32_t>(dim_[0] + 2) ||
      dy >= static_cast<uint32_t>(dim_[1] + 2) || dz >= static_cast<uint32_t>(dim_[2] + 2))
    return -1;
  return static_cast<int32_t>(dx) + static_cast<int32_t>(dy) * stride_[1] +
         static_cast<int32_t>(dz) * stride_[2];
}

bool Chunk::TableCurrent() const {
  return !table_.empty() && indexedChunkSize_ == builder->chunkSize && indexedPosition_ == position;
}

bool Chunk::OwnsCellsDirectly() const { return setPlace_ >= 0 && strays_.empty() && TableCurrent(); }

bool Chunk::HaloReady() const {
  return haloFilled_ && tiled_ && setPlace_ >= 0 && builder->chunks.strayCount_ == 0 && TableCurrent();
}

Voxel& Chunk::Append(const Voxel& voxel) {
  meshCurrent_ = false;
  Handle h = voxels.PushBack(voxel);
  Voxel& v = voxels.at(h);
  openVoxels_ += (v.directions.bits() & Directions::kFaceMask) != 0;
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
    if (cell >= 0) found = table_.At(cell);
  } else if (!table_.empty() && std::fabs(p.x) < kWholeLimit && std::fabs(p.y) < kWholeLimit &&
             std::fabs(p.z) < kWholeLimit) {
    // Only the nearest whole cell can lie within the equality tolerance.
    int32_t cell = CellIndex(static_cast<int32_t>(std::round(p.x)), static_cast<int32_t>(std::round(p.y)),
                             static_cast<int32_t>(std::round(p.z)));
    const Handle h = cell >= 0 ? table_.At(cell) : VoxelList::kNone;
    if (h != VoxelList::kNone && Vector3::ApproxEqual(voxels.at(h).position, p)) found = h;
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
    if (cell >= 0) {
      const Handle h = table_.At(cell);
      return h == VoxelList::kNone ? nullptr : &voxels.at(h);
    }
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
  const Handle h = owner->table_.At(cell);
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
        const bool occupied = cell >= 0
                                  ? table_.Occupied(cell + dx + dy * stride_[1] + dz * stride_[2])
                                  : FindInWorld(p + Vector3(static_cast<float>(dx), static_cast<float>(dy),
                                                            static_cast<float>(dz))) != nullptr;
        if (occupied) around |= bit;
      }
  return around;
}

Directions Chunk::FlagsAt(int32_t cell) const {
  // Every neighbour cell is in the table or its halo.
  uint32_t occupied = 0;
  for (int i = 0; i < kDirectionCount; ++i)
    occupied |= static_cast<uint32_t>(table_.Occupied(cell + neighbourStep_[i])) << i;
  return Directions::FromBits(
      static_cast<uint16_t>((~occupied & Directions::kFaceMask) | (occupied & Directions::kEdgeMask)));
}

Directions Chunk::ComputeDirections(Vector3 p) const {
  uint16_t bits = 0;
  int32_t x, y, z;
  if (HaloReady() && Whole(p, x, y, z)) {
    const int32_t cell = CellIndex(x, y, z);
    if (cell >= 0) return FlagsAt(cell);
  }
  if (FastCells() && Whole(p, x, y, z)) {
    int32_t cell = CellIndex(x, y, z);
    bool interior = cell >= 0 && x > lo_[0] && x < lo_[0] + dim_[0] - 1 && y > lo_[1] &&
                    y < lo_[1] + dim_[1] - 1 && z > lo_[2] && z < lo_[2] + dim_[2] - 1;
    if (interior) {
      for (int i = 0; i < kDirectionCount; ++i) {
        bool occupied = table_.Occupied(cell + neighbourStep_[i]);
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
          occupied = table_.Occupied(cell + neighbourStep_[i]);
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
  const int32_t at = near && HaloReady() ? CellIndex(x, y, z) : -1;
  for (int i = 0; i < kDirectionCount; ++i) {
    const Vector3 q = p + DirectionOffset(i);
    const int* o = kDirectionOffsets[i];
    Voxel* n;
    if (at >= 0) {
      // Empty cells are skipped without a lookup; voxels of this chunk come straight from
      // the table, the others (marked in the halo) from their chunk.
      const int32_t cell = at + neighbourStep_[i];
      if (!table_.Occupied(cell)) continue;
      const Handle h = table_.At(cell);
      if (h != VoxelList::kNone) {
        // In this chunk: new flags only. Of the neighbour's, only the one towards this cell
        // can have changed (the others describe cells that did not).
        Voxel& n = voxels.at(h);
        Directions d = n.directions;
        const int back = kOpposite[i];
        d.Set(back, table_.Occupied(at) != (back < kUpFront));
        SetFlags(n, d);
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
        if (at >= 0) {
          const int32_t cell = at + dx * stride_[0] + dy * stride_[1] + dz * stride_[2];
          if (!table_.Occupied(cell) || table_.At(cell) != VoxelList::kNone) continue;
        }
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
  meshCurrent_ = false;
  openVoxels_ -= (voxels.at(h).directions.bits() & Directions::kFaceMask) != 0;
  if (cell >= 0 && table_.At(cell) == h) {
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

bool Chunk::FloodOnTables(Handle seed, Color color, const Color* baseColor) {
  // Every voxel on its chunk's table: visited marks are bits in flat tables per chunk.
  ChunkSet& set = builder->chunks;
  if (set.strayCount() != 0) return false;
  std::vector<std::vector<uint64_t>> visited(static_cast<size_t>(set.PlaceCount()));
  std::vector<Chunk*> touched;
  struct Item {
    int32_t place;
    Handle voxel;
  };
  std::vector<Item> work;
  // The same search as Search: a voxel is taken (and now painted at once, which the search
  // cannot see, as it never looks at a taken voxel again) when first found through a closed
  // face of a taken one, the seed first; the last taken is looked from first.
  auto take = [&](Chunk& owner, uint64_t& word, uint64_t bit, Handle h) {
    word |= bit;
    if (!owner.floodTouched_) {
      owner.floodTouched_ = true;
      touched.push_back(&owner);
      builder->NoteChange(owner);
    }
    owner.voxels.at(h).SetColor(color);
    work.push_back({owner.setPlace_, h});
  };
  auto marksOf = [&](const Chunk& owner) -> std::vector<uint64_t>& {
    std::vector<uint64_t>& marks = visited[static_cast<size_t>(owner.setPlace_)];
    if (marks.empty()) marks.assign(owner.table_.bits().size(), 0);
    return marks;
  };
  auto visit = [&](const Voxel& v) {
    Chunk& chunk = *v.chunk;
    const int32_t x = static_cast<int32_t>(v.position.x), y = static_cast<int32_t>(v.position.y),
                  z = static_cast<int32_t>(v.position.z);
    for (int i = 0; i < kUpFront; ++i) {
      if (v.directions[i]) continue;  // open: nothing there
      const int* o = kDirectionOffsets[i];
      const int32_t qx = x + o[0], qy = y + o[1], qz = z + o[2];
      Chunk* owner = &chunk;
      int32_t cell = chunk.CellIndex(qx, qy, qz);
      if (cell < 0) {
        Voxel* n = chunk.FastCells()
                       ? chunk.NearCell(qx, qy, qz)
                       : builder->GetVoxel(
                             Vector3(static_cast<float>(qx), static_cast<float>(qy), static_cast<float>(qz)));
        if (!n) continue;
        owner = n->chunk;
        cell = owner->CellIndex(qx, qy, qz);
      } else if (!chunk.table_.Occupied(cell)) {
        continue;
      }
      uint64_t& word = marksOf(*owner)[static_cast<size_t>(cell) >> 6];
      const uint64_t bit = uint64_t{1} << (cell & 63);
      if (word & bit) continue;
      const Handle h = owner->table_.At(cell);
      if (baseColor && !Voxel::SameColor(owner->voxels.at(h).color, *baseColor)) continue;
      take(*owner, word, bit, h);
    }
  };
  const int32_t seedCell = CellIndex(static_cast<int32_t>(voxels.at(seed).position.x),
                                     static_cast<int32_t>(voxels.at(seed).position.y),
                                     static_cast<int32_t>(voxels.at(seed).position.z));
  take(*this, marksOf(*this)[static_cast<size_t>(seedCell) >> 6], uint64_t{1} << (seedCell & 63), seed);
  while (!work.empty()) {
    const Item item = work.back();
    work.pop_back();
    visit(set.At(item.place)->voxels.at(item.voxel));
  }
  for (Chunk* c : touched) {
    c->floodTouched_ = false;
    c->RecalculateMesh();
  }
  return true;
}

void Chunk::Flood(Vector3 p, Color color, const Color* baseColor) {
  MeshBuilder::Batch batch(*builder);
  // The seed is the touched voxel itself. Where the chunk has none there (the touch met the
  // floor inside the chunk's span), nothing was touched and nothing is painted.
  Handle h = FindLocal(p);
  if (h == VoxelList::kNone) return;
  if (FloodOnTables(h, color, baseColor)) return;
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
  meshCurrent_ = false;
  openVoxels_ = 0;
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

void Chunk::RecalculateMesh() {
  // Asked for because something the mesh shows changed: until it is built, it lags.
  meshCurrent_ = false;
  builder->RequestRebuild(*this);
}

void Chunk::BuildMeshNow() {
  if (!builder->drawn) return;
  InstallMesh(BuildMesh());
}

std::shared_ptr<const ChunkMesh> Chunk::BuildMesh() const {
  std::vector<MeshVoxel> input;
  // A chunk whose voxels are all enclosed has an empty surface; its voxels need no walk.
  if (openVoxels_ > 0) {
    input.reserve(static_cast<size_t>(openVoxels_));
    MeshBuilder::AppendEditingInput(voxels, input);
  }
  return std::make_shared<const ChunkMesh>(std::move(input));
}

void Chunk::InstallMesh(std::shared_ptr<const ChunkMesh> mesh) {
  ++rebuildCount_;
  meshCurrent_ = true;
  mesh_ = std::move(mesh);
  if (meshFilter) {
    meshFilter->mesh = nullptr;
    meshFilter->source = mesh_;
  }
  if (meshCollider) meshCollider->SetSharedSource(mesh_, &tracer_);
}

bool Chunk::SettleCell(int32_t cell, bool halo) {
  Voxel& v = voxels.at(table_.At(cell));
  const Directions d = halo ? FlagsAt(cell) : ComputeDirections(v.position);
  if (d == v.directions) return false;
  SetFlags(v, d);
  return true;
}

void Chunk::SetFlags(Voxel& voxel, Directions flags) {
  const uint16_t was = voxel.directions.bits() & Directions::kFaceMask,
                 now = flags.bits() & Directions::kFaceMask;
  if (was != now) {
    meshCurrent_ = false;
    openVoxels_ += (now != 0) - (was != 0);
  }
  voxel.directions = flags;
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
  return sizeof(Chunk) + voxels.MemoryBytes() + table_.MemoryBytes() + strays_.capacity() * sizeof(Handle);
}

}  // namespace vw
