// One span of the chunk grid: the voxels whose chunk position is `position`, and the scene
// object ("Chunk") that draws them and that the tools' ray casts hit.
//
// Lookups inside a chunk go through a table of the cells of its span (CellTable: a bit a cell,
// and cell -> voxel for the occupied ones, sparse while the chunk holds few); voxels outside
// the span (the placeholder) or at positions that are not whole numbers are kept in a short
// side list that is searched in list order. Results are those of a walk of `voxels` with the
// world's position equality. A one-cell halo around the table marks the occupied cells of the
// adjacent chunks, so that a voxel's fourteen flags are fourteen bits of one table; it is kept
// in step on every table write and used only while no chunk of the world has a voxel in its
// side list.
//
// Ray casts at the chunk's collider are answered from the table (ChunkTracer) while the mesh
// is the one its voxels and flags give; otherwise the collider traces the mesh's triangles.
//
// Validity of references:
// - A Voxel& / Voxel* stays valid until that voxel is removed from its chunk (RemoveVoxel,
//   or the chunk's voxels being replaced), and no longer than its chunk. Adding, removing or
//   painting other voxels never moves it.
// - A Chunk* stays valid while the chunk is in its builder's chunk set. After it leaves the
//   set (its last voxel removed) it stays valid until the builder's next operation begins
//   (the next outermost MeshBuilder::Batch, which every editing call opens).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/Mesh.h"
#include "meshing/Directions.h"
#include "world/CellTable.h"
#include "world/ChunkData.h"
#include "world/ChunkMesh.h"
#include "world/ChunkTracer.h"
#include "world/NativeVoxel.h"
#include "world/VoxelList.h"

namespace vw {

class ChunkSet;
class MeshBuilder;
class MeshFilter;
class MeshCollider;
class PositionSet;

class Chunk {
 public:
  Vector3 position;  // the chunk position shared by its voxels; key of the chunk set
  // Never empty while the chunk is in the chunk set.
  VoxelList voxels;
  MeshFilter* meshFilter = nullptr;  // null once the scene object is destroyed
  MeshBuilder* builder = nullptr;
  MeshCollider* meshCollider = nullptr;  // given the same mesh as meshFilter

  // Makes the scene object through builder.CreateChunkRenderer and appends the first voxel:
  // at `firstVoxel` in the default colour, or the placeholder voxel when `placeVoxel` is
  // false. The first voxel's bookkeeping is the caller's (MeshBuilder::AddChunk), once the
  // chunk is in the chunk set.
  Chunk(Vector3 position, Vector3 firstVoxel, MeshBuilder& builder, bool placeVoxel);
  Chunk(Vector3 position, Vector3 firstVoxel, Color color, MeshBuilder& builder);
  ~Chunk();
  Chunk(const Chunk&) = delete;
  Chunk& operator=(const Chunk&) = delete;

  // Destroys the scene object; the chunk set is not touched.
  void Delete();

  // Nothing happens when the chunk already holds a voxel at `position` (not even a colour
  // change). Otherwise the voxel is appended, its bookkeeping runs, and with `recalculate`
  // the mesh is rebuilt.
  void AddVoxel(Vector3 position, bool recalculate);
  void AddVoxel(Vector3 position, Color color, bool recalculate);
  // False when the chunk holds no voxel there. Otherwise removes it, refreshes the
  // neighbours, then drops the chunk from the world if it is empty, or rebuilds it when
  // `recalculate` is true.
  bool RemoveVoxel(Vector3 position, bool recalculate);
  // Recolours the voxel at `position`, if any; neighbours are not touched.
  void PaintVoxel(Vector3 position, Color color, bool recalculate);

  bool HasVoxelLocal(Vector3 position) const;
  // The voxel at `position`, or the chunk's first voxel when it holds none there.
  Voxel& GetVoxelLocal(Vector3 position) const;
  // World lookups, for positions in any chunk.
  bool HasVoxel(Vector3 position) const;
  Voxel* GetVoxel(Vector3 position) const;
  // The neighbour flags of the cell at `position`, from the world; the cell itself is not
  // looked at.
  Directions GetDirections(Vector3 position) const;
  // Which of the 26 cells around `position` hold a voxel of the world, as bits of
  // MeshVoxel::around (AroundBit); the cell itself is not looked at.
  uint32_t Surroundings(Vector3 position) const;
  // One copy per voxel, in list order.
  std::vector<NativeVoxel> GetNativeVoxels() const;

