/*
 * Builds triangle meshes that show a set of cells either as thin border strips or as a coloured
 * shell. Both builders first put all cells into a position set, then walk the cells and skip each
 * face whose neighbour is in that set, so only the surface gets geometry. Quads append to the
 * mesh's vertex arrays and to a separate index list, which Finish hands over once the vertices it
 * refers to exist.
 */
#include "tools/SelectionMesh.h"

#include "world/PositionSet.h"

namespace vw {

namespace {

const Vector3 kNormals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};

// The two unit tangents of a face normal, in axis order.
void Tangents(Vector3 n, Vector3& t1, Vector3& t2) {
  const int axis = n.x != 0 ? 0 : (n.y != 0 ? 1 : 2);
  t1 = t2 = Vector3::Zero();
  t1[(axis + 1) % 3] = 1;
  t2[(axis + 2) % 3] = 1;
}

// A quad spanning ±a and ±b about `centre`, facing `normal`.
void Quad(Mesh& mesh, std::vector<int32_t>& triangles, Vector3 centre, Vector3 a, Vector3 b, Vector3 normal,
          Color color) {
  // Tangents gives the same pair for a normal and its opposite, so for one of them the cross
  // product points inward. Swapping the two spans reverses the winding and leaves the rectangle
  // unchanged.
  if (Vector3::Dot(Vector3::Cross(a, b), normal) < 0) std::swap(a, b);
  const int32_t base = static_cast<int32_t>(mesh.vertices.size());
  for (Vector2 k : {Vector2(-1, -1), Vector2(1, -1), Vector2(1, 1), Vector2(-1, 1)}) {
    mesh.vertices.push_back(centre + a * k.x + b * k.y);
    mesh.normals.push_back(normal);
    mesh.colors.push_back(color);
  }
  for (int32_t i : {0, 1, 2, 0, 2, 3}) triangles.push_back(base + i);
}

std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> mesh, std::vector<int32_t> triangles) {
  mesh->SetTriangles(std::move(triangles));
  mesh->RecalculateBounds();
  return mesh;
}

}  // namespace

std::shared_ptr<Mesh> SelectionMesh::Outline(const std::vector<Vector3>& cells, float width) {
  PositionSet set;
  for (Vector3 c : cells) set.Insert(c);
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Selection Outline";
  std::vector<int32_t> triangles;
  PositionSet drawn;
  for (Vector3 c : cells) {
    if (!drawn.Insert(c)) continue;  // a repeat
    for (Vector3 n : kNormals) {
      if (set.Contains(c + n)) continue;
      Vector3 t1, t2;
      Tangents(n, t1, t2);
      const Vector3 face = c + n * (0.5f + kLift);
      for (Vector3 t : {t1, -t1, t2, -t2}) {
        // The surface goes on flat across this edge: no border there.
        if (set.Contains(c + t) && !set.Contains(c + t + n)) continue;
        const Vector3 along = (t == t1 || t == -t1) ? t2 : t1;
        // At a width of 0.09 the strip's middle lies 0.455 from the face's middle and the strip
        // covers 0.41 to 0.5, so its outer side ends on the cell's edge.
        Quad(*mesh, triangles, face + t * (0.5f - width * 0.5f), along * 0.5f, t * (width * 0.5f), n,
             Color::White());
      }
    }
  }
  return Finish(mesh, std::move(triangles));
}

std::shared_ptr<Mesh> SelectionMesh::Solid(const std::vector<MeshBuilder::Cell>& cells) {
  PositionSet set;
  for (const MeshBuilder::Cell& c : cells) set.Insert(c.position);
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Floating Voxels";
  std::vector<int32_t> triangles;
  // The tangents are scaled by the same 0.515 as the normal, so faces that meet at a convex edge
  // still join after being lifted.
  constexpr float half = 0.5f + kLift;
  for (const MeshBuilder::Cell& c : cells)
    for (Vector3 n : kNormals) {
      if (set.Contains(c.position + n)) continue;
      Vector3 t1, t2;
      Tangents(n, t1, t2);
      Color color = c.color;
      color.a = 1;
      Quad(*mesh, triangles, c.position + n * half, t1 * half, t2 * half, n, color);
    }
  return Finish(mesh, std::move(triangles));
}

std::shared_ptr<Mesh> SelectionMesh::Solid(const std::vector<Vector3>& cells) {
  std::vector<MeshBuilder::Cell> coloured;
  coloured.reserve(cells.size());
  for (Vector3 c : cells) coloured.push_back({c, Color::White()});
  return Solid(coloured);
}

}  // namespace vw
