#include <Model/COM/NMR_DLLInterfaces.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>

#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "meshfiles/ThreeMfWriter.h"
#include "support/TempFolder.h"
#include "support/VoxelSurface.h"

// lib3mf 1.8's reader leaves a few of libzip's allocations behind when its model is released
// (the writer does not use libzip); the leak checker is told, and only of those.
extern "C" const char* __lsan_default_suppressions() { return "leak:libzip.so\n"; }

namespace vw {
namespace {

using namespace NMR;

// A 3MF file as lib3mf reads it back: the first mesh object's vertices, triangles and the
// display colour of each triangle's base material.
struct Read3mf {
  bool ok = false;
  DWORD unit = 0;
  bool manifold = false;
  std::vector<MODELMESHVERTEX> vertices;
  std::vector<MODELMESHTRIANGLE> triangles;
  std::vector<std::array<BYTE, 4>> colors;

  explicit Read3mf(const std::string& path) {
    PLib3MFModel* model = nullptr;
    PLib3MFModelReader* reader = nullptr;
    PLib3MFModelResourceIterator* objects = nullptr;
    PLib3MFModelMeshObject* mesh = nullptr;
    PLib3MFPropertyHandler* properties = nullptr;
    BOOL more = false;
    if (lib3mf_createmodel(&model) == LIB3MF_OK &&
        lib3mf_model_queryreader(model, "3mf", &reader) == LIB3MF_OK &&
        lib3mf_reader_readfromfileutf8(reader, path.c_str()) == LIB3MF_OK &&
        lib3mf_model_getunit(model, &unit) == LIB3MF_OK &&
        lib3mf_model_getmeshobjects(model, &objects) == LIB3MF_OK &&
        lib3mf_resourceiterator_movenext(objects, &more) == LIB3MF_OK && more &&
        lib3mf_resourceiterator_getcurrent(objects, &mesh) == LIB3MF_OK) {
      DWORD nv = 0, nt = 0;
      BOOL m = false;
      lib3mf_meshobject_getvertexcount(mesh, &nv);
      lib3mf_meshobject_gettrianglecount(mesh, &nt);
      lib3mf_meshobject_ismanifoldandoriented(mesh, &m);
      manifold = m;
      vertices.resize(nv);
      triangles.resize(nt);
      std::vector<DWORD> groups(nt), indices(nt);
      ok =
          lib3mf_meshobject_getvertices(mesh, vertices.data(), nv, nullptr) == LIB3MF_OK &&
          lib3mf_meshobject_gettriangleindices(mesh, triangles.data(), nt, nullptr) == LIB3MF_OK &&
          lib3mf_meshobject_createpropertyhandler(mesh, &properties) == LIB3MF_OK &&
          lib3mf_propertyhandler_getbasematerialarray(properties, groups.data(), indices.data()) == LIB3MF_OK;
      for (DWORD t = 0; ok && t < nt; ++t) {
        PLib3MFModelBaseMaterial* group = nullptr;
        std::array<BYTE, 4> c{};
        ok = lib3mf_model_getbasematerialbyid(model, groups[t], &group) == LIB3MF_OK &&
             lib3mf_basematerial_getdisplaycolor(group, indices[t], &c[0], &c[1], &c[2], &c[3]) == LIB3MF_OK;
        if (group) lib3mf_release(group);
        colors.push_back(c);
      }
      more = lib3mf_resourceiterator_movenext(objects, &more) == LIB3MF_OK && more;
      ok = ok && !more;  // one object only
    }
    for (PLib3MFBase* p : {properties, mesh, objects, reader, model})
      if (p) lib3mf_release(p);
  }
};

// Three voxels in a row along x, red, green and a blue with alpha (dropped: prints are opaque).
Mesh Row() {
  VoxelGrid grid = SolidBox(3, 1, 1);
  grid.colorIndex = [](int x, int, int) { return x; };
  grid.colorCount = 3;
  grid.palette = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0.2f, 0.4f, 1, 0.8f)};
  return VoxelSurface(grid);
}

// Read back by lib3mf: millimetres, one welded and closed object, each triangle in its voxel's
// colour, every point (x, y, z) at (z, -x, y) times the voxel size, facing outwards.
TEST(ThreeMfWriter, ReadsBackWeldedColouredAndInPrintAxes) {
  const Mesh mesh = Row();
  TempFolder dir;
  ASSERT_TRUE(ThreeMfWriter::WriteFile(dir.Path("row.3mf"), mesh, 2.5f));
  const Read3mf file(dir.Path("row.3mf"));
  ASSERT_TRUE(file.ok);
  EXPECT_EQ(file.unit, static_cast<DWORD>(MODELUNIT_MILLIMETER));
  EXPECT_TRUE(file.manifold);
  EXPECT_EQ(file.vertices.size(), 4u * 4);  // the corners of a 3 x 1 x 1 bar
  ASSERT_EQ(file.triangles.size(), mesh.TriangleIndexCount() / 3);
  std::set<std::tuple<float, float, float>> expected;
  for (const Vector3& v : mesh.vertices) expected.insert({2.5f * v.z, -2.5f * v.x, 2.5f * v.y});
  std::set<std::tuple<float, float, float>> points;
  for (const auto& v : file.vertices) points.insert({v.m_fPosition[0], v.m_fPosition[1], v.m_fPosition[2]});
  EXPECT_EQ(points, expected);
  // The voxel of a triangle is where its centre lies: x in the editor is -y here.
  const std::array<BYTE, 4> colours[3] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {51, 102, 255, 255}};
  for (size_t t = 0; t < file.triangles.size(); ++t) {
    float y = 0;
    for (DWORD k : file.triangles[t].m_nIndices) y += file.vertices[k].m_fPosition[1] / 3;
    // (the end faces lie half a voxel out)
    const int voxel = std::clamp(static_cast<int>(std::lround(-y / 2.5f)), 0, 2);
    EXPECT_EQ(file.colors[t], colours[voxel]) << "triangle " << t;
  }
  // The same model gives the same bytes (its identities come from its contents).
  ASSERT_TRUE(ThreeMfWriter::WriteFile(dir.Path("again.3mf"), mesh, 2.5f));
  std::vector<uint8_t> a, b;
  ASSERT_TRUE(FileSystem::ReadFile(dir.Path("row.3mf"), a));
  ASSERT_TRUE(FileSystem::ReadFile(dir.Path("again.3mf"), b));
  EXPECT_EQ(a, b);
}

// Print software takes coordinates up to a billion millimetres: beyond, nothing is written.
TEST(ThreeMfWriter, RefusesCoordinatesBeyondABillionMillimetres) {
  TempFolder dir;
  std::string failure;
  EXPECT_FALSE(ThreeMfWriter::WriteFile(dir.Path("far.3mf"), Row(), 1e9f, {}, &failure));
  EXPECT_NE(failure.find("beyond a billion millimetres"), std::string::npos) << failure;
  EXPECT_FALSE(std::filesystem::exists(dir.Path("far.3mf")));
  EXPECT_TRUE(ThreeMfWriter::WriteFile(dir.Path("near.3mf"), Row(), 1e8f));
}

}  // namespace
}  // namespace vw
