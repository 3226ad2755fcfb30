// Project and recents files against .NET's BinaryFormatter, both ways, and byte for byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>

#include "engine/FileSystem.h"
#include "nrbf/NrbfFormat.h"
#include "projects/ProjectCodec.h"
#include "projects/RecentsCodec.h"
#include "support/TestFolder.h"
#include "uniteditor/UnitProjectCodec.h"

namespace vw {
namespace {

namespace fs = std::filesystem;

// Each test trades files with a .NET driver program through a fresh folder. Values are compared
// through a text dump that both sides print, and the format by comparing whole files.
class Interop : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = test::FreshTestFolder("vw-interop"); }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const char* name) const { return (dir_ / name).string(); }

  // Runs the driver; its exit status must be 0.
  void Run(const std::string& args) const {
    // The program and its runner are string macros set by the build. The shell splits the line at
    // spaces, so the paths in args must hold none.
    std::string command = std::string(VW_MONO) + " " + VW_INTEROP_EXE + " " + args;
    // ASSERT_EQ returns from this helper only; the test itself goes on and fails again at whatever
    // file is absent.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  // Uses EXPECT, since a fatal assertion needs a function returning void. An unreadable file fails
  // the test and the bytes read so far are returned.
  std::vector<uint8_t> Bytes(const std::string& path) const {
    std::vector<uint8_t> out;
    EXPECT_TRUE(FileSystem::ReadFile(path, out)) << path;
    return out;
  }
  std::string Text(const std::string& path) const {
    std::string out;
    EXPECT_TRUE(FileSystem::ReadTextFile(path, out)) << path;
    return out;
  }
  void Put(const std::string& path, const std::vector<uint8_t>& bytes) const {
    ASSERT_TRUE(FileSystem::WriteFileAtomic(path, bytes));
  }

  fs::path dir_;
};

// Prints the bits, so that equal text means the same float and no decimal rounding can hide a
// difference: 1.0f gives 3f800000, and 0 and -0 differ. The buffer holds eight digits and the
// terminator.
std::string Hex(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  char s[9];
  std::snprintf(s, sizeof s, "%08x", bits);
  return s;
}

// The count comes first, so an empty array still reads as "0"; {1, 2} gives "2 3f800000 40000000".
std::string Floats(const std::vector<float>& a) {
  std::ostringstream s;
  s << a.size();
  for (float f : a) s << ' ' << Hex(f);
  return s.str();
}

// The driver's text form of the same values.
std::string Dump(const ProjectFile& p) {
  std::ostringstream s;
  s << "chunks " << p.chunks.size() << '\n';
  for (const ProjectFile::Chunk& c : p.chunks) {
    s << "chunk " << Hex(c.x) << ' ' << Hex(c.y) << ' ' << Hex(c.z) << ' ' << (c.isEmpty ? 1 : 0) << ' '
      << c.voxels.size() << '\n';
    for (const ProjectFile::Voxel& v : c.voxels) {
      s << "v " << Hex(v.x) << ' ' << Hex(v.y) << ' ' << Hex(v.z) << ' ' << Hex(v.r) << ' ' << Hex(v.g) << ' '
        << Hex(v.b) << '\n';
    }
  }
  // Each channel carries its own count, as the three need not be equally long.
  s << "r " << Floats(p.palette.r) << "\ng " << Floats(p.palette.g) << "\nb " << Floats(p.palette.b) << '\n';
  return s.str();
}

// One line per entry in list order, under a line with the count. It has to match the driver's text
// character for character.
std::string Dump(const RecentsCodec::List& list) {
  std::ostringstream s;
  s << "entries " << list.size() << '\n';
  for (const ProjectInfo& e : list) s << e.name << '|' << e.path << '|' << e.date << '|' << e.voxels << '\n';
  return s.str();
}

// Passed to every Write here; the comparisons byte for byte cover it too.
const std::string kLib(nrbf::kDefaultLibraryName);

TEST_F(Interop, OurProjectsDeserializeToTheSameValuesAndBytes) {
  ProjectFile sample;
  sample.chunks.push_back({{{1, 2, 3, 0.8f, 0.8f, 0.8f}, {2, 2, 3, 1, 0, 0}}, 0, 0, 0, false});
  // No voxels, yet isEmpty is false: the flag is stored as given and not worked out from the list.
  sample.chunks.push_back({{}, 14, 0, -14, false});
  sample.chunks.push_back({{{-20, 5, 0, 0, 0, 1}, {-21, 5, 0, 0.1f, 0.2f, 0.3f}}, -14, 0, 0, false});
  sample.palette = {{0.8f, 1, 0.5f}, {0.8f, 0, 0.5f}, {0.8f, 0.25f, 0.5f}};
  ProjectFile uneven;
  // Channels of 2, 0 and 1 values, so a writer that took one length for all three would be caught.
  uneven.palette = {{1, 2}, {}, {3}};
  const std::pair<const char*, ProjectFile> cases[] = {{"empty", {}}, {"sample", sample}, {"uneven", uneven}};
  for (const auto& [name, project] : cases) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> ours = ProjectCodec::Write(project, kLib);
    Put(Path("ours.project"), ours);
    Run("dump-project " + Path("ours.project") + " " + Path("dump.txt"));
    EXPECT_EQ(Text(Path("dump.txt")), Dump(project));
    // The driver loads our file and saves it again. Equal bytes show that our layout is the one
    // BinaryFormatter itself would write for these objects.
    Run("copy-project " + Path("ours.project") + " " + Path("theirs.project"));
    EXPECT_EQ(Bytes(Path("theirs.project")), ours);
  }
}

