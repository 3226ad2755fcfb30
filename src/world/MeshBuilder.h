// The voxel world of the editing scene: the chunk set, grid rounding and the single-voxel
// operations that every tool, command and export uses.
//
// A chunk exists exactly while it holds a voxel: adding where no chunk is creates one (and
// builds its mesh even when the caller asked for no rebuild), removing the last voxel of a
// chunk drops it and destroys its scene object. Operations on a cell without a voxel or a
// chunk do nothing. Positions given are not rounded: callers bring them onto the grid with
// RoundToVoxelGrid first.
//
// Rebuilds. Every change of a voxel updates the flags of the voxels around it at once and
// asks each chunk whose surface changed for a mesh rebuild. Outside a Batch an operation
// performs its rebuilds before it returns, each asked-for chunk once (an edit's intermediate
// meshes are never seen). Inside a Batch the requests are only recorded; when the outermost
// batch ends, every recorded chunk that still exists is rebuilt once, in chunk set order.
// Meshes depend only on the voxels and their flags, so a batch ends with the meshes that the
// same edits would leave one by one, provided the one-by-one run rebuilds every chunk it
// changes after its last change (as recalculate = true edits, or recalculate = false edits
// followed by a rebuild of each touched chunk, do).
//
// Changes. Just before a chunk's voxels change, and before a chunk is created, the listener
// hears of it (see WorldListener); the world knows nothing more of who follows it. Undo is
// such a follower: it restores chunks through the operations here like any other caller.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "meshing/SurfaceMesher.h"
#include "world/Chunk.h"
#include "world/ChunkGrid.h"
#include "world/ChunkSet.h"
#include "world/NativeVoxel.h"
#include "world/WorldListener.h"

namespace vw {

class CellMarks;
class Material;
class MeshFilter;
class MeshCollider;

class MeshBuilder : public Component {
 public:
  // A voxel of a bulk edit: where it goes and its colour.
  struct Cell {
    Vector3 position;
    Color color;
  };

  struct RendererComponents {
    MeshFilter* meshFilter = nullptr;
    MeshCollider* meshCollider = nullptr;
  };

