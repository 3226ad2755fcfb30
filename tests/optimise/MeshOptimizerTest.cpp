/*
 * Tests for merging, snapping and simplifying triangle meshes. Small handmade meshes are run
 * through one operation and compared with written-out position and index lists, order included, so
 * a change in processing order fails even when the shape is right. Box and voxel surfaces are
 * first welded, since their quads share no vertices, then simplified and judged by properties:
 * closed, wound outwards, same volume, and accepted by the external admesh tool. Further tests pin
 * down what happens to the other vertex data, the log and the mesh itself when an operation
 * throws.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <regex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Mesh.h"
#include "engine/Physics.h"
#include "engine/Scene.h"
#include "meshfiles/StlWriter.h"
#include "optimise/MeshOptimizer.h"
#include "support/RunCommand.h"
#include "support/TempFolder.h"
#include "world/WorldFixture.h"

namespace vw {
namespace {

using Positions = std::vector<Vector3>;
using Indices = std::vector<int32_t>;

// Indices are passed on unchecked, so the tests can also build flat triangles and ones with
// indices outside the vertex list.
Mesh MakeMesh(Positions positions, Indices triangles) {
  Mesh mesh;
  mesh.vertices = std::move(positions);
  mesh.SetTriangles(std::move(triangles));
  return mesh;
}

// An nx × ny grid of vertices in the plane z = 0, row by row; every square split into two
// triangles facing -z, along the diagonal from (x+1, y) to (x, y+1) or, with `otherDiagonal`,
// from (x, y) to (x+1, y+1).
Mesh Grid(int nx, int ny, bool otherDiagonal = false) {
  Mesh mesh;
  for (int y = 0; y < ny; ++y)
    for (int x = 0; x < nx; ++x) mesh.vertices.push_back({static_cast<float>(x), static_cast<float>(y), 0});
  Indices tris;
  // With nx or ny below 2 no square exists, and the mesh has vertices but no triangles.
  for (int y = 0; y + 1 < ny; ++y)
    for (int x = 0; x + 1 < nx; ++x) {
      // Vertices lie row by row, so the next row is nx further on: with nx = 3 the square at (1,
      // 0) has a = 1, b = 2, c = 4, d = 5. The order a, c, b gives Cross(c - a, b - a) = (0, 1, 0)
      // × (1, 0, 0), which points to -z.
      int32_t a = y * nx + x, b = a + 1, c = a + nx, d = c + 1;
      if (otherDiagonal) {
        tris.insert(tris.end(), {a, c, d, a, d, b});
      } else {
        tris.insert(tris.end(), {a, c, b, b, c, d});
      }
    }
  mesh.SetTriangles(tris);
  return mesh;
}

// The surface of an n³ box as the voxel meshes come: unit quads with four own vertices each,
// facing outwards.
Mesh BoxSurface(int n) {
  Mesh mesh;
  Indices tris;
  for (int axis = 0; axis < 3; ++axis)
    for (int side = 0; side < 2; ++side)
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
          // Taking the axes in cyclic order makes u × v point along +axis, which the windings
          // below rely on.
          int u = (axis + 1) % 3, v = (axis + 2) % 3;
          Vector3 corner;
          corner[axis] = static_cast<float>(side * n);
          corner[u] = static_cast<float>(i);
          corner[v] = static_cast<float>(j);
          // Only one component is set in each, so the others have to start at zero. For n = 2,
          // axis 0, side 1, i = 1, j = 0 the quad starts at (2, 1, 0) and spans y and z.
          Vector3 du, dv;
          du[u] = 1;
          dv[v] = 1;
          auto b = static_cast<int32_t>(mesh.vertices.size());
          mesh.vertices.insert(mesh.vertices.end(), {corner, corner + du, corner + dv, corner + du + dv});
          // The far side (coordinate n) winds u before v and so faces +axis; the near side at 0
          // swaps them to face -axis. Both then point out of the box.
          if (side == 1) {
            tris.insert(tris.end(), {b, b + 1, b + 2, b + 1, b + 3, b + 2});
          } else {
            tris.insert(tris.end(), {b, b + 2, b + 1, b + 1, b + 2, b + 3});
          }
        }
  mesh.SetTriangles(tris);
  return mesh;
}

// ---------------------------------------------------------------------------------------------
// Weld

TEST(MeshOptimizerWeld, MergesByCellAndFirstRepresentative) {
  // The expected vertices are the representatives in order of first appearance. In the first case
  // indices 3 and 4 become 1 and 2, and the new position 5 moves up to 3. Triangles that lose a
  // corner by merging are kept: 0.03 apart turns {0, 1, 2} into {0, 0, 1}.
  struct Case {
    const char* name;
    Positions positions;
    Indices triangles;
    float bucketStep;
    Positions weld;
    Indices weldTriangles;
  } cases[] = {
      {"identical positions merge into the first",
       {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}},
       {0, 2, 1, 3, 4, 5},
       1,
       {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}},
       {0, 2, 1, 1, 2, 3}},
      {"0.03 apart in one cell merge, the first position stays",
       {{0.5f, 0.5f, 0.5f}, {0.53f, 0.5f, 0.5f}, {0.5f, 0.8f, 0.5f}},
       {0, 1, 2},
       1,
       {{0.5f, 0.5f, 0.5f}, {0.5f, 0.8f, 0.5f}},
       {0, 0, 1}},
      {"0.04 apart stay separate",
       {{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.54f}, {0.5f, 0.8f, 0.5f}},
       {0, 1, 2},
       1,
       {{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.54f}, {0.5f, 0.8f, 0.5f}},
       {0, 1, 2}},
      {"the first of two matching representatives wins",
       {{0, 0, 0}, {0.04f, 0, 0}, {0.02f, 0, 0}},
       {0, 1, 2},
       1,
       {{0, 0, 0}, {0.04f, 0, 0}},
       {0, 1, 0}},
      {"compared with representatives only",
       {{0, 0, 0}, {0.02f, 0, 0}, {0.04f, 0, 0}},
       {0, 1, 2},
       1,
       {{0, 0, 0}, {0.04f, 0, 0}},
       {0, 0, 1}},
      // The grid starts 0.111111 below the smallest coordinate, so with cells of 1 the
      // boundary lies at 0.888889: 0.885 and 0.895 are near but in different cells.
      {"a cell boundary keeps near vertices apart",
       {{0, 0, 0}, {0.885f, 0, 0}, {0.895f, 0, 0}, {0.885f, 0, 0}},
       {0, 1, 2, 0, 3, 2},
       1,
       {{0, 0, 0}, {0.885f, 0, 0}, {0.895f, 0, 0}},
       {0, 1, 2, 0, 1, 2}},
      // A dense grid over this box would need about 1e21 cells.
      {"far apart with tiny cells",
       {{0, 0, 0}, {1e4f, 1e4f, 1e4f}, {1e4f, 1e4f, 1e4f}, {0, 0, 0}, {1e4f, 0, 0}},
       {0, 1, 4, 3, 2, 4},
       0.001f,
       {{0, 0, 0}, {1e4f, 1e4f, 1e4f}, {1e4f, 0, 0}},
       {0, 1, 2, 0, 1, 2}},
      {"no coincident vertices keep order and indices",
       {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {5, 5, 5}},
       {2, 0, 1},
       0.5f,
       {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {5, 5, 5}},
       {2, 0, 1}},
      {"empty mesh", {}, {}, 1, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Mesh mesh = MakeMesh(c.positions, c.triangles);
    // Created anew for each case, so the count below covers one call of Weld.
    LogCapture log;
    // The second argument does not decide what merges: even with 100 the vertices 0.04 apart stay
    // separate, and the other tests pass 0 and still get their duplicates merged.
    MeshOptimizer::Weld(mesh, 100.0f, c.bucketStep);  // a threshold that would merge everything
    EXPECT_EQ(mesh.vertices, c.weld);
    EXPECT_EQ(mesh.GetTriangles(), c.weldTriangles);
    // Has to be an ASSERT, because the next lines index the first entry. The line is logged for
    // the empty mesh too, as 0 vs. 0.
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Info);
    EXPECT_EQ(log.Entries()[0].message, "Weld vert count: " + std::to_string(c.weld.size()) + " vs. " +
                                            std::to_string(c.positions.size()));
  }
}

TEST(MeshOptimizerWeld, RebuildsTheMeshFromPositionsAndOneTriangleList) {
  Mesh mesh = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}, {2, 2, 0}}, {0, 2, 1});
  // A second submesh using the duplicate vertex 3. After welding, 3 maps to 2 and 4 to 3, so {3,
  // 4, 1} becomes {2, 3, 1} and is appended to the triangles of the first submesh.
  mesh.SetTriangles({3, 4, 1}, 1);
  mesh.normals.assign(5, {0, 0, -1});
  mesh.uv.assign(5, {0.5f, 0.5f});
  mesh.colors.assign(5, Color::Red());
  LogCapture log;
  MeshOptimizer::Weld(mesh, 0, 1);
  EXPECT_EQ(mesh.vertices, (Positions{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 2, 0}}));
  EXPECT_EQ(mesh.SubMeshCount(), 1);
  EXPECT_EQ(mesh.GetTriangles(), (Indices{0, 2, 1, 2, 3, 1}));
  // Merged vertices may have differed in these attributes, so none is carried over; callers that
  // need normals have to make them again afterwards.
  EXPECT_TRUE(mesh.normals.empty());
  EXPECT_TRUE(mesh.uv.empty());
  EXPECT_TRUE(mesh.colors.empty());
  EXPECT_EQ(mesh.GetBounds().Max(), Vector3(2, 2, 0));
}

// ---------------------------------------------------------------------------------------------
// SnapToGrid

TEST(MeshOptimizerSnapToGrid, RoundsHalvesToEvenAndDividesByTheInverse) {
  // The result is k / s with s = 1 / gridDelta and k = v * s rounded, halves to even. For a step
  // of 0.5, s is 2: 0.75 gives 1.5, rounded to 2, so 1; -1.25 gives -2.5, rounded to -2, so -1.
  struct Case {
    const char* name;
    float gridDelta;
    Vector3 in, out;
  } cases[] = {
      {"to the nearest multiple", 0.5f, {0.26f, -0.26f, 3.1f}, {0.5f, -0.5f, 3}},
      {"halves go to the even multiple", 0.5f, {0.25f, 0.75f, -1.25f}, {0, 1, -1}},
      {"a half below zero gives zero", 1, {-0.5f, 2.5f, -3.5f}, {0, 2, -4}},
      // 47 / 10 is the float 4.7; 47 * 0.1f would be one step above it.
      {"the multiple is k / s, not k * gridDelta", 0.1f, {4.71f, 0, 0}, {4.7f, 0, 0}},
      {"s rounded in single precision", 0.3f, {-15.1f, 0, 0}, {-15, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The second vertex gives the triangle a valid second index. The triangle is flat from the
    // start and has to survive, as snapping moves positions without touching triangles or normals.
    Mesh mesh = MakeMesh({c.in, {0.2f, 0.2f, 0.2f}}, {0, 1, 1});
    mesh.normals = {{0, 1, 0}, {1, 0, 0}};
    MeshOptimizer::SnapToGrid(mesh, c.gridDelta);
    ASSERT_EQ(mesh.vertices.size(), 2u);
    for (int a = 0; a < 3; ++a) {
      // Exact float comparison per component: a result one step away from 4.7f fails.
      EXPECT_EQ(mesh.vertices[0][a], c.out[a]) << a;
      // -0.0f == 0.0f holds, so EXPECT_EQ cannot tell them apart. Rounding -0.5 gives a negative
      // zero, and this line demands that it comes out as plain zero.
      EXPECT_FALSE(std::signbit(mesh.vertices[0][a]) && c.out[a] == 0) << a;
    }
    EXPECT_EQ(mesh.GetTriangles(), (Indices{0, 1, 1}));
    EXPECT_EQ(mesh.normals, (Positions{{0, 1, 0}, {1, 0, 0}}));
  }
}

TEST(MeshOptimizerSnapToGrid, TooSmallOrInvalidStepLeavesTheMesh) {
  // Zero and tiny steps would make the inverse infinite or huge, and NAN or INFINITY would spoil
  // the coordinates. Such a step is ignored without an error.
  for (float gridDelta : {0.0f, -0.5f, 0.000009f, NAN, INFINITY}) {
    Mesh mesh = MakeMesh({{0.26f, 1.37f, -2.71f}}, {0, 0, 0});
    MeshOptimizer::SnapToGrid(mesh, gridDelta);
    EXPECT_EQ(mesh.vertices, (Positions{{0.26f, 1.37f, -2.71f}})) << gridDelta;
  }
}

// ---------------------------------------------------------------------------------------------
// Simplify

TEST(MeshOptimizerSimplify, CollapsesFlatRegionsAndStraightBorders) {
  // Puts a vertex no triangle uses before the mesh and another behind it. The indices go up by one
  // to make room for the first.
  auto withUnusedFirst = [](Mesh mesh) {
    mesh.vertices.insert(mesh.vertices.begin(), Vector3(7, 7, 7));
    Indices tris = mesh.GetTriangles();
    for (int32_t& i : tris) ++i;
    mesh.SetTriangles(tris);
    mesh.vertices.push_back({8, 8, 8});
    return mesh;
  };
  // Three unit squares around the corner (1, 1), where the border turns inwards. The border
  // vertices (1, 0) and (0, 1) lie on straight sides and go; (1, 1) has to stay.
  Mesh lShape =
      MakeMesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {0, 2, 0}, {1, 2, 0}},
               {0, 3, 1, 1, 3, 4, 1, 4, 2, 2, 4, 5, 3, 6, 4, 4, 6, 7});
  // Each vertex and triangle listed so that the walk order of the output differs from the input.
  Mesh cube =
      MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}},
               {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5});
  // The squares meet at x = 1 but each has its own vertices there. Simplify goes by indices, not
  // positions, so these are corners of two borders and nothing can collapse.
  Mesh separateSquares =
      MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}, {2, 1, 0}},
               {0, 2, 1, 1, 2, 3, 4, 6, 5, 5, 6, 7});
  // A fan whose border dents in at d: only from d does the centre see the whole fan.
  const Vector3 a(-1, -1, 0), b(1, -1, 0), c(1, 1, 0), d(0, -0.1f, 0), e(-1, 1, 0);
  // Moving the centre into d removes the two triangles on that edge, (centre, c, d) and (centre,
  // d, e). The other three remain with d in place of the centre.
  Mesh dentedFan = MakeMesh({{0, -0.5f, 0}, a, b, c, d, e}, {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 1});
  // A fan with f on the border between e and a: moving the centre to a would flatten (a, e, f).
  const Vector3 f(-1, 0, 0);
  Mesh flatteningFan = MakeMesh({{0, 0, 0}, a, b, c, e, f}, {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 1});
  // The bottom border bends at (1, -0.1) and so at (2, 0): both stay.
  Mesh bentStrip = Grid(4, 2);
  bentStrip.vertices[1].y = -0.1f;
  auto bump = [](float height) {
    Mesh mesh = Grid(3, 3);
    // Vertex 4 is the middle of the 3 x 3 grid, so all eight triangles that touch it or its
    // neighbours can feel the bump.
    mesh.vertices[4].z = height;
    return mesh;
  };
  // 3 x 3 grids with their vertices listed out of order, in which a vertex can move only once
  // a neighbour has: the one it moves into, or one at the other end of one of its edges.
  Mesh shuffledA = MakeMesh(
      {{2, 1, 0}, {2, 2, 0}, {1.3f, 1, 0}, {0, 1, 0}, {0, 2, 0}, {1, 2, 0}, {1, 0, 0}, {0, 0, 0}, {2, 0, 0}},
      {7, 3, 2, 7, 2, 6, 6, 2, 8, 8, 2, 0, 3, 4, 5, 3, 5, 2, 2, 5, 1, 2, 1, 0});
  Mesh shuffledB = MakeMesh(
      {{0, 1, 0}, {1, 2, 0}, {0, 2, 0}, {1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {2, 1, 0}, {1, 1, 0}, {0, 0, 0}},
      {8, 0, 3, 3, 0, 7, 3, 7, 6, 3, 6, 4, 0, 2, 7, 7, 2, 1, 7, 1, 6, 6, 1, 5});
  const Positions corners2 = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}};
  const Positions corners3 = {{0, 0, 0}, {3, 0, 0}, {0, 3, 0}, {3, 3, 0}};

  // The triangle lists fix the order of the output and also which corner each triangle starts
  // with. The cube loses no vertex but still comes out with its triangles reordered.
  struct Case {
    const char* name;
    Mesh in;
    Positions positions;
    Indices triangles;
  } cases[] = {
      {"square: corners only", Grid(2, 2), Grid(2, 2).vertices, {0, 2, 1, 1, 2, 3}},
      {"3x3 grid", Grid(3, 3), corners2, {0, 2, 1, 1, 2, 3}},
      {"3x3 grid, other diagonal", Grid(3, 3, true), corners2, {0, 3, 1, 0, 2, 3}},
      {"4x4 grid", Grid(4, 4), corners3, {0, 2, 1, 1, 2, 3}},
      {"4x4 grid, other diagonal", Grid(4, 4, true), corners3, {0, 3, 1, 0, 2, 3}},
      {"strip of three squares",
       Grid(4, 2),
       {{0, 0, 0}, {3, 0, 0}, {0, 1, 0}, {3, 1, 0}},
       {0, 2, 1, 1, 2, 3}},
      {"L shape keeps its inner corner",
       lShape,
       {{0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {2, 1, 0}, {0, 2, 0}, {1, 2, 0}},
       {0, 4, 2, 0, 2, 1, 1, 2, 3, 2, 4, 5}},
      {"cube: all corners, triangles in walk order", cube, cube.vertices, {0, 2, 1, 0, 4, 2, 0, 1, 4,
                                                                           1, 2, 3, 1, 3, 5, 1, 5, 4,
                                                                           2, 6, 3, 2, 4, 6, 3, 6, 7,
                                                                           3, 7, 5, 4, 5, 6, 5, 7, 6}},
      {"separate squares", separateSquares, separateSquares.vertices, separateSquares.GetTriangles()},
      {"a dented fan collapses its centre into the dent",
       dentedFan,
       {a, b, c, d, e},
       {3, 0, 1, 3, 4, 0, 3, 1, 2}},
      {"no move that flattens a triangle", flatteningFan, {a, b, c, e}, {1, 3, 0, 1, 2, 3}},
      {"no move while a triangle around the vertex is flat already",
       MakeMesh({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {1, 0, 0}},
                {4, 3, 2, 4, 2, 1, 0, 3, 4, 0, 4, 1}),
       {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}},
       {0, 3, 1, 1, 3, 2}},
      {"a bent border keeps its bends",
       bentStrip,
       {{0, 0, 0}, {1, -0.1f, 0}, {2, 0, 0}, {3, 0, 0}, {0, 1, 0}, {3, 1, 0}},
       {0, 4, 1, 1, 4, 2, 2, 4, 3, 3, 4, 5}},
      {"a bump of 0.1 is a corner and makes every neighbour one",
       bump(0.1f),
       bump(0.1f).vertices,
       {0, 3, 1, 1, 3, 4, 1, 4, 2, 2, 4, 5, 3, 6, 4, 4, 7, 5, 4, 6, 7, 5, 7, 8}},
      {"a bump of 0.001 counts as flat", bump(0.001f), corners2, {0, 2, 1, 1, 2, 3}},
      {"3x3 grid out of order, moved into a vertex that failed before",
       shuffledA,
       {{2, 2, 0}, {0, 2, 0}, {0, 0, 0}, {2, 0, 0}},
       {2, 1, 0, 2, 0, 3}},
      {"3x3 grid out of order, freed by a neighbour's move",
       shuffledB,
       {{0, 2, 0}, {2, 0, 0}, {2, 2, 0}, {0, 0, 0}},
       {3, 0, 1, 1, 0, 2}},
      {"unused vertices stay in their place",
       withUnusedFirst(Grid(3, 3)),
       {{7, 7, 7}, {0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}, {8, 8, 8}},
       {1, 3, 2, 2, 3, 4}},
  };
  // Not const, because Simplify works in place on the mesh held by the case. Each case owns its
  // copy, so the expected lists taken from the same meshes are unaffected.
  for (auto& test : cases) {
    SCOPED_TRACE(test.name);
    MeshOptimizer::Simplify(test.in);
    EXPECT_EQ(test.in.vertices, test.positions);
    EXPECT_EQ(test.in.GetTriangles(), test.triangles);
  }
}

TEST(MeshOptimizerSimplify, WeldedBoxSurfacesKeepOnlyTheirCornersFacingOutwards) {
  LogCapture log;
  for (int n : {2, 3, 5}) {
    SCOPED_TRACE(n);
    Mesh mesh = BoxSurface(n);
    // Without this step every quad would be an island with four corners of its own, and Simplify
    // would find nothing to remove. For n = 2, 96 vertices become the 26 lattice points on the
    // surface.
    MeshOptimizer::Weld(mesh, 0, 1);
    MeshOptimizer::Simplify(mesh);
    const float s = static_cast<float>(n);
    ASSERT_EQ(mesh.vertices.size(), 8u);
    for (const Vector3& v : mesh.vertices) {
      for (int a = 0; a < 3; ++a) EXPECT_TRUE(v[a] == 0 || v[a] == s) << v[a];
    }
    const Indices& tris = mesh.GetTriangles();
    // Two triangles on each of six sides: 12 * 3 indices.
    ASSERT_EQ(tris.size(), 36u);
    // Closed (every edge used once each way), each front (the side Cross(b - a, c - a) points
    // to) facing away from the centre.
    std::map<std::pair<int32_t, int32_t>, int> directed;
    const Vector3 centre(s / 2, s / 2, s / 2);
    for (size_t t = 0; t < tris.size(); t += 3) {
      Vector3 a = mesh.vertices[tris[t]], b = mesh.vertices[tris[t + 1]], c = mesh.vertices[tris[t + 2]];
      EXPECT_GT(Vector3::Dot(Vector3::Cross(b - a, c - a), (a + b + c) / 3 - centre), 0);
      for (int k = 0; k < 3; ++k) ++directed[{tris[t + k], tris[t + (k + 1) % 3]}];
    }
    for (const auto& [edge, count] : directed) {
      EXPECT_EQ(count, 1);
      // Looked up with count, since operator[] would insert a missing edge into the map while it
      // is being walked.
      EXPECT_EQ(directed.count({edge.second, edge.first}), 1u);
    }
  }
}

// Signed volume enclosed by the triangles (the sign follows the winding).
double Volume(const Mesh& mesh) {
  const Indices& t = mesh.GetTriangles();
  double v = 0;
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    Vector3 a = mesh.vertices[t[i]], b = mesh.vertices[t[i + 1]], c = mesh.vertices[t[i + 2]];
    v += static_cast<double>(Vector3::Dot(a, Vector3::Cross(b, c))) / 6;
  }
  return v;
}

// Every edge used as often one way as the other: a closed, consistently wound surface, also
// where voxels touching only along an edge give that edge four triangles.
bool IsClosed(const Mesh& mesh) {
  const Indices& t = mesh.GetTriangles();
  std::map<std::pair<int32_t, int32_t>, int> directed;
  for (size_t i = 0; i + 2 < t.size(); i += 3)
    for (int k = 0; k < 3; ++k) ++directed[{t[i + k], t[i + (k + 1) % 3]}];
  for (const auto& [edge, count] : directed) {
    auto reverse = directed.find({edge.second, edge.first});
    // Counts are compared rather than required to be 1: an edge with four triangles is used twice
    // each way and passes, while an open border has no reverse at all.
    if (reverse == directed.end() || reverse->second != count) return false;
  }
  return true;
}

// Every triangle with three vertices of its own carrying its normal, as STL facets want them.
Mesh FlatShaded(const Mesh& mesh) {
  Mesh flat;
  Indices tris;
  const Indices& t = mesh.GetTriangles();
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    Vector3 a = mesh.vertices[t[i]], b = mesh.vertices[t[i + 1]], c = mesh.vertices[t[i + 2]];
    Vector3 n = Vector3::Cross(b - a, c - a).Normalized();
    for (Vector3 p : {a, b, c}) {
      // The index is taken before the push, so it points to the vertex added next.
      tris.push_back(static_cast<int32_t>(flat.vertices.size()));
      flat.vertices.push_back(p);
      flat.normals.push_back(n);
    }
  }
  flat.SetTriangles(std::move(tris));
  return flat;
}

// The number after "label :" in admesh's report, or -1.
double AdmeshFigure(const std::string& report, const std::string& label) {
  std::smatch m;
  if (!std::regex_search(report, m, std::regex(label + R"(\s*:\s*(-?[0-9.eE+-]+))"))) return -1;
  return std::stod(m[1]);
}

TEST(MeshOptimizerSimplify, WeldedVoxelSurfacesStayClosedWithTheirVolume) {
  // The loops below fill the voxel lists by position in the table, so reordering or inserting
  // cases means changing those numbers too.
  struct Case {
    const char* name;
    std::vector<Vector3> voxels;
    size_t vertices, triangles;  // 0: only fewer than the welded input
    // No two voxels touch along an edge alone: no edge has four triangles, which admesh
    // cannot pair.
    bool manifold;
  } cases[] = {
      {"a 3 x 2 x 4 block", {}, 8, 12, true},
      {"a staircase", {}, 0, 0, true},
      {"a bumpy field across chunks", {}, 0, 0, false},
      {"terraces across chunks", {}, 0, 0, true},
  };
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 2; ++y)
      for (int z = 0; z < 4; ++z) cases[0].voxels.push_back(Vector3(float(x), float(y), float(z)));
  // Column x is x + 1 voxels high, so the steps hold 15 * 3 = 45 voxels.
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y <= x; ++y)
      for (int z = 0; z < 3; ++z) cases[1].voxels.push_back(Vector3(float(x), float(y), float(z)));
  // The remainder is taken first, then halved, giving heights from 1 to 3: x = 2, z = 0 gives 14 %
  // 5 = 4, halved 2, so height 3.
  for (int x = 0; x < 20; ++x)
    for (int z = 0; z < 9; ++z)
      for (int y = 0; y < 1 + (x * 7 + z * 3) % 5 / 2; ++y)
        cases[2].voxels.push_back(Vector3(float(x), float(y), float(z)));
  // A height that is a sum of a function of x and one of z never rises on one diagonal of a
  // column corner above both columns of the other.
  for (int x = 0; x < 20; ++x)
    for (int z = 0; z < 9; ++z)
      for (int y = 0; y < 1 + x / 3 % 3 + z / 2 % 2; ++y)
        cases[3].voxels.push_back(Vector3(float(x), float(y), float(z)));

  TempFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::World world;
    {
      // The inner scope ends the batch before the chunk meshes are read.
      MeshBuilder::Batch batch(world.b());
      for (Vector3 v : c.voxels) world.b().AddVoxel(v, false);
      world.b().Recalculate();
    }
    // Owns the meshes while Combine reads them through raw pointers. Those point to the meshes,
    // not into this vector, so they stay valid when it grows.
    std::vector<MeshPtr> held;
    std::vector<const Mesh*> meshes;
    for (Chunk* chunk : world.Chunks())
      meshes.push_back(held.emplace_back(chunk->meshFilter->GetMesh()).get());
    Mesh mesh = Mesh::Combine(meshes);
    LogCapture log;
    // Joins the quads within a chunk and also the seams between chunks; only then do triangles
    // share edges by index, as IsClosed needs.
    MeshOptimizer::Weld(mesh, 0, 1);
    ASSERT_TRUE(IsClosed(mesh));
    const double volume = Volume(mesh);
    // Each voxel has volume 1, so the enclosed volume equals their number. The sign is dropped
    // here but kept in the comparison after Simplify, so turning the whole surface inside out
    // would fail.
    ASSERT_NEAR(std::abs(volume), static_cast<double>(c.voxels.size()), 1e-6);
    const size_t weldedVertices = mesh.vertices.size(), weldedTriangles = mesh.TriangleIndexCount() / 3;

    MeshOptimizer::Simplify(mesh);
    EXPECT_TRUE(IsClosed(mesh));
    EXPECT_NEAR(Volume(mesh), volume, 1e-6);
    // admesh matches facet edges by their corner coordinates, as a slicer would.
    if (!c.manifold) continue;
    // Only manifold cases get this far; for the bumpy field the closedness and volume checks above
    // are the whole test.
    const std::string stl = folder.Path("model.stl");
    ASSERT_TRUE(StlWriter::WriteBinaryFile(stl, FlatShaded(mesh)));
    // The quotes keep a path with spaces together as one argument. The test needs admesh
    // installed, as a nonzero status ends it.
    CommandResult admesh = RunCommand("admesh '" + stl + "'");
    ASSERT_EQ(admesh.status, 0) << admesh.output;
    EXPECT_EQ(AdmeshFigure(admesh.output, "Number of facets"),
              static_cast<double>(mesh.TriangleIndexCount() / 3));
    EXPECT_EQ(AdmeshFigure(admesh.output, "Number of parts"), 1);
    // Looser than the check above because the figure is read back from printed text.
    EXPECT_NEAR(AdmeshFigure(admesh.output, "Volume"), static_cast<double>(c.voxels.size()), 1e-3);
    // Each of these counts a repair admesh had to make, so anything but 0 means that the facets
    // did not fit together as written.
    for (const char* fix : {"Facets reversed", "Backwards edges", "Normals fixed", "Edges fixed",
                            "Total disconnected facets", "Facets removed", "Facets added"}) {
      EXPECT_EQ(AdmeshFigure(admesh.output, fix), 0) << fix << "\n" << admesh.output;
    }
    if (c.vertices > 0) {
      EXPECT_EQ(mesh.vertices.size(), c.vertices);
      EXPECT_EQ(mesh.TriangleIndexCount() / 3, c.triangles);
    } else {
      EXPECT_LT(mesh.vertices.size(), weldedVertices);
      EXPECT_LT(mesh.TriangleIndexCount() / 3, weldedTriangles);
    }
  }
}

TEST(MeshOptimizerSimplify, RebuildsTheMeshFromPositionsAndOneTriangleList) {
  Mesh mesh = Grid(3, 3);
  mesh.normals.assign(9, {0, 0, -1});
  mesh.uv.assign(9, {0, 0});
  mesh.colors.assign(9, Color::White());
  MeshOptimizer::Simplify(mesh);
  EXPECT_EQ(mesh.vertices.size(), 4u);
  EXPECT_TRUE(mesh.normals.empty());
  EXPECT_TRUE(mesh.uv.empty());
  EXPECT_TRUE(mesh.colors.empty());
  EXPECT_EQ(mesh.GetBounds().Min(), Vector3(0, 0, 0));
  EXPECT_EQ(mesh.GetBounds().Max(), Vector3(2, 2, 0));
}

TEST(MeshOptimizerSimplify, ErrorsLeaveTheMeshUnchanged) {
  const std::string oneFace = "Collapsing an edge with only 1 face into another. This is not supported.";
  // Compared letter for letter with the thrown text, so the spelling here has to follow the one in
  // the optimiser.
  const std::string threeEdges =
      "A face seems to have three edges that all share a vertice with a given edge.";
  // A 3x3 grid first, so that the graph has already collapsed much when the error comes.
  auto gridAnd = [](Positions extra, Indices extraTriangles) {
    Mesh mesh = Grid(3, 3);
    mesh.vertices.insert(mesh.vertices.end(), extra.begin(), extra.end());
    Indices tris = mesh.GetTriangles();
    tris.insert(tris.end(), extraTriangles.begin(), extraTriangles.end());
    mesh.SetTriangles(tris);
    mesh.normals.assign(mesh.vertices.size(), {0, 0, -1});
    return mesh;
  };
  struct Case {
    const char* name;
    Mesh in;
    std::string message;
  } cases[] = {
      // Its corners are border vertices on one straight line: the first moves along a border
      // edge whose other end sees the third corner across another border edge.
      {"a sliver triangle on a line", gridAnd({{5, 0, 0}, {6, 0, 0}, {7, 0, 0}}, {9, 10, 11}), oneFace},
      {"a triangle with a repeated vertex", gridAnd({{5, 0, 0}, {6, 0, 0}}, {9, 9, 10}), threeEdges},
      {"a triangle of one vertex", gridAnd({{5, 0, 0}}, {9, 9, 9}), threeEdges},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Mesh before = c.in;
    try {
      MeshOptimizer::Simplify(c.in);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(e.what(), c.message);
    }
    EXPECT_EQ(c.in.vertices, before.vertices);
    EXPECT_EQ(c.in.normals, before.normals);
    EXPECT_EQ(c.in.GetTriangles(), before.GetTriangles());
  }
}

TEST(MeshOptimizer, TriangleIndexOutOfRangeIsRefusedBeforeAnyChange) {
  // One past the last vertex, and one below the first. The first two positions coincide, so a Weld
  // that began before checking would leave fewer than three vertices; the empty log shows that it
  // stopped before its report.
  for (int32_t bad : {3, -1}) {
    Mesh mesh = MakeMesh({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}}, {0, 1, bad});
    LogCapture log;
    EXPECT_THROW(MeshOptimizer::Weld(mesh, 0, 1), std::out_of_range);
    EXPECT_THROW(MeshOptimizer::Simplify(mesh), std::out_of_range);
    EXPECT_EQ(mesh.vertices.size(), 3u);
    EXPECT_EQ(mesh.GetTriangles(), (Indices{0, 1, bad}));
    EXPECT_TRUE(log.Entries().empty());
  }
}

TEST(MeshOptimizerSimplify, ColliderGetsASimplifiedCopyAndStillHits) {
  Engine engine;
  engine.RegisterScene(0, "test", [](Scene&) {});
  Scene& scene = engine.LoadScene(0);
  auto& collider = scene.CreateGameObject("sheet").AddComponent<MeshCollider>();
  auto original = std::make_shared<Mesh>(Grid(3, 3));
  // Moves the sheet to z = 5 with its front still facing -z, towards the start of the ray below.
  for (Vector3& v : original->vertices) v.z = 5;
  collider.SetSharedMesh(original);

  MeshOptimizer::Simplify(collider);
  // The collider must hold a new mesh: the original is shared, and its other users still expect
  // all nine vertices.
  ASSERT_NE(collider.sharedMesh(), original);
  EXPECT_EQ(collider.sharedMesh()->vertices.size(), 4u);
  EXPECT_EQ(original->vertices.size(), 9u);
  RaycastHit hit;
  // The ray meets the sheet at (1.5, 0.4), where x + y = 1.9 is just short of the diagonal x + y =
  // 2 left after simplifying. It therefore hits inside a triangle and not on an edge.
  ASSERT_TRUE(scene.physics().Raycast(Ray({1.5f, 0.4f, 0}, {0, 0, 1}), hit, 100));
  EXPECT_FLOAT_EQ(hit.distance, 5);
}

}  // namespace
}  // namespace vw
