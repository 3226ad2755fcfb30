/*
 * Runs a table of chosen paths through the ExportPath helpers and checks the directory, the bare
 * name and the path with its extension replaced.
 */
#include <gtest/gtest.h>

#include "export/ExportPath.h"

namespace vw {
namespace {

struct PathCase {
  const char* chosen;
  const char* directory;
  const char* name;
  const char* stl;
};

// Only the last extension goes, so "boat.old.obj" keeps "boat.old". Backslashes become slashes,
// but a doubled slash stays. A name that starts with its only dot is all extension, which leaves
// an empty name and ".stl" as the file.
const PathCase kCases[] = {
    {"/storage/models/boat.obj", "/storage/models/", "boat", "/storage/models/boat.stl"},
    {"boat", "", "boat", "boat.stl"},
    {"/storage/models/boat.old", "/storage/models/", "boat", "/storage/models/boat.stl"},
    {"/storage/models/boat.old.obj", "/storage/models/", "boat.old", "/storage/models/boat.old.stl"},
    {"C:\\models\\boat.stl", "C:/models/", "boat", "C:/models/boat.stl"},
    {"mixed\\dir/boat.fbx", "mixed/dir/", "boat", "mixed/dir/boat.stl"},
    {"/boat.stl", "/", "boat", "/boat.stl"},
    {"a//b.stl", "a//", "b", "a//b.stl"},
    {"dir.d/boat", "dir.d/", "boat", "dir.d/boat.stl"},
    {"dir/.hidden", "dir/", "", "dir/.stl"},
    {"dir/", "dir/", "", "dir/.stl"},
    {"", "", "", ".stl"},
};

TEST(ExportPath, Table) {
  for (const auto& c : kCases) {
    EXPECT_EQ(ExportPath::DirectoryPart(c.chosen), c.directory) << c.chosen;
    EXPECT_EQ(ExportPath::NamePart(c.chosen), c.name) << c.chosen;
    EXPECT_EQ(ExportPath::WithExtension(c.chosen, ".stl"), c.stl) << c.chosen;
  }
}

}  // namespace
}  // namespace vw
