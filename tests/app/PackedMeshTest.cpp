/*
 * Checks how a mesh is packed for drawing: the vertex layout and its rounding, the fallback to
 * floats, the grouping of triangles by face direction, the joining of flat faces, and the culling
 * of groups and boxes. Most tests build a real mesh with SurfaceMesher, pack it, then decode the
 * raw bytes with Read and Triangles and compare them with the source mesh or with the cells it was
 * made from.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "app/PackedMesh.h"
#include "app/ViewFrustum.h"
#include "engine/Mesh.h"
#include "meshing/MeshVoxel.h"
#include "meshing/SurfaceMesher.h"

namespace vw {
namespace {

// Voxels alone, all faces open, some with darkened corners: the editing mesh as drawn.
std::shared_ptr<Mesh> Voxels() {
  std::vector<MeshVoxel> voxels;
  // No two cells touch, so no faces can join and packed vertices stay one to one with the mesh,
  // which the comparisons by index rely on. Cells 1 and 3 get the darkened corners.
  const Vector3 cells[] = {{0, 0, 0}, {3, -2, 5}, {-7, 4, 1}, {1000, -3000, 12}};
  for (size_t i = 0; i < std::size(cells); ++i)
    voxels.push_back({cells[i], Color(0.1f * i, 0.8f, 0.33f, 1), Directions::FromBits(Directions::kFaceMask),
                      i % 2 ? AroundBit(1, 1, 0) | AroundBit(-1, 0, 1) : 0u});
  SurfaceMesher mesher;
  return mesher.Build(voxels, SurfaceMesher::Mode::kEditing);
}

template <class T>
T Read(const std::vector<uint8_t>& bytes, size_t at) {
  T v;
  // Copied byte by byte because an offset into a byte vector need not be aligned for T; T must be
  // trivially copyable.
  std::memcpy(&v, bytes.data() + at, sizeof v);
  return v;
}

// The triangles of a group, in their order there.
std::vector<std::array<uint32_t, 3>> Triangles(const PackedMesh& p, const PackedMesh::Group& g) {
  std::vector<std::array<uint32_t, 3>> out;
  // The group's range counts indices, not bytes, so the index width is applied at the read: 4
  // bytes when wide, 2 otherwise.
  for (size_t i = g.firstIndex; i < g.firstIndex + g.count; i += 3) {
    std::array<uint32_t, 3> t{};
    for (size_t k = 0; k < 3; ++k)
      t[k] = p.wideIndices ? Read<uint32_t>(p.indices, (i + k) * 4) : Read<uint16_t>(p.indices, (i + k) * 2);
    out.push_back(t);
  }
  return out;
}

TEST(PackedMeshTest, VoxelSurfacesPackIntoSixteenBytesWithoutLoss) {
  const auto mesh = Voxels();
  const PackedMesh p = PackedMesh::Of(*mesh);
  ASSERT_TRUE(p.packed);
  EXPECT_EQ(p.stride(), 16u);
  EXPECT_FALSE(p.wideIndices);
  ASSERT_EQ(p.vertices.size(), mesh->vertices.size() * 16);
  const auto unpack = p.unpack();
  bool darkened = false;
  for (size_t i = 0; i < mesh->vertices.size(); ++i) {
    const size_t at = i * 16;
    for (int k = 0; k < 3; ++k) {
      // Positions must come back exactly, not nearly. They sit at bytes 0, 2 and 4, the shading
      // value at 6, the normal at 8 to 10 and the colour at 12 to 15. Normals are exact too, since
      // 127 / 127 is 1.
      EXPECT_EQ(Read<int16_t>(p.vertices, at + 2 * k) * unpack[k], mesh->vertices[i][k]);
      EXPECT_EQ(Read<int8_t>(p.vertices, at + 8 + k) / 127.0f, mesh->normals[i][k]);
    }
    EXPECT_NEAR(Read<int16_t>(p.vertices, at + 6) * unpack[3], mesh->uv[i].x, 0.5f / 32767);
    // Guards the shading check above: if each value were 1, losing the shading would go unnoticed.
    darkened |= mesh->uv[i].x < 1;
    const Color c = mesh->colors[i];
    const float channels[] = {c.r, c.g, c.b, c.a};
    // Half a step is the most that rounding may cost: 0.33 * 255 is 84.15, stored as 84, which is
    // 0.15 of a step off.
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(p.vertices[at + 12 + k] / 255.0f, channels[k], 0.5f / 255);
  }
  EXPECT_TRUE(darkened);
  // A cell reaches half a unit to each side of its position, so x runs from -7 - 0.5 to 1000 +
  // 0.5.
  EXPECT_EQ(p.boundsMin, Vector3(-7.5f, -3000.5f, -0.5f));
  EXPECT_EQ(p.boundsMax, Vector3(1000.5f, 4.5f, 12.5f));

  // Each triangle once, in a group of its face's direction, in mesh order inside the group.
  ASSERT_EQ(p.subMeshes.size(), 1u);
  // The extra group after the six directions takes triangles with no face direction; voxel faces
  // leave it empty.
  EXPECT_EQ(p.subMeshes[0][PackedMesh::kDirections].count, 0u);
  std::vector<std::array<uint32_t, 3>> original;
  const auto& t = mesh->GetTriangles();
  for (size_t i = 0; i < t.size(); i += 3)
    original.push_back({uint32_t(t[i]), uint32_t(t[i + 1]), uint32_t(t[i + 2])});
  std::vector<size_t> seen;
  for (int d = 0; d < PackedMesh::kDirections; ++d) {
    bool first = true;
    size_t last = 0;
    for (const auto& tri : Triangles(p, p.subMeshes[0][d])) {
      // Finds the triangle by its three vertex numbers in the same rotation, so a reordered or
      // renumbered triangle counts as missing.
      const size_t place = size_t(std::find(original.begin(), original.end(), tri) - original.begin());
      ASSERT_LT(place, original.size()) << "direction " << d;
      EXPECT_TRUE(first || place > last) << "direction " << d;
      // The group number encodes axis and sign: d / 2 is the axis and odd means negative, so group
      // 3 is -y.
      EXPECT_EQ(mesh->normals[tri[0]][d / 2], d % 2 ? -1.0f : 1.0f);
      first = false;
      last = place;
      seen.push_back(place);
    }
  }
  // Sorting brings repeats together. No repeats and a matching count together prove that each mesh
  // triangle was packed exactly once.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
  EXPECT_EQ(seen.size(), original.size());
}

TEST(PackedMeshTest, MeshesOffTheLatticeOrRangeKeepFloats) {
  // Each case breaks one condition for packing and keeps the others. In half-unit steps 20000
  // would be 40000, over the 32767 a signed 16-bit value can hold.
  struct Case {
    const char* name;
    Vector3 corner;
    Color color;
  } cases[] = {{"a third of a unit", Vector3(0.3f, 0, 0), Color::White()},
               {"beyond the 16-bit range", Vector3(20000, 0, 0), Color::White()},
               {"a colour above one", Vector3(), Color(1.5f, 1, 1, 1)}};
  for (const Case& c : cases) {
    Mesh m;
    m.vertices = {c.corner, Vector3(1, 0, 0), Vector3(0, 1, 0)};
    m.colors = {c.color, c.color, c.color};
    m.SetTriangles({0, 1, 2});
    const PackedMesh p = PackedMesh::Of(m);
    EXPECT_FALSE(p.packed) << c.name;
    ASSERT_EQ(p.vertices.size(), 3 * PackedMesh::kFloatStride) << c.name;
    EXPECT_EQ(Read<float>(p.vertices, 0), c.corner.x) << c.name;
    // Red is the eighth float of a vertex, and 1.5 must survive there unclamped.
    EXPECT_EQ(Read<float>(p.vertices, 7 * sizeof(float)), c.color.r) << c.name;
    // Without normals, the default up normal is no evidence of a face direction.
    EXPECT_EQ(p.subMeshes[0][PackedMesh::kDirections].count, 3u) << c.name;
  }
}

// Top faces of voxels in a plate lying in the layer y = 0, in list order; only the up face is open.
std::shared_ptr<Mesh> TopFaces(const std::vector<MeshVoxel>& voxels) {
  SurfaceMesher mesher;
  return mesher.Build(voxels, SurfaceMesher::Mode::kEditing);
}

// Flat faces that line up are drawn as fewer, larger rectangles covering exactly the same
// ground; faces that differ in colour or shading, or that do not share a whole edge, stay.
TEST(PackedMeshTest, FlatFacesInLineJoinWithoutChangingWhatIsCovered) {
  const Color a(0.9f, 0.2f, 0.1f, 1), b(0.1f, 0.2f, 0.9f, 1);
  const uint32_t shaded = AroundBit(1, 1, 0);
  struct Cell {
    float x, z;
    Color color;
    uint32_t around;
  };
  // The quads field is the number of rectangles left after joining. With another colour at z = 2,
  // cells 0 and 1 join while 2 and 3 stand alone, giving 3.
  struct Case {
    const char* name;
    std::vector<Cell> cells;
    size_t quads;
  } cases[] = {
      {"a row of one colour", {{0, 0, a, 0}, {0, 1, a, 0}, {0, 2, a, 0}, {0, 3, a, 0}}, 1},
      {"a colour apart in the middle", {{0, 0, a, 0}, {0, 1, a, 0}, {0, 2, b, 0}, {0, 3, a, 0}}, 3},
      {"a shaded face in the middle", {{0, 0, a, 0}, {0, 1, a, shaded}, {0, 2, a, 0}, {0, 3, a, 0}}, 3},
      {"a gap in the row", {{0, 0, a, 0}, {0, 1, a, 0}, {0, 3, a, 0}}, 2},
      {"rows of a plate",
       {{0, 0, a, 0}, {0, 1, a, 0}, {1, 0, a, 0}, {1, 1, a, 0}, {2, 0, a, 0}, {2, 1, a, 0}},
       1},
      {"rows of unequal length", {{0, 0, a, 0}, {0, 1, a, 0}, {1, 0, a, 0}}, 2},
  };
  for (const Case& c : cases) {
    std::vector<MeshVoxel> voxels;
    for (const Cell& cell : c.cells)
      voxels.push_back(
          {Vector3(cell.x, 0, cell.z), cell.color, Directions::FromBits(1u << kUp), cell.around});
    const auto mesh = TopFaces(voxels);
    const PackedMesh p = PackedMesh::Of(*mesh);
    ASSERT_TRUE(p.packed) << c.name;
    const PackedMesh::Group& up = p.subMeshes[0][2];  // +y
    // A rectangle is two triangles, so six indices on four vertices. The six-cell plate drops from
    // 36 indices to 6, and its vertex bytes from 384 to 64: corners no longer used must go as
    // well.
    EXPECT_EQ(up.count, 6 * c.quads) << c.name;
    EXPECT_EQ(p.vertices.size(), 16 * 4 * c.quads) << c.name;
    const auto unpack = p.unpack();
    auto at = [&](uint32_t i) {
      Vector3 v;
      for (int k = 0; k < 3; ++k) v[k] = Read<int16_t>(p.vertices, i * 16 + 2 * k) * unpack[k];
      return v;
    };
    // Each cell's centre lies in exactly one drawn triangle; the triangles' area is the cells'.
    float area = 0;
    std::vector<int> covered(c.cells.size(), 0);
    for (const auto& t : Triangles(p, up)) {
      const Vector3 q0 = at(t[0]), q1 = at(t[1]), q2 = at(t[2]);
      // The faces are level, so half the cross product in x and z is the true area. A row of four
      // cells gives two triangles of area 2.
      area += 0.5f * std::fabs((q1.x - q0.x) * (q2.z - q0.z) - (q2.x - q0.x) * (q1.z - q0.z));
      for (size_t i = 0; i < c.cells.size(); ++i) {
        // The diagonal of a lone face runs through its exact centre, where a cross product is zero
        // and neither triangle would count. Unequal offsets move the point off both possible
        // diagonals.
        const Vector3 centre(c.cells[i].x + 0.01f, 0.5f, c.cells[i].z + 0.02f);
        const Vector3 d0 = Vector3::Cross(q1 - q0, centre - q0), d1 = Vector3::Cross(q2 - q1, centre - q1),
                      d2 = Vector3::Cross(q0 - q2, centre - q2);
        // Three equal signs mean the point is inside; either winding is accepted, as only coverage
        // matters here.
        if ((d0.y > 0 && d1.y > 0 && d2.y > 0) || (d0.y < 0 && d1.y < 0 && d2.y < 0)) ++covered[i];
      }
    }
    // Needed beside the count per cell: a rectangle reaching past the cells would still cover each
    // centre once, but its area would be too large.
    EXPECT_EQ(area, static_cast<float>(c.cells.size())) << c.name;
    for (size_t i = 0; i < c.cells.size(); ++i) EXPECT_EQ(covered[i], 1) << c.name << ", cell " << i;
  }
}

// A group is left out only when no triangle of it faces the eye: the side its corners wind
// clockwise on, as the window culls.
TEST(PackedMeshTest, GroupsLeftOutFaceAwayFromTheEye) {
  const auto mesh = Voxels();
  const PackedMesh p = PackedMesh::Of(*mesh);
  // The second and last eyes are inside voxels, the last just 0.01 from a face at z = 5.5.
  const Vector3 eyes[] = {{0, 0, -10},     {0.2f, 0.1f, 0.3f}, {2, 20, 3},
                          {-50, -50, -50}, {5000, 0, 0},       {3, -2, 5.49f}};
  int skipped = 0;
  for (const Vector3& eye : eyes) {
    for (int d = 0; d < PackedMesh::kDirections; ++d) {
      const PackedMesh::Group& g = p.subMeshes[0][d];
      // Drawing a group needlessly is allowed, so only groups left out are checked.
      if (PackedMesh::FacesCamera(d, g, eye)) continue;
      ++skipped;
      for (const auto& t : Triangles(p, g)) {
        const Vector3 a = mesh->vertices[t[0]], b = mesh->vertices[t[1]], c = mesh->vertices[t[2]];
        // Zero passes because an eye in the triangle's plane sees it edge-on.
        EXPECT_LE(Vector3::Dot(Vector3::Cross(b - a, c - a), eye - a), 0) << "direction " << d;
      }
    }
  }
  // Without this, a FacesCamera that kept each group would pass with nothing checked.
  EXPECT_GT(skipped, 0);
}

TEST(PackedMeshTest, FrustumTellsBoxesWhollyOutside) {
  // Looking down -z from the origin, 90 degrees wide, from 1 to 100.
  const Matrix4x4 clip = Matrix4x4::Perspective(90, 1, 1, 100);
  const ViewFrustum view(clip);
  // At 90 degrees the view is as wide to each side as it is deep, so at z = -10 the left edge is x
  // = -10. The box from -15 to -5 straddles it and must be kept. The box around the eye just
  // touches the near plane at z = -1, which must not count as outside.
  struct Case {
    const char* name;
    Vector3 lo, hi;
    bool outside;
  } cases[] = {{"ahead", {-1, -1, -11}, {1, 1, -9}, false},
               {"behind", {-1, -1, 5}, {1, 1, 6}, true},
               {"beyond the far plane", {-1, -1, -300}, {1, 1, -200}, true},
               {"off to the left", {-40, -1, -11}, {-20, 1, -9}, true},
               {"across the left plane", {-15, -1, -11}, {-5, 1, -9}, false},
               {"around the eye", {-1, -1, -1}, {1, 1, 1}, false}};
  for (const Case& c : cases) EXPECT_EQ(view.Outside(c.lo, c.hi), c.outside) << c.name;
}

}  // namespace
}  // namespace vw
