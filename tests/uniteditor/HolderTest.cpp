/*
 * Checks how the list of units becomes a mesh and how the holder edits that list: adding,
 * removing, colouring, hollowing, scaling, measuring and the text STL made from the result. Units
 * sit on a grid of 2 and reach 1 from their centre; each gives 24 vertices, 12 triangles and a
 * sub-mesh with its own material. Apart from the first test, which calls UnitGeometry directly,
 * the tests load the UnitScene fixture, often put in a list with SetUnits, call the holder, and
 * then read the list, the mesh or the renderer.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "UnitSceneFixture.h"
#include "meshfiles/StlWriter.h"
#include "uniteditor/UnitGeometry.h"

namespace vw {
namespace {

// The edge must be odd, as the block is centred on the origin: for 3, h is 1 and the coordinates
// are -2, 0 and 2, which makes 27 units. For 5 they run from -4 to 4, 125 units.
std::vector<Vector3> Block(int edge) {
  std::vector<Vector3> out;
  int h = edge / 2;
  for (int x = -h; x <= h; ++x)
    for (int y = -h; y <= h; ++y)
      for (int z = -h; z <= h; ++z) out.emplace_back(2.0f * x, 2.0f * y, 2.0f * z);
  return out;
}

// Uses a tolerance, so a position that was calculated need not match to the last bit.
bool Has(const std::vector<Vector3>& list, Vector3 p) {
  return std::any_of(list.begin(), list.end(), [&](Vector3 q) { return Vector3::ApproxEqual(p, q); });
}

TEST(UnitMesh, LayoutWindingAndSubMeshes) {
  UnitList units{std::make_shared<Unit>(Vector3(2, 0, 0), Color::Red()),
                 std::make_shared<Unit>(Vector3(0, 4, -2), Color::Blue())};
  auto mesh = UnitGeometry::BuildMesh(units);
  ASSERT_EQ(mesh->vertices.size(), 48u);
  ASSERT_EQ(mesh->SubMeshCount(), 2);
  // Each face has four vertices of its own and the triangles 0 2 3 and 3 1 0, counted from its
  // first vertex; the next face starts 4 higher, so six faces use vertices 0 to 23.
  const std::vector<int32_t> first = {0,  2,  3,  3,  1,  0,  4,  6,  7,  7,  5,  4,  8,  10, 11, 11, 9,  8,
                                      12, 14, 15, 15, 13, 12, 16, 18, 19, 19, 17, 16, 20, 22, 23, 23, 21, 20};
  EXPECT_EQ(mesh->GetTriangles(0), first);
  std::vector<int32_t> second = first;
  // Both sub-meshes index one shared vertex array, and the second unit starts after the 24
  // vertices of the first.
  for (int32_t& i : second) i += 24;
  EXPECT_EQ(mesh->GetTriangles(1), second);
  EXPECT_EQ(mesh->vertices[0], Vector3(1, 1, 1));    // +z face, first corner (-1, 1, 1) + (2, 0, 0)
  EXPECT_EQ(mesh->vertices[27], Vector3(1, 3, -1));  // second unit, +z face, corner (1, -1, 1)
  EXPECT_EQ(mesh->vertices[30], Vector3(1, 3, -3));  // second unit, -z face, corner (1, -1, -1)
  EXPECT_EQ(mesh->vertices[47], Vector3(1, 3, -3));  // second unit, -y face, last corner

  // Every triangle faces out of its cube, and the stored normals agree.
  for (int s = 0; s < 2; ++s) {
    Vector3 centre = units[s]->GetPosition();
    const auto& tris = mesh->GetTriangles(s);
    for (size_t t = 0; t < tris.size(); t += 3) {
      Vector3 a = mesh->vertices[tris[t]], b = mesh->vertices[tris[t + 1]], c = mesh->vertices[tris[t + 2]];
      Vector3 n = Vector3::Cross(b - a, c - a).Normalized();
      Vector3 outward = ((a + b + c) / 3.0f - centre);
      // The centre of a triangle is 1 away from the cube's centre along the face normal, so the
      // product is 1 for the right winding and -1 for the reverse; 0.5 separates them.
      EXPECT_GT(Vector3::Dot(n, outward), 0.5f) << "sub-mesh " << s << " triangle " << t / 3;
      EXPECT_NEAR(Vector3::Dot(mesh->normals[tris[t]], n), 1.0f, 1e-5f);
    }
  }
}

using HolderScene = UnitScene;

TEST_F(HolderScene, StartsWithOneWhiteUnitThatCannotBeRemoved) {
  Load();
  ASSERT_EQ(units.size(), 1u);
  EXPECT_EQ(units[0]->GetPosition(), Vector3::Zero());
  EXPECT_EQ(units[0]->GetColor(), Color::White());
  holder->Remove(Vector3::Zero());
  EXPECT_EQ(units.size(), 1u);
  // The display, the collider and the renderer all got the model.
  auto* filter = scene->Find("Holder")->GetComponent<MeshFilter>();
  auto* collider = scene->Find("Holder")->GetComponent<MeshCollider>();
  auto* renderer = scene->Find("Holder")->GetComponent<MeshRenderer>();
  ASSERT_TRUE(filter->mesh);
  // Six faces with four vertices each: corners are not shared between faces, as each face needs
  // its own normal.
  EXPECT_EQ(filter->mesh->vertices.size(), 24u);
  EXPECT_EQ(collider->sharedMesh(), filter->mesh);
  EXPECT_EQ(holder->GetMesh(), filter->mesh);
  ASSERT_EQ(renderer->materials.size(), 1u);
  EXPECT_EQ(renderer->materials[0]->name, "Unit");
  EXPECT_NE(renderer->materials[0], material);  // an instance, not the shared material
}

TEST_F(HolderScene, UnitsAtOnePositionAndTheirMaterials) {
  Load();
  holder->Add(Vector3::Zero(), Color::Red());  // a second unit where one is
  holder->Add(Vector3(2, 0, 0), Color(0.2f, 0.4f, 0.6f, 0.5f));
  ASSERT_EQ(units.size(), 3u);
  auto* renderer = scene->Find("Holder")->GetComponent<MeshRenderer>();
  // Materials follow the order of the units, one for each sub-mesh, so materials[i] colours
  // units[i].
  ASSERT_EQ(renderer->materials.size(), 3u);
  EXPECT_EQ(renderer->materials[2]->color, Color(0.2f, 0.4f, 0.6f, 1));  // alpha dropped
  EXPECT_EQ(holder->GetColor(Vector3::Zero()), Color::White());          // the first one there

  holder->Color(Vector3::Zero(), Color::Green());  // both at the origin
  EXPECT_EQ(units[0]->GetColor(), Color::Green());
  EXPECT_EQ(units[1]->GetColor(), Color::Green());
  EXPECT_EQ(renderer->materials[1]->color, Color::Green());

  holder->Remove(Vector3::Zero());  // only one of them
  EXPECT_EQ(units.size(), 2u);
  EXPECT_TRUE(holder->Exists(Vector3::Zero()));
  holder->Remove(Vector3(4, 0, 0));  // nobody there
  holder->Color(Vector3(4, 0, 0), Color::Red());
  EXPECT_EQ(units.size(), 2u);
  // Asking for the colour of an empty place gives white and is no error.
  EXPECT_EQ(holder->GetColor(Vector3(4, 0, 0)), Color::White());
}

TEST_F(HolderScene, HollowRemovesInteriorUnitsByMode) {
  std::vector<Vector3> plus{{0, 0, 0}, {2, 0, 0}, {-2, 0, 0}, {0, 2, 0}, {0, -2, 0}, {0, 0, 2}, {0, 0, -2}};
  // The blocks lose their whole inside: 27 - 1 = 26, and 125 - 27 = 98. The plus tells the modes
  // apart: its centre has all six face neighbours but no diagonal ones, so All removes it and
  // Steady keeps it. A mode outside the enum must remove nothing.
  struct Case {
    const char* name;
    std::vector<Vector3> units;
    HollowMode mode;
    size_t left;
  } cases[] = {
      {"3x3x3, all", Block(3), HollowMode::All, 26},
      {"3x3x3, steady", Block(3), HollowMode::Steady, 26},
      {"5x5x5, all", Block(5), HollowMode::All, 98},
      {"5x5x5, steady", Block(5), HollowMode::Steady, 98},
      {"plus, all", plus, HollowMode::All, 6},
      {"plus, steady", plus, HollowMode::Steady, 7},
      {"unknown mode", Block(3), static_cast<HollowMode>(2), 27},
  };
  Load();
  for (const auto& c : cases) {
    SetUnits(c.units);
    holder->Hollow(c.mode);
    EXPECT_EQ(units.size(), c.left) << c.name;
    EXPECT_EQ(holder->GetMesh()->SubMeshCount(), static_cast<int>(c.left)) << c.name;
    if (c.left < c.units.size()) {
      EXPECT_FALSE(holder->Exists(Vector3::Zero())) << c.name;
    }
    // Only interior units go: everything on the outer shell stays.
    auto reach = [](Vector3 p) { return std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}); };
    float outer = 0;
    for (Vector3 p : c.units) outer = std::max(outer, reach(p));
    for (Vector3 p : c.units) {
      if (reach(p) == outer) {
        EXPECT_TRUE(holder->Exists(p)) << c.name;
      }
    }
  }
  EXPECT_TRUE(log.Contains("Hollow!", LogLevel::Info));
}

TEST_F(HolderScene, ScaleTriplesIntoWhiteBlocksBelowTheLimit) {
  Load();
  // One unit at x = 2 becomes a block centred on 3 * 2 = 6, with x from 4 to 8. It is made red
  // first to show that the colour is not carried over.
  SetUnits({{2, 0, 0}});
  units[0]->color = {1, 0, 0};
  holder->Scale();
  std::vector<Vector3> got = Positions();
  ASSERT_EQ(got.size(), 27u);
  EXPECT_EQ(got.front(), Vector3(4, -2, -2));
  EXPECT_EQ(got.back(), Vector3(8, 2, 2));
  EXPECT_EQ(got[1], Vector3(4, -2, 0));  // c innermost
  for (int x = 4; x <= 8; x += 2)
    for (int y = -2; y <= 2; y += 2)
      for (int z = -2; z <= 2; z += 2) EXPECT_TRUE(Has(got, Vector3(x, y, z)));
  for (const auto& u : units) EXPECT_EQ(u->GetColor(), Color::White());
  // The log holds the offset inside the block, not the final position: no unit here has x = -2.
  EXPECT_TRUE(log.Contains("(-2.0, 0.0, 2.0)", LogLevel::Info));

  // 29 units are still scaled, to 29 * 27 = 783; with 30 the call must leave the list as it was.
  struct Case {
    size_t units;
    size_t after;
  } cases[] = {{29, 783}, {30, 30}};
  for (const auto& c : cases) {
    std::vector<Vector3> row;
    for (size_t i = 0; i < c.units; ++i) row.emplace_back(2.0f * static_cast<float>(i), 0, 0);
    SetUnits(row);
    holder->Scale();
    EXPECT_EQ(units.size(), c.after) << c.units;
  }
}

TEST_F(HolderScene, SizeIsReachFromTheOriginAndCentreIsTheMean) {
  Load();
  SetUnits({{100, 0, 0}, {102, 0, 0}, {100, 0, 2}});
  // The unit at x = 102 sets the size, though the three units lie close together: distance from
  // the origin counts, not the extent of the model.
  EXPECT_NEAR(holder->GetMeshSize(), 102.0f, 1e-4f);
  Vector3 c = holder->GetCenter();
  EXPECT_NEAR(c.x, 302.0f / 3, 1e-4f);
  EXPECT_NEAR(c.z, 2.0f / 3, 1e-4f);
  // An empty list must give zeros, where a plain mean would divide by zero.
  SetUnits({});
  EXPECT_EQ(holder->GetMeshSize(), 0.0f);
  EXPECT_EQ(holder->GetCenter(), Vector3::Zero());
}

TEST_F(HolderScene, TextStlHasTwelveFacetsPerUnitHiddenFacesIncluded) {
  Load();
  for (size_t n : {1u, 3u}) {
    std::vector<Vector3> row;
    for (size_t i = 0; i < n; ++i) row.emplace_back(2.0f * static_cast<float>(i), 0, 0);
    SetUnits(row);
    std::string text = StlWriter::MakeText(*holder->GetMesh());
    size_t facets = 0;
    for (size_t at = text.find("facet normal"); at != std::string::npos;
         at = text.find("facet normal", at + 1))
      ++facets;
    // In the row of three the touching faces are written as well, so it has 36 facets.
    EXPECT_EQ(facets, 12 * n);
    // Finding the text at position 0 means the file starts with it. The solid has no name, which
    // leaves the space before the line end; "endsolid \n" is 10 characters long.
    EXPECT_EQ(text.rfind("solid \n", 0), 0u);
    EXPECT_EQ(text.substr(text.size() - 10), "endsolid \n");
  }
}

}  // namespace
}  // namespace vw