  // One record per voxel in list order: position and the colour's r, g, b.
  std::vector<VoxelData> GetVoxelData() const;
  // The chunk as a record: position, GetVoxelData() and isEmpty false.
  ChunkData GetData() const;
  // Replaces the voxels by those of the record, in record order (a repeated position is
  // added once, with its first colour), with alpha 1 or, where `alpha` has one entry per
  // record voxel, with those. Neighbours in other chunks are refreshed for every cell the
  // old or the new content occupies, and the six face-adjacent chunks are rebuilt. A record
  // without voxels removes the chunk from the world. The chunk keeps its place in the chunk
  // set: records of a chunk carry its own position.
  void SetData(const ChunkData& data);
  void SetData(const ChunkData& data, const std::vector<float>& alpha);

  // Flood painting from this chunk's voxel at `position`: every voxel joined to it through
  // shared faces (by colour: through voxels of `baseColor` only) takes `color`; the touched
  // voxel is always part of its region, alone or not. Each chunk holding a painted voxel is
  // rebuilt once.
  // Nothing happens when the chunk holds no voxel at `position`.
  void PaintVoxels(Vector3 position, Color color);
  void PaintVoxelsByColor(Vector3 position, Color color, Color baseColor);
  // The search from one voxel's neighbour slots: every voxel reachable from them through
  // further neighbour slots is appended to `found` (in the order found) and marked in
  // `exclude` the moment it is found; each chunk holding one is appended to `chunks` once.
  // Runs on a work list of its own, so a region of any size needs no call depth.
  void HandleNeighbours(Voxel::Slots voxels, std::vector<Voxel*>& found, std::vector<Chunk*>& chunks,
                        PositionSet& exclude);
  void HandleNeighbours(Voxel::Slots voxels, std::vector<Voxel*>& found, std::vector<Chunk*>& chunks,
                        PositionSet& exclude, Color baseColor);

  // Rebuilds the surface mesh from the chunk's voxels and installs it in meshFilter and
  // meshCollider, so the next ray cast sees it. Inside a MeshBuilder::Batch the rebuild is
  // recorded and happens once when the outermost batch ends.
  void RecalculateMesh();
  using MeshCallback = std::function<void(std::shared_ptr<Mesh> mesh, std::vector<Color> colors)>;
  // Without a callback: RecalculateMesh. With one: builds an export mesh (no vertex colours)
  // and hands it over with the distinct colours of its voxels, exactly once, before
  // returning; nothing of the chunk changes. `wholeModel` asks for every voxel of the world in
  // one mesh with colour-strip coordinates instead of this chunk's voxels with ambient factors.
  void RecalculatePerfectMesh(const MeshCallback& callback, bool wholeModel);

  // Number of surface meshes actually built for this chunk (requests collapsed by a batch
  // count once).
  int rebuildCount() const { return rebuildCount_; }
  bool inChunkSet() const { return setPlace_ >= 0; }
  // Bytes held for the voxels and their index (meshes aside).
  size_t MemoryBytes() const;

 private:
  friend class ChunkSet;
  friend class ChunkTracer;
  friend class MeshBuilder;
  friend class Voxel;

  using Handle = VoxelList::Handle;

