// What both colour writers refuse: each failure logged once, no file written, the previous
// file kept.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "engine/Log.h"
#include "meshfiles/GltfWriter.h"
#include "meshfiles/ThreeMfWriter.h"
#include "support/TempFolder.h"
#include "support/VoxelSurface.h"

namespace vw {
namespace {

TEST(ColouredMesh, BothWritersRefuseWhatTheyCannotWrite) {
  VoxelGrid grid = SolidBox(2, 1, 1);
  grid.palette = {Color(1, 0, 0, 1)};
  const Mesh good = VoxelSurface(grid);
  // Copies of a mesh that can be written, each then spoiled in one respect, so that a refusal has
  // a single cause.
  Mesh noColours = good, noNormals = good, badIndex = good, partial = good;
  noColours.colors.clear();
  noNormals.normals.clear();
  badIndex.SetTriangles({0, 1, 999});
  // Four indices: one whole triangle and one index left over.
  partial.SetTriangles({0, 1, 2, 3});
  struct Writer {
    const char* name;
    std::function<bool(const std::string&, const Mesh&, float)> write;
    bool needsNormals;
  };
  const Writer writers[] = {
      {"glb", [](const std::string& p, const Mesh& m, float s) { return GltfWriter::WriteFile(p, m, s); },
       true},
      {"3mf", [](const std::string& p, const Mesh& m, float s) { return ThreeMfWriter::WriteFile(p, m, s); },
       false},
  };
  for (const Writer& w : writers) {
    TempFolder dir;
    const std::string old = dir.Path(std::string("old.") + w.name);
    // Has to succeed first: this is the previous file that every refusal below must leave alone.
    ASSERT_TRUE(w.write(old, good, 1)) << w.name;
    const auto size = std::filesystem::file_size(old);
    struct Case {
      const char* name;
      const Mesh* mesh;
      float size;
      std::string path;
      const char* fragment;
    };
    const Case cases[] = {
        {"no colours", &noColours, 1, old, "colour per vertex"},
        {"no triangles", nullptr, 1, old, "no triangles"},
        {"index outside", &badIndex, 1, old, "outside"},
        {"partial triangle", &partial, 1, old, "partial triangle"},
        {"no size", &good, 0, old, "voxel size"},
        {"size not finite", &good, INFINITY, old, "voxel size"},
        {"no folder", &good, 1, dir.Path("none/m"), "cannot write"},
    };
    // Used where a case has a null mesh.
    const Mesh empty;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(w.name) + ": " + c.name);
      // A new capture for each case, so the count of 1 is that case's own.
      LogCapture log;
      EXPECT_FALSE(w.write(c.path, c.mesh ? *c.mesh : empty, c.size));
      EXPECT_EQ(log.ErrorCount(), 1);
      EXPECT_TRUE(log.Contains(c.fragment));
      EXPECT_EQ(std::filesystem::file_size(old), size);
      // The old file is still the only one in the folder, so no half-written or temporary file
      // stays behind.
      EXPECT_EQ(dir.Files(), std::vector<std::string>{std::filesystem::path(old).filename()});
    }
    LogCapture log;
    // Missing normals stop the glb writer but not the 3mf one. This comes last because a
    // successful write replaces the old file whose size the cases compare.
    EXPECT_EQ(w.write(old, noNormals, 1), !w.needsNormals) << w.name;
  }
}

}  // namespace
}  // namespace vw
