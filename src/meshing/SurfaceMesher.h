// The surface-mesh routine of the voxel world, over flat voxel records (MeshVoxel).
//
// For each voxel in input order and each of its faces in the order up, down, left, right,
// forward, back whose face flag is true (open side), one quad of four vertices of its own and
// two triangles, wound clockwise seen from outside (left-handed axes). Corner order and the
// triangles of either diagonal are fixed (tables in SurfaceMesher.cpp). Every vertex normal is its face's
// outward unit normal, which is what recomputing normals from the triangles gives for quads that share no
// vertex.
//
// UVs. Editing mode: u is the corner's brightness from the three cells in front of the face
// that touch the corner (MeshVoxel::around): 1, 2/3, 1/3 for none, one or two of them
// occupied, and 0 when both cells beside the corner along the face's edges are; v is 1 at the
// first corner of a forward face and 0 elsewhere. A face whose front cells are all empty is
// lit evenly, and corners that share a position on one plane get one factor, so the
// darkening runs smoothly across neighbouring faces. Each quad is split along the diagonal
// whose corners have the larger sum of u (corners 1-2 on a tie, as in the tables).
// Export mode: u is the corner's ambient factor (0 when the voxel has an edge
// neighbour at (sx, sy, 0) or (0, sy, sz) for a corner at signs (sx, sy, sz), else 1); v as
// in editing mode; triangles always as in the tables. Then the coincident-vertex pass
// spreads darkness between vertices at one position: ordered by index m1..mk, m1's partner
// is m2 and every other member's partner is m1; for each member in order, it becomes (0, 0)
// when its partner's u is 0, then its partner becomes (0, 0) when its own u is 0.
// Colour-strip mode: every vertex gets the centre of its voxel's colour's texel in the
// TexelLayout of the n distinct colours ((i + 0.5) / n, 0.5) for n up to 4096, and no pass
// runs.
//
// Voxel positions are whole numbers; positions that are not (or very large ones) take a
// slower path of the pass with the same result. The mesher keeps scratch memory between
// calls and nothing else; it is not reentrant.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/Mesh.h"
#include "meshing/MeshVoxel.h"

namespace vw {

class SurfaceMesher {
 public:
  enum class Mode {
    kEditing,     // corner brightness UVs from MeshVoxel::around, vertex colours
    kExport,      // ambient UVs after the pass, no vertex colours
    kColorStrip,  // colour-strip UVs, no pass, no vertex colours
    kColored,     // vertex colours, no UVs and no pass: for exports that colour faces
  };

  // Builds the mesh of `voxels`. When `distinctColors` is given it receives the distinct
  // colours of the input (exact equality on r, g, b, a) in order of first occurrence.
  // `stripPalette`, when given, comes before the input's colours: a colour-strip mesh of a
  // slice of a model, given the model's colours, has the UVs that the whole model's mesh has
  // for that slice's faces.
  std::shared_ptr<Mesh> Build(std::span<const MeshVoxel> voxels, Mode mode,
                              std::vector<Color>* distinctColors = nullptr,
                              const std::vector<Color>* stripPalette = nullptr);
  // What Build gives in `distinctColors`, without a mesh.
  static std::vector<Color> DistinctColors(std::span<const MeshVoxel> voxels);
  // What an editing-mode Build of `voxels` gives, without the mesh: its bounds (left as they
  // are when it has no faces) and, per quad in mesh order, whether its triangles take the
  // diagonal of corners 0-3 (bit q % 64 of flips[q / 64]). Returns the number of quads.
  static size_t EditingOutline(std::span<const MeshVoxel> voxels, Bounds& bounds,
                               std::vector<uint64_t>& flips);
  // The corners of the two triangles of the quad of face `face` (0 to 5, in face order) of a
  // voxel at `position`, in index order, split along corners 0-3 when `flipped`: the
  // positions Build gives them.
  static void QuadTriangles(Vector3 position, int face, bool flipped, Vector3 corners[6]);
  // The quad Build gives face `face` of a voxel at `position` in every mode but editing: its
  // four corners in vertex order and its two triangles as corner numbers (0 to 3).
  static void Quad(Vector3 position, int face, Vector3 corners[4], int32_t triangles[6]);

 private:
  // The pass over a lattice of corner cells; `cornerCell` holds each vertex's cell.
  void ShadeCoincidentOnLattice(std::vector<Vector2>& uv, size_t latticeSize);
  // The pass by 4-unit cells and nearest-vertex partners, for inputs off the lattice.
  static void ShadeCoincidentByCells(const std::vector<Vector3>& vertices, std::vector<Vector2>& uv);

  std::vector<int32_t> cornerCell_;  // per vertex
  std::vector<int32_t> nextInCell_;  // per vertex: the next vertex at its position, or -1
  std::vector<int32_t> cellHead_;    // per lattice cell: first vertex, or -1
  std::vector<int32_t> cellTail_;
  std::vector<int32_t> colorIndex_;  // per voxel, colour-strip mode
};

}  // namespace vw
