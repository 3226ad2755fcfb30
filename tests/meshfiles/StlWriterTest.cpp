/*
 * Checks the STL writer by comparing its output, as exact bytes or exact text, with a two-triangle
 * mesh whose facets were worked out by hand. The same mesh is reused with sub-meshes, in parts and
 * in spoiled forms, so the expected tables serve most tests. Files go into a temporary folder that
 * is also listed after failures, to show that nothing extra was left there. The last test instead
 * runs the admesh program on closed voxel models and reads numbers out of its printed report.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "LocaleGuard.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "meshfiles/StlWriter.h"
#include "support/RunCommand.h"
#include "support/TempFolder.h"
#include "support/VoxelSurface.h"

namespace vw {
namespace {

std::vector<uint8_t> Read(const std::string& path) {
  std::vector<uint8_t> bytes;
  // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
  // void. After a failed read the caller still goes on to compare whatever is in bytes.
  EXPECT_TRUE(FileSystem::ReadFile(path, bytes)) << path;
  return bytes;
}

// Triangles T0 = (0, 1, 2) and T1 = (2, 3, 0) with a different normal at every vertex.
Mesh TwoTriangles() {
  Mesh m;
  m.name = "part";
  m.vertices = {{1, 2, 3}, {4, 5, 6}, {-7, 8, 9}, {0, 0.25f, -1}};
  m.normals = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, -1, 0}};
  m.SetTriangles({0, 1, 2, 2, 3, 0});
  return m;
}

// T1 comes first, as 0, 3, 2; then T0 as 2, 1, 0; everything as (z, -x, y).
const float kThird = 1.0f / 3.0f;
// Each row is the facet normal, then three corners. The normal is the plain average of the
// corners' normals, not rescaled to unit length: T1 sums (1, 0, 0), (0, -1, 0) and (0, 0, 1) to
// (1, -1, 1), and a third of that as (z, -x, y) is (1/3, -1/3, -1/3). Vertex 3 has x = 0, so its
// -x is -0.0f; the sign matters because the binary test compares bytes.
const float kTwoTrianglesFacets[2][12] = {
    {kThird, -kThird, -kThird, 3, -1, 2, -1, -0.0f, 0.25f, 9, 7, 8},
    {kThird, -kThird, kThird, 9, 7, 8, 6, -4, 5, 3, -1, 2},
};

// The same facets as text: thirds carry seven digits, and the negative zero of vertex 3 appears as
// a plain 0.
const char kTwoTrianglesText[] =
    "solid part\n"
    "facet normal 0.3333333 -0.3333333 -0.3333333\n"
    "outer loop\n"
    "\tvertex 3 -1 2\n"
    "\tvertex -1 0 0.25\n"
    "\tvertex 9 7 8\n"
    "endloop\n"
    "endfacet\n"
    "facet normal 0.3333333 -0.3333333 0.3333333\n"
    "outer loop\n"
    "\tvertex 9 7 8\n"
    "\tvertex 6 -4 5\n"
    "\tvertex 3 -1 2\n"
    "endloop\n"
    "endfacet\n"
    "endsolid part\n";

TEST(StlWriter, EmptyMesh) {
  TempFolder dir;
  ASSERT_TRUE(StlWriter::WriteBinaryFile(dir.Path("empty.stl"), Mesh()));
  // 84 bytes are the 80-byte header and a 4-byte facet count, here zero.
  EXPECT_EQ(Read(dir.Path("empty.stl")), std::vector<uint8_t>(84, 0));
  EXPECT_EQ(StlWriter::MakeText(Mesh()), "solid \nendsolid \n");
}

TEST(StlWriter, BinaryFacetsReversedAndConverted) {
  TempFolder dir;
  ASSERT_TRUE(StlWriter::WriteBinaryFile(dir.Path("two.stl"), TwoTriangles()));
  // Header of 80 zeros, the count 2 with its low byte first, then 50 bytes per facet: twelve
  // 4-byte floats and two zero bytes. That makes 84 + 2 * 50 = 184 bytes.
  std::vector<uint8_t> expected(80, 0);
  expected.insert(expected.end(), {2, 0, 0, 0});
  for (const auto& facet : kTwoTrianglesFacets) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(facet);
    expected.insert(expected.end(), bytes, bytes + 48);
    expected.insert(expected.end(), {0, 0});
  }
  EXPECT_EQ(Read(dir.Path("two.stl")), expected);
}

TEST(StlWriter, TextUnderAnyLocale) {
  EXPECT_EQ(StlWriter::MakeText(TwoTriangles()), kTwoTrianglesText);
  LocaleGuard locale;
  // With a decimal comma in force, a number formatted through the locale would come out as 0,25
  // and break the match.
  ASSERT_TRUE(locale.UseDecimalComma());
  EXPECT_EQ(StlWriter::MakeText(TwoTriangles()), kTwoTrianglesText);
  TempFolder dir;
  ASSERT_TRUE(StlWriter::WriteTextFile(dir.Path("two.stl"), TwoTriangles()));
  std::vector<uint8_t> bytes = Read(dir.Path("two.stl"));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), kTwoTrianglesText);
}

TEST(StlWriter, SubMeshesAreWrittenAsJoined) {
  Mesh split = TwoTriangles();
  // The reversal runs over the joined list, so the triangle of sub-mesh 1 has to be written before
  // that of sub-mesh 0.
  split.SetTriangles({0, 1, 2}, 0);
  split.SetTriangles({2, 3, 0}, 1);
  EXPECT_EQ(StlWriter::MakeText(split), kTwoTrianglesText);
  TempFolder dir;
  ASSERT_TRUE(StlWriter::WriteBinaryFile(dir.Path("split.stl"), split));
  ASSERT_TRUE(StlWriter::WriteBinaryFile(dir.Path("joined.stl"), TwoTriangles()));
  EXPECT_EQ(Read(dir.Path("split.stl")), Read(dir.Path("joined.stl")));
}

// A mesh in parts is the file of the whole, whether the header's count is given before the
// parts are made or counted from them; parts that break the count given are a failure.
TEST(StlWriter, PartsAreWrittenAsTheWhole) {
  const Mesh whole = TwoTriangles();
  Mesh first = whole, second = whole;
  first.SetTriangles({0, 1, 2});
  second.SetTriangles({2, 3, 0});
  const MeshParts parts{2,
                        [&](size_t k) {
                          // The aliasing constructor with an empty owner gives a pointer that owns
                          // nothing, so first and second are not deleted through it. They must
                          // outlive every use of parts.
                          return std::shared_ptr<const Mesh>(std::shared_ptr<const Mesh>(),
                                                             k == 0 ? &first : &second);
                        },
                        {}};
  TempFolder dir;
  ASSERT_TRUE(StlWriter::WriteBinaryFile(dir.Path("whole.stl"), whole));
  ASSERT_TRUE(StlWriter::WriteBinaryFile(dir.Path("ahead.stl"), parts, 2));
  ASSERT_TRUE(StlWriter::WriteBinaryFile(dir.Path("after.stl"), parts));
  EXPECT_EQ(Read(dir.Path("ahead.stl")), Read(dir.Path("whole.stl")));
  EXPECT_EQ(Read(dir.Path("after.stl")), Read(dir.Path("whole.stl")));
  LogCapture log;
  // The parts hold two triangles against a promised three, so the mismatch must fail the write.
  EXPECT_FALSE(StlWriter::WriteBinaryFile(dir.Path("wrong.stl"), parts, 3));
  EXPECT_TRUE(log.Contains("2 facets where the header promises 3"));
  // Only whole, ahead and after remain: the failed write leaves neither wrong.stl nor a temporary
  // file.
  EXPECT_EQ(dir.Files().size(), 3u);
}

TEST(StlWriter, FailuresAreLoggedAndKeepThePreviousFile) {
  struct Case {
    const char* name;
    void (*spoil)(Mesh&);
    bool badFolder;
  };
  const Case cases[] = {
      {"index past the vertices",
       [](Mesh& m) {
         // Four vertices make 3 the last valid index, so 4 is the nearest one out of range.
         m.SetTriangles({0, 1, 4});
       },
       false},
      {"negative index",
       [](Mesh& m) {
         m.SetTriangles({0, -1, 2});
       },
       false},
      {"no normals", [](Mesh& m) { m.normals.clear(); }, false},
      {"partial triangle",
       [](Mesh& m) {
         m.SetTriangles({0, 1, 2, 3});
       },
       false},
      {"missing folder", [](Mesh&) {}, true},
  };
  for (const auto& c : cases) {
    TempFolder dir;
    const std::string path = c.badFolder ? dir.Path("missing/out.stl") : dir.Path("out.stl");
    // The old file can't be set up in the missing folder, so that case checks instead that nothing
    // gets created.
    if (!c.badFolder) {
      ASSERT_TRUE(FileSystem::WriteTextFileAtomic(path, "previous"));
    }
    Mesh mesh = TwoTriangles();
    c.spoil(mesh);
    for (bool binary : {true, false}) {
      LogCapture log;
      EXPECT_FALSE(binary ? StlWriter::WriteBinaryFile(path, mesh) : StlWriter::WriteTextFile(path, mesh))
          << c.name;
      EXPECT_TRUE(log.Contains("out.stl")) << c.name;
      if (c.badFolder) {
        EXPECT_TRUE(dir.Files().empty()) << c.name;
      } else {
        // The exact listing also catches a leftover temporary file beside out.stl.
        EXPECT_EQ(dir.Files(), std::vector<std::string>{"out.stl"}) << c.name;
        std::vector<uint8_t> kept = Read(path);
        EXPECT_EQ(std::string(kept.begin(), kept.end()), "previous") << c.name;
      }
    }
    // The missing folder case leaves the mesh intact, and MakeText takes no path, so it has
    // nothing to refuse there.
    if (!c.badFolder) {
      LogCapture log;
      // A refusal gives an empty string, unlike an empty mesh, which still gives its solid and
      // endsolid lines.
      EXPECT_EQ(StlWriter::MakeText(mesh), "") << c.name;
      EXPECT_EQ(log.ErrorCount(), 1) << c.name;
    }
  }
}

// Finds the first "label : number" in the report. A missing label gives -1, which matches none of
// the values expected below, so a changed report fails the test. The label is pasted into the
// pattern, so regex characters in it would take effect.
double Statistic(const std::string& report, const std::string& label) {
  std::smatch m;
  if (!std::regex_search(report, m, std::regex(label + R"(\s*:\s*(-?[0-9.]+))"))) return -1;
  return std::stod(m[1]);
}

// admesh recomputes what it can and reports what it had to fix: nothing must need fixing,
// and the volume of a closed voxel model is its voxel count.
TEST(StlWriter, AdmeshReadsClosedModels) {
  struct Shape {
    const char* name;
    VoxelGrid grid;
    int voxels;
    int parts;
  };
  // Voxel counts: 3 * 2 * 4 = 24; 27 less the 3 along the tunnel = 24; 20 less the 4 of the slab
  // at x = 2 = 16, which also splits that model into two parts.
  const Shape shapes[] = {
      {"box", SolidBox(3, 2, 4), 24, 1},
      {"tunnel", {3, 3, 3, [](int x, int, int z) { return !(x == 1 && z == 1); }, nullptr, 1, {}}, 24, 1},
      {"two blocks", {5, 2, 2, [](int x, int, int) { return x != 2; }, nullptr, 1, {}}, 16, 2},
  };
  TempFolder dir;
  for (const auto& s : shapes) {
    const Mesh mesh = VoxelSurface(s.grid);
    const int facets = static_cast<int>(mesh.TriangleIndexCount() / 3);
    for (bool binary : {true, false}) {
      const std::string path = dir.Path(std::string(binary ? "b-" : "t-") + s.name + ".stl");
      ASSERT_TRUE(binary ? StlWriter::WriteBinaryFile(path, mesh) : StlWriter::WriteTextFile(path, mesh));
      // The quotes keep a name with a space, such as "two blocks", as one argument.
      CommandResult r = RunCommand("admesh '" + path + "'");
      const std::string what = std::string(s.name) + (binary ? " binary" : " text") + "\n" + r.output;
      ASSERT_EQ(r.status, 0) << what;
      // Shows that admesh recognised the intended format.
      EXPECT_NE(r.output.find(binary ? "Binary STL file" : "ASCII STL file"), std::string::npos) << what;
      EXPECT_EQ(Statistic(r.output, "Number of facets"), facets) << what;
      EXPECT_EQ(Statistic(r.output, "Number of parts"), s.parts) << what;
      EXPECT_NEAR(Statistic(r.output, "Volume"), s.voxels, 1e-4) << what;
      EXPECT_EQ(Statistic(r.output, "Facets reversed"), 0) << what;
      EXPECT_EQ(Statistic(r.output, "Backwards edges"), 0) << what;
      EXPECT_EQ(Statistic(r.output, "Normals fixed"), 0) << what;
      EXPECT_EQ(Statistic(r.output, "Total disconnected facets"), 0) << what;
    }
  }
}

}  // namespace
}  // namespace vw
