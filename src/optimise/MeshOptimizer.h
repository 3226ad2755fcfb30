// Stateless operations on a mesh's positions and triangles: welding coincident vertices,
// snapping positions to a grid, and simplifying flat regions and straight creases by edge
// collapse. Each works on the mesh in place, keeps nothing between calls, and drops the
// mesh's normals, texture coordinates and colours wherever it rebuilds the vertex list.
// Each touches nothing but its mesh (and the log), so calls on different meshes may run on
// several threads at once, as the optimised STL export simplifies its pieces.
#pragma once

namespace vw {

class Mesh;
class MeshCollider;

class MeshOptimizer {
 public:
  // The connectivity graph of Simplify, built afresh for every call; one header each.
  class Vertice;
  class Edge;
  class Face;
  class Graph;

  // Merges every vertex into the first earlier vertex of its search cell that lies closer
  // than about 0.0316 (squared distance below 0.001) and rewrites all triangles, joined into
  // one sub-mesh, to use the merged vertices. A welded vertex keeps the position of the first
  // vertex that made it, vertices keep their order of first appearance, and triangles that
  // collapse are kept. Cells are cubes of edge `bucketStep` on a grid whose origin lies
  // 0.111111 below the smallest coordinate per axis; only a vertex's own cell is searched, so
  // near vertices on either side of a cell boundary stay apart. Only occupied cells are
  // stored, so any bucketStep is safe for memory; the cost is the vertex count times the
  // typical number of distinct positions in a cell. `threshold` is not consulted. Logs
  // "Weld vert count: <welded> vs. <input>" (an empty mesh stays empty: "0 vs. 0").
  // Throws std::out_of_range, leaving the mesh as it was, when a triangle index does not
  // name a vertex.
  static void Weld(Mesh& mesh, float threshold, float bucketStep);

  // Rounds every coordinate to the nearest multiple of `gridDelta` (halves to even), as
  // round(c / gridDelta) computed as round(c * s) / s with s = 1 / gridDelta in single
  // precision. Does nothing for a gridDelta below 1e-05 (zero and negative included) or not
  // finite. Triangles and the other vertex data stay as they are; no vertices merge.
  static void SnapToGrid(Mesh& mesh, float gridDelta);

  // Collapses, one edge at a time, every vertex that lies inside a flat region or on a
  // straight crease or border into a neighbour, as long as no remaining triangle flips or
  // becomes degenerate; vertices where creases meet at an angle never move. Vertices are
  // identified by index (weld first to join coincident ones). Positions never change; the
  // surviving vertices, also those no triangle uses, keep their input order, and triangles
  // keep their orientation. The result is one sub-mesh with recomputed bounds.
  // Throws std::runtime_error with "Collapsing an edge with only 1 face into another. This is
  // not supported." when a collapse would have to cross a border edge (or an edge of more
  // than two faces), with "A face seems to have three edges that all share a vertice with a
  // given edge." for a triangle with a repeated vertex, and std::out_of_range for a triangle
  // index that names no vertex; in every case the mesh is left exactly as it was.
  static void Simplify(Mesh& mesh);
  // Replaces the collider's mesh by a simplified copy (shared meshes are immutable), which
  // also rebuilds the collider's search structure. Nothing happens without a mesh; on an
  // error the collider keeps its mesh.
  static void Simplify(MeshCollider& collider);
};

}  // namespace vw