  // Collects rebuild requests while it lives; nestable. The outermost one performs them
  // when it ends.
  class Batch {
   public:
    explicit Batch(MeshBuilder& builder) : builder_(builder) { builder_.BeginBatch(); }
    ~Batch() { builder_.EndBatch(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    MeshBuilder& builder_;
  };

  // Adds many voxels as AddVoxel(position, color, false) would one after another (the same
  // chunks in the same order, the same lists; a cell that holds a voxel keeps it), but settles
  // the neighbour flags once, when it ends, instead of around every voxel: while it lives the
  // flags may be stale, and nothing else may edit the world. Every chunk it changes, and every
  // chunk whose flags it changes, is rebuilt when the outermost batch (it opens one) ends.
  class Bulk {
   public:
    explicit Bulk(MeshBuilder& builder);
    ~Bulk();
    Bulk(const Bulk&) = delete;
    Bulk& operator=(const Bulk&) = delete;

    void Add(Vector3 position, Color color);

   private:
    MeshBuilder& builder_;
    Batch batch_;
  };

  // Drawn on every chunk; has the float property "_VertexColorInfluence". Set in the scene.
  std::shared_ptr<Material> voxelMaterial;
  // Chunk grid spacing. Lowered to even when the scene begins (15 becomes 14).
  int chunkSize = 15;
  ChunkSet chunks;
  // False for a world that is only read and written, never drawn or hit (the command line):
  // its chunks get no scene object, and no editing mesh or collider is ever built. Voxels,
  // flags and export meshes are the same. Set before the first voxel goes in.
  bool drawn = true;
  // Told when the world begins and before each chunk changes (the undo history subscribes
  // here, see Memory::Follow); null for none. It must outlive the world or step down first.
  WorldListener* listener = nullptr;

  MeshBuilder();
  ~MeshBuilder() override;

  // Each component to the nearest whole number, halves to even (2.5 -> 2, -0.5 -> 0).
  static Vector3 RoundToVoxelGrid(Vector3 position);
  // Per axis round(p / chunkSize) * chunkSize in single precision, halves to even.
  Vector3 RoundToChunkGrid(Vector3 position) const;
  // One axis of RoundToChunkGrid.
  static float ChunkCoordinate(float p, int chunkSize);

  bool HasChunk(Vector3 position, Chunk*& _chunk) const;
  Chunk* FindChunk(Vector3 position) const;
  // Creates the chunk of `position` with its first voxel (at `position` in the default
  // colour, or the placeholder voxel), runs that voxel's bookkeeping once the chunk is in
  // the set, and builds its mesh. Where the chunk exists already, no second one is made: the
  // voxel (if any) is added to it as by AddVoxel and that chunk is returned.
  Chunk& AddChunk(Vector3 position, bool placeVoxel);
  void AddChunk(Vector3 position, Color color);
  // Destroys the chunk's scene object and takes it out of the chunk set.
  void RemoveChunk(Chunk& chunk);

  void AddVoxel(Vector3 position, bool recalculate);
  void AddVoxel(Vector3 position, Color color, bool recalculate);
  void RemoveVoxel(Vector3 position);
  void PaintVoxel(Vector3 position, Color color);
  // Fills every empty cell of the box between two cells (bounds inclusive, truncated toward
  // zero) with a default-coloured voxel, x outermost and z innermost; cells with a voxel keep
  // it. Each chunk of a cell of the box is rebuilt once at the end.
  void AddVoxels(Vector3 positionA, Vector3 positionB);
  // Removes every voxel of the box; chunks left empty leave the world, the others holding a
  // cell of the box are rebuilt once at the end.
  void RemoveVoxels(Vector3 positionA, Vector3 positionB);
  // Flood painting from the voxel at `position` (see Chunk::PaintVoxels); nothing where the
  // cell holds no voxel.
  void PaintVoxels(Vector3 position, Color color);
  // The same through voxels of the touched voxel's colour only.
  void PaintVoxelsByColor(Vector3 position, Color color);
  bool HasVoxel(Vector3 position) const;
  Voxel* GetVoxel(Vector3 position) const;

  // Bulk edits of lists of cells, for the selection and extrusion tools: voxels change
  // without their one-by-one bookkeeping, then the flags of the cells around every changed
  // cell are settled once and each touched chunk is rebuilt once (in a batch of their own,
  // or the caller's). The model comes out as the same edits one by one leave it, voxel list
  // order aside. Only whole cells within ±2^20 take part; other positions are skipped.
  //
  // Takes the voxels out of `removed` (empty cells stay empty), then gives every cell of
  // `placed` a voxel of its colour, recolouring one already there; a cell placed twice keeps
  // its last colour.
  void EditCells(std::span<const Vector3> removed, std::span<const Cell> placed);
  // Recolours the voxels of `cells`; empty cells stay empty and no flag changes.
  void PaintCells(std::span<const Vector3> cells, Color color);
  // The cells a flood from the voxel at `position` reaches (by colour: through voxels of its
  // colour), the voxel itself first, as PaintVoxels and PaintVoxelsByColor would paint them;
  // nothing changes. Empty where the cell holds no voxel.
  std::vector<Vector3> FloodRegion(Vector3 position, bool byColor);
  // Whether `position` can take part in the bulk edits above.
  static bool IsBulkCell(Vector3 position);
  // Copies of all voxels, chunk by chunk in chunk set order, each in list order.
  std::vector<NativeVoxel> GetNativeVoxels() const;
  // A new "Chunk" object at the scene root, untransformed, with a renderer drawing
  // voxelMaterial, a mesh collider and a mesh holder; none (null components) when not drawn.
  RendererComponents CreateChunkRenderer();
  int VoxelCount() const;
  // Rebuilds every chunk's mesh, in chunk set order.
  void Recalculate();
  // "_VertexColorInfluence" of voxelMaterial to 0 / to 1.
  void DefaultShading();
  void CustomShading();

  // The surface of `voxels` (a chunk's list) as SurfaceMesher builds it.
  std::shared_ptr<Mesh> BuildSurface(const VoxelList& voxels, SurfaceMesher::Mode mode,
                                     std::vector<Color>* distinctColors = nullptr);
  // The same with the caller's mesher and input scratch; it reads only the voxels and what
  // their chunks' Surroundings read.
  static std::shared_ptr<Mesh> BuildSurface(SurfaceMesher& mesher, std::vector<MeshVoxel>& input,
                                            const VoxelList& voxels, SurfaceMesher::Mode mode,
                                            std::vector<Color>* distinctColors = nullptr);
  // Appends the editing mesh's input for `voxels`: those with an open face, with the cells
  // around each for the corner darkening.
  static void AppendEditingInput(const VoxelList& voxels, std::vector<MeshVoxel>& out);
  // The surface of every voxel of the world as one input, chunk by chunk in chunk set order.
  std::shared_ptr<Mesh> BuildWorldSurface(SurfaceMesher::Mode mode, std::vector<Color>* distinctColors);

  bool inBatch() const { return batchDepth_ > 0; }
  // Bytes held by the world's data: chunk set, chunks, voxels, their indexes and the
  // chunks' scene objects; meshes, collider structures and meshing scratch aside.
  size_t MemoryBytes() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Chunk;
  void BeginBatch();
  void EndBatch();
  // The recorded rebuilds of the chunks at `places` (in that order, stale ones skipped). Many
  // at once are meshed side by side first where the chunks' tables and halos answer every
  // lookup; the meshes are installed in order.
  void RebuildPending(const std::vector<int32_t>& places);
  // Rebuilds at once, or records the request inside a batch.
  void RequestRebuild(Chunk& chunk);
  // Puts a new chunk into the set, runs its first voxel's bookkeeping unless `quiet` (a bulk
  // edit settles it later), asks for its mesh.
  Chunk& InsertChunk(std::unique_ptr<Chunk> chunk, bool quiet = false);
  // Recomputes the flags of every voxel in the box of cells lo..hi (whole numbers, inclusive)
  // and asks for a rebuild of each chunk where a voxel's flags changed: the bookkeeping of a
  // bulk edit, run once after its voxels went in or out.
  void RefreshFlags(Vector3 lo, Vector3 hi);
  // The same for every marked cell, for the bulk edits of cell lists.
  void RefreshMarked(const CellMarks& marks);
  // True when the box of whole cells lo..hi, widened by one, lies where every chunk has a
  // cell table that agrees with the chunk rounding, and no chunk holds voxels off its table:
  // box edits may then work chunk by chunk on the tables.
  bool OnTables(const int64_t lo[3], const int64_t hi[3]) const;
  // The part of the box lo..hi in each chunk of it, in chunk position order (x outermost).
  struct BoxPart {
    Vector3 chunkPosition;
    int32_t lo[3], hi[3];
  };
  void PartsOf(const int64_t lo[3], const int64_t hi[3], std::vector<BoxPart>& out) const;
  // Calls f(x, y, z) for the cells of `part` in the box edits' order (z innermost) until it
  // returns false.
  template <class F>
  static void ForCells(const BoxPart& part, F&& f);
  // The flags of the voxels in lo..hi widened by one (OnTables), settled from the tables;
  // `filled` when every cell of lo..hi holds a voxel.
  void RefreshFlagsOnTables(const int64_t lo[3], const int64_t hi[3], bool filled = false);
  // Notes a cell of `chunk`'s span that a Bulk filled: SettleMarks recomputes the flags of
  // its voxel and of the voxels around it.
  void MarkAdded(Chunk& chunk, int32_t cell);
  void SettleMarks();
  // Tells the listener, if any, that `chunk` is about to change.
  void NoteChange(Chunk& chunk);

  // Whether whole-number `p` lies in the cell table of the chunk at `place` (which must be
  // `chunk`, checked without touching a chunk that may have left the set).
  bool InTableOf(int32_t place, const Chunk* chunk, Vector3 p) const;

  // Answers the ray casts at the chunks' colliders, chunk by chunk along the ray.
  ChunkGrid rayGrid_;
  SurfaceMesher mesher_;
  // The mesher's input, refilled for every surface built.
  std::vector<MeshVoxel> meshInput_;
  // The last two chunks found by position: neighbour lookups come in long runs against the
  // same one or two chunks, and a cell inside a chunk's table needs no rounding or hashing.
  mutable int32_t recentPlace_[2] = {-1, -1};
  mutable const Chunk* recentChunk_[2] = {nullptr, nullptr};

  int batchDepth_ = 0;
  // Places in the chunk set of chunks with a recorded rebuild (possibly repeated or stale;
  // the chunk's own flag decides).
  std::vector<int32_t> pendingPlaces_;
  // Chunks that left the set during the last operation; freed when the next one begins.
  std::vector<std::unique_ptr<Chunk>> dropped_;
  // Cells a Bulk filled, whose neighbourhoods' flags it still has to settle: per chunk set
  // place a bit per cell of the chunk's table, and the places that have any.
  std::vector<std::vector<uint64_t>> marks_;
  std::vector<int32_t> markedPlaces_;
};

}  // namespace vw