// The other direction: the driver makes the file and its dump, we read the file, then write it
// back to the same bytes.
TEST_F(Interop, BinaryFormatterProjectsOpenWithTheSameValuesAndBytes) {
  Run("gen-project " + Path("theirs.project") + " " + Path("dump.txt"));
  const std::vector<uint8_t> theirs = Bytes(Path("theirs.project"));
  ProjectFile project;
  std::string error;
  ASSERT_TRUE(ProjectCodec::Read(theirs, project, error)) << error;
  EXPECT_EQ(Dump(project), Text(Path("dump.txt")));
  EXPECT_EQ(ProjectCodec::Write(project, kLib), theirs);
}

TEST_F(Interop, UnitProjectsBothWaysByteForByte) {
  Data sample;
  sample.units.push_back(std::make_shared<Unit>(Vector3(0, 0, 0), Color(1, 1, 1, 1)));
  sample.units.push_back(std::make_shared<Unit>(Vector3(2, -4, 6), Color(0.25f, 0.5f, 1.0f / 3, 1)));
  // Same position as the unit before it but another colour: both must survive, in this order.
  sample.units.push_back(std::make_shared<Unit>(Vector3(2, -4, 6), Color(0, 0.1f, 0.2f, 1)));
  const std::vector<uint8_t> ours = UnitProjectCodec::Write(sample, kLib);
  Put(Path("ours.project"), ours);
  Run("copy-units " + Path("ours.project") + " " + Path("theirs.project"));
  EXPECT_EQ(Bytes(Path("theirs.project")), ours);

  Run("gen-units " + Path("gen.project"));
  const std::vector<uint8_t> theirs = Bytes(Path("gen.project"));
  Data read;
  std::string error;
  ASSERT_TRUE(UnitProjectCodec::Read(theirs, read, error)) << error;
  ASSERT_EQ(read.units.size(), 3u);
  // gen-units is expected to build the same three units as sample, in the same order.
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(read.units[i]->position, sample.units[i]->position) << i;
    EXPECT_EQ(read.units[i]->color, sample.units[i]->color) << i;
  }
  EXPECT_EQ(UnitProjectCodec::Write(read, kLib), theirs);
  // Neither editor opens the other's projects.
  ProjectFile project;
  EXPECT_FALSE(ProjectCodec::Read(theirs, project, error));
  Run("gen-project " + Path("voxels.project") + " " + Path("dump.txt"));
  EXPECT_FALSE(UnitProjectCodec::Read(Bytes(Path("voxels.project")), read, error));
  // The refused read leaves the units loaded earlier in place.
  EXPECT_EQ(read.units.size(), 3u);
}

TEST_F(Interop, RecentsBothWays) {
  RecentsCodec::List ours;
  // The first two entries differ only in the case of a letter and must stay apart. The third
  // brings a name outside ASCII and a negative count.
  ours[0] = {"box.project", "/home/u/box.project", "03-07-2024", 1234};
  ours[1] = {"Box.project", "/home/u/Box.project", "03-07-2024", 0};
  ours[2] = {"ü.project", "/tmp/ü.project", "12-31-2025", -5};
  const std::vector<uint8_t> bytes = RecentsCodec::Write(ours, kLib);
  Put(Path("ours.dat"), bytes);
  Run("dump-recents " + Path("ours.dat") + " " + Path("dump.txt"));
  EXPECT_EQ(Text(Path("dump.txt")), Dump(ours));
  Run("copy-recents " + Path("ours.dat") + " " + Path("copy.dat"));
  EXPECT_EQ(Bytes(Path("copy.dat")), bytes);

  Run("gen-recents " + Path("theirs.dat") + " " + Path("dump2.txt"));
  const std::vector<uint8_t> theirs = Bytes(Path("theirs.dat"));
  RecentsCodec::List list;
  std::string error;
  ASSERT_TRUE(RecentsCodec::Read(theirs, list, error)) << error;
  EXPECT_EQ(Dump(list), Text(Path("dump2.txt")));
  EXPECT_EQ(RecentsCodec::Write(list, kLib), theirs);
}

// A list nobody has filled must also match, so its default values count as part of the format.
TEST_F(Interop, FreshRecentsMatchByteForByte) {
  Run("fresh-recents " + Path("fresh.dat"));
  EXPECT_EQ(RecentsCodec::Write(RecentsCodec::List{}, kLib), Bytes(Path("fresh.dat")));
}

}  // namespace
}  // namespace vw
