#include "world/MeshBuilder.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <exception>
#include <mutex>
#include <thread>

#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"
#include "world/CellMarks.h"
#include "world/ChunkGrid.h"
#include "world/PositionSet.h"

namespace vw {

namespace {

constexpr const char* kVertexColorInfluence = "_VertexColorInfluence";

constexpr float kExactLimit = ChunkGrid::kExactLimit;

bool IsFinite(Vector3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Whole-number positions well inside the range where chunk rounding is exact.
bool SmallWhole(Vector3 p, int32_t& x, int32_t& y, int32_t& z) {
  constexpr float kLimit = kExactLimit / 2;
  if (!(std::fabs(p.x) < kLimit && std::fabs(p.y) < kLimit && std::fabs(p.z) < kLimit)) return false;
  x = static_cast<int32_t>(p.x);
  y = static_cast<int32_t>(p.y);
  z = static_cast<int32_t>(p.z);
  return static_cast<float>(x) == p.x && static_cast<float>(y) == p.y && static_cast<float>(z) == p.z;
}

}  // namespace

MeshBuilder::MeshBuilder() : rayGrid_(*this) {}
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

void MeshBuilder::OnEnable() { scene().physics().AddGroup(&rayGrid_); }
void MeshBuilder::OnDisable() { scene().physics().RemoveGroup(&rayGrid_); }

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
    c = Vector3(static_cast<float>(ChunkGrid::ChunkOfCell(static_cast<int64_t>(p.x), chunkSize)),
                static_cast<float>(ChunkGrid::ChunkOfCell(static_cast<int64_t>(p.y), chunkSize)),
                static_cast<float>(ChunkGrid::ChunkOfCell(static_cast<int64_t>(p.z), chunkSize)));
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

Chunk& MeshBuilder::InsertChunk(std::unique_ptr<Chunk> chunk, bool quiet) {
  Chunk& added = *chunk;
  if (listener) listener->ChunkChanging(added.position, nullptr);
  chunks.Add(std::move(chunk));
  // Only now can voxels of other chunks next to the first voxel see it.
  if (!quiet) added.voxels.front().CalculateDirectionsMaster();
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
  collider.SetGroup(&rayGrid_);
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

// The whole-number box between two corners (as Bounds1 on each axis).
void BoxOf(Vector3 a, Vector3 b, int64_t lo[3], int64_t hi[3]) {
  Bounds1(a.x, b.x, lo[0], hi[0]);
  Bounds1(a.y, b.y, lo[1], hi[1]);
  Bounds1(a.z, b.z, lo[2], hi[2]);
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
// one-by-one edits leave them. On the cell tables they go chunk by chunk: each chunk's part of
// the box in one pass, the chunks in the order in which the one-by-one walk (x outermost,
// z innermost) first changes them, which is the order the world hears of them and makes them.
void MeshBuilder::AddVoxels(Vector3 a, Vector3 b) {
  if (!IsFinite(a) || !IsFinite(b)) return;
  Batch batch(*this);
  int64_t lo[3], hi[3];
  BoxOf(a, b, lo, hi);
  if (!OnTables(lo, hi)) {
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
    return;
  }
  std::vector<BoxPart> parts;
  PartsOf(lo, hi, parts);
  struct Change {
    const BoxPart* part;
    Chunk* chunk;  // null: made by the edit
    int32_t first[3];
  };
  std::vector<Change> changes;
  for (const BoxPart& part : parts) {
    Chunk* chunk = chunks.Find(part.chunkPosition);
    if (!chunk) {
      changes.push_back({&part, nullptr, {part.lo[0], part.lo[1], part.lo[2]}});
      continue;
    }
    chunk->RecalculateMesh();
    ForCells(part, [&](int32_t x, int32_t y, int32_t z) {
      if (chunk->table_.Occupied(chunk->CellIndex(x, y, z))) return true;
      changes.push_back({&part, chunk, {x, y, z}});
      return false;
    });
  }
  std::sort(changes.begin(), changes.end(), [](const Change& l, const Change& r) {
    return std::lexicographical_compare(l.first, l.first + 3, r.first, r.first + 3);
  });
  for (const Change& change : changes) {
    const BoxPart& part = *change.part;
    Chunk* chunk = change.chunk;
    if (chunk) {
      NoteChange(*chunk);
    } else {
      const Vector3 first(static_cast<float>(change.first[0]), static_cast<float>(change.first[1]),
                          static_cast<float>(change.first[2]));
      chunk =
          &InsertChunk(std::make_unique<Chunk>(part.chunkPosition, first, Voxel::kDefaultColor, *this), true);
    }
    chunk->table_.Reserve(static_cast<int32_t>(chunk->voxels.size()) + (part.hi[0] - part.lo[0] + 1) *
                                                                           (part.hi[1] - part.lo[1] + 1) *
                                                                           (part.hi[2] - part.lo[2] + 1));
    chunk->FillCells(part.lo, part.hi, Voxel::kDefaultColor, lo, hi);
  }
  RefreshFlagsOnTables(lo, hi, true);
}

void MeshBuilder::RemoveVoxels(Vector3 a, Vector3 b) {
  if (!IsFinite(a) || !IsFinite(b)) return;
  Batch batch(*this);
  int64_t lo[3], hi[3];
  BoxOf(a, b, lo, hi);
  if (!OnTables(lo, hi)) {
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
    return;
  }
  std::vector<BoxPart> parts;
  PartsOf(lo, hi, parts);
  // Each chunk is heard of at its first voxel in the walk's order and, once emptied, leaves
  // the world at its last (the order of leaving decides which places are refilled first).
  struct Change {
    const BoxPart* part;
    Chunk* chunk;
    int32_t first[3], last[3];
  };
  std::vector<Change> changes;
  for (const BoxPart& part : parts) {
    Chunk* chunk = chunks.Find(part.chunkPosition);
    if (!chunk) continue;
    chunk->RecalculateMesh();
    Change change{&part, chunk, {}, {}};
    bool any = false;
    ForCells(part, [&](int32_t x, int32_t y, int32_t z) {
      if (!chunk->table_.Occupied(chunk->CellIndex(x, y, z))) return true;
      const int32_t at[3] = {x, y, z};
      if (!any) std::copy(at, at + 3, change.first);
      std::copy(at, at + 3, change.last);
      any = true;
      return true;
    });
    if (any) changes.push_back(change);
  }
  auto before = [](const int32_t* l, const int32_t* r) {
    return std::lexicographical_compare(l, l + 3, r, r + 3);
  };
  std::sort(changes.begin(), changes.end(),
            [&](const Change& l, const Change& r) { return before(l.first, r.first); });
  for (const Change& change : changes) {
    const BoxPart& part = *change.part;
    Chunk& chunk = *change.chunk;
    NoteChange(chunk);
    ForCells(part, [&](int32_t x, int32_t y, int32_t z) {
      const int32_t cell = chunk.CellIndex(x, y, z);
      if (chunk.table_.Occupied(cell)) chunk.Detach(chunk.table_.At(cell));
      return true;
    });
  }
  std::vector<const Change*> emptied;
  for (const Change& change : changes)
    if (change.chunk->voxels.empty()) emptied.push_back(&change);
  std::sort(emptied.begin(), emptied.end(),
            [&](const Change* l, const Change* r) { return before(l->last, r->last); });
  for (const Change* change : emptied) RemoveChunk(*change->chunk);
  RefreshFlagsOnTables(lo, hi);
}

template <class F>
void MeshBuilder::ForCells(const BoxPart& part, F&& f) {
  for (int32_t x = part.lo[0]; x <= part.hi[0]; ++x)
    for (int32_t y = part.lo[1]; y <= part.hi[1]; ++y)
      for (int32_t z = part.lo[2]; z <= part.hi[2]; ++z)
        if (!f(x, y, z)) return;
}

bool MeshBuilder::OnTables(const int64_t lo[3], const int64_t hi[3]) const {
  if (!ChunkGrid::Tabled(chunkSize) || chunks.strayCount() != 0) return false;
  const int64_t limit = static_cast<int64_t>(kExactLimit / 2);
  for (int a = 0; a < 3; ++a)
    if (lo[a] - 1 <= -limit || hi[a] + 1 >= limit) return false;
  return true;
}

void MeshBuilder::PartsOf(const int64_t lo[3], const int64_t hi[3], std::vector<BoxPart>& out) const {
  // Per axis, the chunk coordinates over lo..hi with the cells of each inside it.
  struct Piece {
    float coordinate;
    int32_t lo, hi;
  };
  std::vector<Piece> pieces[3];
  const int64_t n = chunkSize;
  for (int a = 0; a < 3; ++a) {
    for (int64_t c = ChunkGrid::ChunkOfCell(lo[a], n);; c += n) {
      int64_t first, last;
      ChunkGrid::SpanOf(c, n, first, last);
      if (first > hi[a]) break;
      pieces[a].push_back({static_cast<float>(c), static_cast<int32_t>(std::max(first, lo[a])),
                           static_cast<int32_t>(std::min(last, hi[a]))});
    }
  }
  out.clear();
  for (const Piece& x : pieces[0])
    for (const Piece& y : pieces[1])
      for (const Piece& z : pieces[2])
        out.push_back(
            {Vector3(x.coordinate, y.coordinate, z.coordinate), {x.lo, y.lo, z.lo}, {x.hi, y.hi, z.hi}});
}

void MeshBuilder::RefreshFlagsOnTables(const int64_t lo[3], const int64_t hi[3], bool filled) {
  const int64_t wideLo[3] = {lo[0] - 1, lo[1] - 1, lo[2] - 1}, wideHi[3] = {hi[0] + 1, hi[1] + 1, hi[2] + 1};
  // After a fill, the voxels whose neighbours all lie in the box have their flags already.
  std::vector<BoxPart> parts;
  PartsOf(wideLo, wideHi, parts);
  for (const BoxPart& part : parts) {
    Chunk* chunk = chunks.Find(part.chunkPosition);
    if (!chunk) continue;
    const bool halo = chunk->HaloReady();
    bool touched = false;
    // In the box edits' order (z innermost), which is the order the voxels of a filled box
    // lie in memory.
    for (int32_t x = part.lo[0]; x <= part.hi[0]; ++x)
      for (int32_t y = part.lo[1]; y <= part.hi[1]; ++y) {
        const bool innerRow = filled && x > lo[0] && x < hi[0] && y > lo[1] && y < hi[1];
        for (int32_t z = part.lo[2]; z <= part.hi[2]; ++z) {
          if (innerRow && z > lo[2] && z < hi[2]) {
            z = std::min(part.hi[2], static_cast<int32_t>(hi[2] - 1));
            continue;
          }
          const int32_t cell = chunk->CellIndex(x, y, z);
          if (!chunk->table_.Occupied(cell)) continue;
          chunk->SettleCell(cell, halo);
          touched = true;
        }
      }
    // Every voxel here touches the box, so its corner darkening may have changed even where
    // its flags did not.
    if (touched) chunk->RecalculateMesh();
  }
}

void MeshBuilder::RefreshFlags(Vector3 a, Vector3 b) {
  int64_t lo[3], hi[3];
  BoxOf(a, b, lo, hi);
  if (OnTables(lo, hi)) {
    RefreshFlagsOnTables(lo, hi);
    return;
  }
  ForBox(Vector3(static_cast<float>(lo[0] - 1), static_cast<float>(lo[1] - 1), static_cast<float>(lo[2] - 1)),
         Vector3(static_cast<float>(hi[0] + 1), static_cast<float>(hi[1] + 1), static_cast<float>(hi[2] + 1)),
         [&](Vector3 cell) {
           Voxel* v = GetVoxel(cell);
           if (!v) return;
           // Every voxel here touches the box, so its corner darkening may have changed even
           // where its flags did not.
           v->chunk->SetFlags(*v, v->chunk->ComputeDirections(v->position));
           v->chunk->RecalculateMesh();
         });
}

// ---------------------------------------------------------------------------------------
// Bulk additions

MeshBuilder::Bulk::Bulk(MeshBuilder& builder) : builder_(builder), batch_(builder) {}

MeshBuilder::Bulk::~Bulk() { builder_.SettleMarks(); }

void MeshBuilder::Bulk::Add(Vector3 p, Color color) {
  MeshBuilder& b = builder_;
  if (!IsFinite(p)) return;
  int32_t x, y, z;
  if (b.chunks.strayCount() == 0 && ChunkGrid::Tabled(b.chunkSize) && SmallWhole(p, x, y, z)) {
    Chunk* chunk = b.FindChunk(p);
    if (!chunk) {
      chunk = &b.InsertChunk(std::make_unique<Chunk>(b.RoundToChunkGrid(p), p, color, b), true);
    } else {
      const int32_t cell = chunk->CellIndex(x, y, z);
      if (chunk->table_.Occupied(cell)) return;
      b.NoteChange(*chunk);
      chunk->Append(Voxel(p, chunk, color));
      chunk->RecalculateMesh();
    }
    b.MarkAdded(*chunk, chunk->CellIndex(x, y, z));
    return;
  }
  const int before = b.VoxelCount();
  b.AddVoxel(p, color, false);
  if (b.VoxelCount() != before)
    if (Chunk* chunk = b.FindChunk(p)) chunk->RecalculateMesh();
}

void MeshBuilder::MarkAdded(Chunk& chunk, int32_t cell) {
  const size_t place = static_cast<size_t>(chunk.setPlace_);
  if (marks_.size() <= place) marks_.resize(place + 1);
  std::vector<uint64_t>& bits = marks_[place];
  if (bits.empty()) {
    bits.assign(chunk.table_.bits().size(), 0);
    markedPlaces_.push_back(chunk.setPlace_);
  }
  bits[static_cast<size_t>(cell) >> 6] |= uint64_t{1} << (cell & 63);
}

namespace {

// dst |= src moved by s cells (bit i of src to bit i + s), over arrays of one length.
void OrShifted(const std::vector<uint64_t>& src, int32_t s, std::vector<uint64_t>& dst) {
  const size_t n = src.size(), q = static_cast<size_t>(s >= 0 ? s : -s) >> 6;
  const int r = (s >= 0 ? s : -s) & 63;
  if (q >= n) return;
  if (s >= 0) {
    for (size_t w = n; w-- > q;) {
      uint64_t v = src[w - q] << r;
      if (r != 0 && w > q) v |= src[w - q - 1] >> (64 - r);
      dst[w] |= v;
    }
  } else {
    for (size_t w = 0; w + q < n; ++w) {
      uint64_t v = src[w + q] >> r;
      if (r != 0 && w + q + 1 < n) v |= src[w + q + 1] << (64 - r);
      dst[w] |= v;
    }
  }
}

}  // namespace

void MeshBuilder::SettleMarks() {
  // The voxels whose flags or corner darkening may have changed, per chunk: in the added
  // cells and the 26 around each, found a table word at a time (a neighbour is a fixed step
  // through the padded table); those in a halo belong to the adjacent chunk there.
  std::vector<std::vector<uint64_t>> settle(static_cast<size_t>(chunks.PlaceCount()));
  std::vector<int32_t> places;
  auto settleIn = [&](const Chunk& c) -> std::vector<uint64_t>& {
    std::vector<uint64_t>& bits = settle[static_cast<size_t>(c.setPlace_)];
    if (bits.empty()) {
      bits.assign(c.table_.bits().size(), 0);
      places.push_back(c.setPlace_);
    }
    return bits;
  };
  std::vector<uint64_t> near;
  // The span bits by span shape (a few shapes serve every chunk).
  struct Shape {
    int32_t dim[3];
    std::vector<uint64_t> span;
  };
  std::vector<Shape> shapes;
  for (int32_t place : markedPlaces_) {
    std::vector<uint64_t> added;
    added.swap(marks_[static_cast<size_t>(place)]);
    Chunk* chunk = chunks.At(place);
    if (!chunk || chunk->table_.bits().size() != added.size()) continue;
    near = added;
    for (int dz = -1; dz <= 1; ++dz)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (dx || dy || dz) OrShifted(added, dx + dy * chunk->stride_[1] + dz * chunk->stride_[2], near);
    auto shape = std::find_if(shapes.begin(), shapes.end(),
                              [&](const Shape& sh) { return std::equal(sh.dim, sh.dim + 3, chunk->dim_); });
    if (shape == shapes.end()) {
      shapes.push_back({{chunk->dim_[0], chunk->dim_[1], chunk->dim_[2]}, {}});
      chunk->SpanBits(shapes.back().span);
      shape = shapes.end() - 1;
    }
    const std::vector<uint64_t>& span = shape->span;
    const std::vector<uint64_t>& occupied = chunk->table_.bits();
    std::vector<uint64_t>& own = settleIn(*chunk);
    for (size_t w = 0; w < near.size(); ++w) {
      own[w] |= near[w] & occupied[w] & span[w];
      near[w] &= occupied[w] & ~span[w];  // now: the voxels of adjacent chunks among them
    }
    for (int slot = 0; slot < 27; ++slot) {
      const Chunk* owner = slot == 13 ? nullptr : chunk->Adjacent(slot);
      if (!owner || !owner->TableCurrent()) continue;
      int32_t from[3], to[3];
      chunk->HaloRegion(slot, from, to);
      if (owner->CellIndex(from[0], from[1], from[2]) < 0 || owner->CellIndex(to[0], to[1], to[2]) < 0)
        continue;
      std::vector<uint64_t>* theirs = nullptr;
      for (int32_t z = from[2]; z <= to[2]; ++z)
        for (int32_t y = from[1]; y <= to[1]; ++y) {
          const int32_t mine = chunk->PaddedIndex(from[0], y, z), at = owner->CellIndex(from[0], y, z);
          for (int32_t i = 0; i <= to[0] - from[0]; ++i) {
            if (!((near[static_cast<size_t>(mine + i) >> 6] >> ((mine + i) & 63)) & 1u)) continue;
            if (!theirs) theirs = &settleIn(*owner);
            (*theirs)[static_cast<size_t>(at + i) >> 6] |= uint64_t{1} << ((at + i) & 63);
          }
        }
    }
  }
  markedPlaces_.clear();
  for (int32_t place : places) {
    Chunk* chunk = chunks.At(place);
    const std::vector<uint64_t>& bits = settle[static_cast<size_t>(place)];
    const bool halo = chunk->HaloReady();
    const std::vector<uint64_t>& occupied = chunk->table_.bits();
    size_t count = 0;
    for (size_t w = 0; w < bits.size(); ++w)
      count += static_cast<size_t>(std::popcount(bits[w] & occupied[w]));
    if (count == 0) continue;
    if (count * 4 < chunk->voxels.size()) {
      for (size_t w = 0; w < bits.size(); ++w)
        for (uint64_t m = bits[w] & occupied[w]; m != 0; m &= m - 1)
          chunk->SettleCell(static_cast<int32_t>(w * 64 + static_cast<size_t>(std::countr_zero(m))), halo);
    } else {
      // Most of the chunk: in list order, the order its voxels lie in memory.
      for (const Voxel& v : chunk->voxels) {
        int32_t x, y, z;
        if (!SmallWhole(v.position, x, y, z)) continue;  // off the table: settled as it went in
        const int32_t cell = chunk->CellIndex(x, y, z);
        if (cell >= 0 && ((bits[static_cast<size_t>(cell) >> 6] >> (cell & 63)) & 1u))
          chunk->SettleCell(cell, halo);
      }
    }
    chunk->RecalculateMesh();
  }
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
    v->chunk->SetFlags(*v, v->chunk->ComputeDirections(v->position));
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

// Voxels without an open face add nothing to a mesh, so they are left out unless the mesh
// needs every voxel's colour.
void AppendMeshInput(const VoxelList& voxels, bool all, std::vector<MeshVoxel>& out) {
  for (const Voxel& v : voxels)
    if (all || (v.directions.bits() & Directions::kFaceMask))
      out.push_back({v.position, v.color, v.directions});
}

}  // namespace

void MeshBuilder::AppendEditingInput(const VoxelList& voxels, std::vector<MeshVoxel>& out) {
  for (const Voxel& v : voxels)
    if (v.directions.bits() & Directions::kFaceMask)
      out.push_back({v.position, v.color, v.directions, v.chunk->Surroundings(v.position)});
}

std::shared_ptr<Mesh> MeshBuilder::BuildSurface(const VoxelList& voxels, SurfaceMesher::Mode mode,
                                                std::vector<Color>* distinctColors) {
  return BuildSurface(mesher_, meshInput_, voxels, mode, distinctColors);
}

std::shared_ptr<Mesh> MeshBuilder::BuildSurface(SurfaceMesher& mesher, std::vector<MeshVoxel>& input,
                                                const VoxelList& voxels, SurfaceMesher::Mode mode,
                                                std::vector<Color>* distinctColors) {
  input.clear();
  if (mode == SurfaceMesher::Mode::kEditing)
    AppendEditingInput(voxels, input);
  else
    AppendMeshInput(voxels, distinctColors || mode == SurfaceMesher::Mode::kColorStrip, input);
  return mesher.Build(input, mode, distinctColors);
}

std::shared_ptr<Mesh> MeshBuilder::BuildWorldSurface(SurfaceMesher::Mode mode,
                                                     std::vector<Color>* distinctColors) {
  meshInput_.clear();
  meshInput_.reserve(static_cast<size_t>(VoxelCount()));
  const bool all = distinctColors || mode == SurfaceMesher::Mode::kColorStrip;
  for (const Chunk& chunk : chunks) AppendMeshInput(chunk.voxels, all, meshInput_);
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
    RebuildPending(places);
  }
  batchDepth_ = 0;
}

void MeshBuilder::RebuildPending(const std::vector<int32_t>& places) {
  std::vector<Chunk*> due;
  for (int32_t place : places) {
    Chunk* chunk = chunks.At(place);
    if (chunk && chunk->rebuildPending_) due.push_back(chunk);
  }
  // Below this many, threads cost more than they save.
  constexpr size_t kSideBySide = 64;
  std::vector<std::shared_ptr<const ChunkMesh>> built(due.size());
  if (drawn && due.size() >= kSideBySide) {
    std::vector<Chunk*> alone(due.size(), nullptr);
    for (size_t i = 0; i < due.size(); ++i)
      if (due[i]->HaloReady()) alone[i] = due[i];
    std::atomic<size_t> next{0};
    // A mesher that fails (out of memory) stops the others; its failure goes on from here as
    // it would without the threads.
    std::mutex failing;
    std::exception_ptr failure;
    auto work = [&] {
      try {
        for (size_t i; (i = next.fetch_add(1)) < due.size();)
          if (alone[i]) built[i] = alone[i]->BuildMesh();
      } catch (...) {
        next = due.size();
        std::lock_guard<std::mutex> lock(failing);
        if (!failure) failure = std::current_exception();
      }
    };
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> helpers;
    for (unsigned w = 1; w < workers; ++w) helpers.emplace_back(work);
    work();
    for (std::thread& t : helpers) t.join();
    if (failure) std::rethrow_exception(failure);
  }
  for (size_t i = 0; i < due.size(); ++i) {
    due[i]->rebuildPending_ = false;
    if (built[i])
      due[i]->InstallMesh(std::move(built[i]));
    else
      due[i]->BuildMeshNow();
  }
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