  void AddNewVoxel(Vector3 position, Color color, bool recalculate);
  void Flood(Vector3 position, Color color, const Color* baseColor);
  // Flood's search and painting on the cell tables; false (nothing done) where a voxel of the
  // world is off its table.
  bool FloodOnTables(Handle seed, Color color, const Color* baseColor);
  void Search(Voxel::Slots voxels, std::vector<Voxel*>& found, std::vector<Chunk*>& chunks,
              PositionSet& exclude, const Color* baseColor);
  // Appends without bookkeeping and files the voxel in the index.
  Voxel& Append(const Voxel& voxel);
  Handle FindLocal(Vector3 position) const;
  // Takes the voxel out of the list and the index, without bookkeeping.
  void Detach(Handle h);
  // Whether `position` is a cell of the table.
  bool InTable(Vector3 position) const;
  // The world's voxel at `position`, looked up through this chunk when it owns that cell.
  Voxel* FindInWorld(Vector3 position) const;
  // Flags of the voxel or cell at `position`, from the world.
  Directions ComputeDirections(Vector3 position) const;
  // Flags of the span cell `cell` of the table, from the table and its halo (HaloReady()).
  Directions FlagsAt(int32_t cell) const;
  // Recomputes the flags of the voxel in span cell `cell` (occupied), from the table and halo
  // when `halo` (HaloReady()) or else from the world; true when they changed.
  bool SettleCell(int32_t cell, bool halo);
  // Gives a voxel of this chunk new flags; a change of its open faces leaves the mesh behind.
  void SetFlags(Voxel& voxel, Directions flags);
  // True when whole cells of the span and next to it can be looked up through the cell
  // tables of this chunk and its adjacent chunks (see NearCell).
  bool FastCells() const { return tiled_ && OwnsCellsDirectly(); }
  // The world's voxel at whole cell (x, y, z), which lies in this chunk's span or at most
  // one cell beyond it on each axis. Only while FastCells().
  Voxel* NearCell(int32_t x, int32_t y, int32_t z) const;
  // The chunk next to this one in direction (sx, sy, sz), each -1, 0 or 1 (slot
  // 13 + sx + 3 sy + 9 sz), or null; cached until the chunk set changes.
  Chunk* Adjacent(int slot) const;
  // The neighbour refresh shared by both forms of the bookkeeping.
  void RefreshNeighbours(Vector3 position);
  void BuildMeshNow();
  // The surface mesh of the voxels as they are; reads only the chunk and, unless HaloReady(),
  // the world around it, so chunks whose halo is ready can be meshed side by side.
  std::shared_ptr<const ChunkMesh> BuildMesh() const;
  // Shows a mesh BuildMesh made of the voxels as they are.
  void InstallMesh(std::shared_ptr<const ChunkMesh> mesh);
  // Rebuilds the cell table for the span of `position` under the builder's chunk size; the
  // halo is left empty until FillHalo.
  void Reindex();
  // Marks in the halo the cells of adjacent chunks that hold voxels, from their tables.
  void FillHalo();
  // Writes a table cell of the span and mirrors it into the adjacent chunks' halos.
  void SetCell(int32_t x, int32_t y, int32_t z, int32_t cell, Handle h);
  // Appends a voxel of `color` at every empty cell of lo..hi (cells of the span) in the box
  // edits' order, z innermost, without bookkeeping, as part of filling the box boxLo..boxHi:
  // voxels whose neighbours all lie in that box get their flags at once, the others later.
  void FillCells(const int32_t lo[3], const int32_t hi[3], Color color, const int64_t boxLo[3],
                 const int64_t boxHi[3]);
  // The halo cells towards the adjacent chunk at `slot` (see Adjacent), a box from..to.
  void HaloRegion(int slot, int32_t from[3], int32_t to[3]) const;
  // Marks the voxels of this chunk in cells lo..hi in the adjacent chunks' halos.
  void MirrorIntoHalos(const int32_t lo[3], const int32_t hi[3]);
  // Takes this chunk's voxels out of the adjacent chunks' halos (a chunk leaving the set).
  void ClearHaloMarks();
  void NoteStrays(int64_t delta);
  bool TableCurrent() const;
  bool OwnsCellsDirectly() const;
  // The table and its halo answer every neighbour of a cell in the span: the halo is filled,
  // the span tiles with its neighbours and no chunk has a voxel off its table.
  bool HaloReady() const;
  // The span's cells among the table's (halo aside), a bit each as in CellTable::bits().
  void SpanBits(std::vector<uint64_t>& out) const;
  // Index of a whole-number cell of the span in the table, or -1 outside it.
  int32_t CellIndex(int32_t x, int32_t y, int32_t z) const;
  // Index of a cell of the span or of its halo, or -1 outside both.
  int32_t PaddedIndex(int32_t x, int32_t y, int32_t z) const;

  // Cell table over the span lo_ .. lo_ + dim_ - 1 and a halo one cell wide around it; the
  // halo is kept in step with the adjacent chunks' tables by SetCell.
  CellTable table_;
  int32_t lo_[3] = {0, 0, 0};
  int32_t dim_[3] = {0, 0, 0};
  int32_t stride_[3] = {0, 0, 0};
  std::array<int32_t, kDirectionCount> neighbourStep_{};
  // The box is the span of this position under this chunk size; world lookups of cells in
  // it may be answered from the table while both still hold.
  Vector3 indexedPosition_;
  int indexedChunkSize_ = 0;
  // Voxels not in the table, in list order.
  std::vector<Handle> strays_;
  // The span is bounded on every axis by the spans of the chunks at position +- chunkSize,
  // so a cell one beyond it belongs to one of the 26 adjacent chunk positions.
  bool tiled_ = false;
  mutable std::array<Chunk*, 27> adjacent_{};
  mutable uint32_t adjacentKnown_ = 0;  // bit per slot of adjacent_
  // The set and version the known slots were looked up in (versions count per set).
  mutable const ChunkSet* adjacentSet_ = nullptr;
  mutable uint64_t adjacentVersion_ = 0;
  bool haloFilled_ = false;

  int32_t setPlace_ = -1;
  bool rebuildPending_ = false;
  int rebuildCount_ = 0;
  // The installed mesh, given to meshFilter and meshCollider as their source.
  std::shared_ptr<const ChunkMesh> mesh_;
  // The installed mesh is the surface of the voxels and flags as they are.
  bool meshCurrent_ = false;
  // Voxels with an open face.
  int32_t openVoxels_ = 0;
  // Holds a voxel painted by the flood under way.
  bool floodTouched_ = false;
  ChunkTracer tracer_{*this};
};

}  // namespace vw
