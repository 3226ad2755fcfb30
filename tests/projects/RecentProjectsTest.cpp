/*
 * Exercises the list of recently saved projects through its file, its slots in the scene and the
 * messages it reports. Tests add entries with AddRecent, then either read the file back with
 * ReadList or look at the slots. The file and the slots are separate states: adding changes the
 * file, and the slots follow when Refresh runs or the list is shown. Damaged files, a folder in
 * the file's place and symbolic links check that a save or refresh leaves the user's data where it
 * was.
 */
#include "ProjectsFixture.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "nrbf/NrbfFormat.h"
#include "projects/RecentProjects.h"

namespace vw {
namespace {

class RecentProjectsTest : public test::ProjectsFixture {
 protected:
  // Returns the used paths, newest first. The stored list has a fixed length, so an entry with an
  // empty path is a free place and is skipped.
  std::vector<std::string> Paths() {
    RecentsCodec::List list;
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value.
    EXPECT_TRUE(recents->ReadList(list));
    std::vector<std::string> out;
    for (const ProjectInfo& e : list) {
      if (!e.path.empty()) out.push_back(e.path);
    }
    return out;
  }
  // The name and date are fillers; tests built on this look at the path, and at times the count.
  void Add(const std::string& path, int voxels = 1) { recents->AddRecent({"n", path, "d", voxels}); }
};

TEST_F(RecentProjectsTest, FirstRunCreatesTenFreeEntriesAndShowsThePlaceholder) {
  recents->Refresh();
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(FileSystem::ReadFile(recents->FilePath(), bytes));
  // Comparing whole bytes also pins the library name and the layout of the free entries, which
  // reading the list back would not.
  EXPECT_EQ(bytes, RecentsCodec::Write(RecentsCodec::List{}, nrbf::kDefaultLibraryName));
  EXPECT_TRUE(recents->emptyPlaceholder->activeSelf());
  for (RecentSlot* slot : recents->slots) EXPECT_FALSE(slot->gameObject().activeSelf());
}

TEST_F(RecentProjectsTest, OrderingFollowsSaves) {
  struct Case {
    const char* name;
    std::vector<std::string> saves;
    std::vector<std::string> expected;
  };
  // Saving /p/0 to /p/10 makes eleven entries, so the oldest, /p/0, drops out and the list runs
  // from /p/10 down to /p/1.
  std::vector<std::string> eleven, lastTen;
  for (int i = 0; i < 11; ++i) eleven.push_back("/p/" + std::to_string(i));
  for (int i = 10; i >= 1; --i) lastTen.push_back("/p/" + std::to_string(i));
  const Case cases[] = {
      {"new goes on top", {"D", "C", "B", "A", "E"}, {"E", "A", "B", "C", "D"}},
      {"saved again moves to the top, the rest in save order",
       {"D", "C", "B", "A", "C"},
       {"C", "A", "B", "D"}},
      {"the last entry saved again", {"D", "C", "B", "A", "D"}, {"D", "A", "B", "C"}},
      {"top saved again", {"B", "A", "A"}, {"A", "B"}},
      {"eleven keep the last ten", eleven, lastTen},
      {"case matters", {"/m/box.project", "/m/Box.project"}, {"/m/Box.project", "/m/box.project"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case must start from an empty list, or entries left by the case before would fill the
    // places below its own.
    std::filesystem::remove(recents->FilePath());
    for (const std::string& p : c.saves) Add(p);
    EXPECT_EQ(Paths(), c.expected);
  }
}

TEST_F(RecentProjectsTest, SavedAgainTakesTheNewDateAndCount) {
  Add("/m/C.project", 5);
  Add("/m/A.project", 6);
  // The entry is matched by its path, not its name: the first save stored the name "n". C was
  // below A and now moves above it, with its name, date and count all replaced.
  recents->AddRecent({"C.project", "/m/C.project", "12-24-2025", 99});
  RecentsCodec::List list;
  ASSERT_TRUE(recents->ReadList(list));
  EXPECT_EQ(list[0], ProjectInfo("C.project", "/m/C.project", "12-24-2025", 99));
  EXPECT_EQ(list[1].path, "/m/A.project");
}

TEST_F(RecentProjectsTest, SlotsShowFileNameDateAndCount) {
  recents->AddRecent({"box.project", "/home/u/models/box.project", "03-07-2024", 1234});
  recents->Refresh();
  RecentSlot& slot = *recents->slots[0];
  EXPECT_TRUE(slot.gameObject().activeSelf());
  EXPECT_EQ(slot.name->text, "box.project");
  EXPECT_EQ(slot.date->text, "Date: 03-07-2024");
  EXPECT_EQ(slot.voxels->text, "Voxels: 1234");
  EXPECT_EQ(slot.path, "/home/u/models/box.project");
  EXPECT_FALSE(recents->emptyPlaceholder->activeSelf());
  // Just one entry is in use, so the second row stays hidden.
  EXPECT_FALSE(recents->slots[1]->gameObject().activeSelf());
}

TEST_F(RecentProjectsTest, ShowingTheListRefreshesIt) {
  // The list is hidden while the entries are added, so that showing it again is a real change of
  // state and triggers the refill.
  recents->gameObject().SetActive(false);
  Add("/m/a.project");
  Add("/m/b.project");
  EXPECT_NE(recents->slots[0]->path, "/m/b.project");  // not refilled by AddRecent
  recents->gameObject().SetActive(true);
  EXPECT_EQ(recents->slots[0]->path, "/m/b.project");
  EXPECT_EQ(recents->slots[1]->path, "/m/a.project");
}

TEST_F(RecentProjectsTest, UnreadableFileIsLeftAloneAndTheSlotsKept) {
  Add("/m/a.project");
  recents->Refresh();
  const std::string junk = "definitely not a stream";
  ASSERT_TRUE(FileSystem::WriteTextFileAtomic(recents->FilePath(), junk));
  // Capturing starts after the good refresh, so the errors counted come from the steps on the
  // damaged file.
  LogCapture log;
  recents->Refresh();
  // Adding must fail as well: writing a new list here would destroy a file that might still be
  // recovered.
  Add("/m/b.project");
  EXPECT_GE(log.ErrorCount(), 1);
  std::string text;
  FileSystem::ReadTextFile(recents->FilePath(), text);
  EXPECT_EQ(text, junk);
  // The slots still show the last list that could be read, not an empty one.
  EXPECT_EQ(recents->slots[0]->path, "/m/a.project");
  EXPECT_TRUE(recents->slots[0]->gameObject().activeSelf());
}

TEST_F(RecentProjectsTest, AFolderInTheFilesPlaceIsToldAsSuch) {
  // The file has to go first, since a directory can't be created under a name that a file already
  // holds.
  std::filesystem::remove(recents->FilePath());
  std::filesystem::create_directory(recents->FilePath());
  recents->Refresh();
  const Messages& messages = engine.services().messages;
  ASSERT_FALSE(messages.entries().empty());
  EXPECT_EQ(messages.entries().back().kind, MessageKind::Failure);
  EXPECT_NE(messages.LatestText().find("it is a folder, not a file"), std::string::npos)
      << messages.LatestText();
  // The refresh must not clear the folder away to make room for a new list.
  EXPECT_TRUE(std::filesystem::is_directory(recents->FilePath()));
}

// Both files a save writes are kept where the links send them: the link to the project and
// a recent.dat that links into another folder (a synced one, say).
TEST_F(RecentProjectsTest, SavingThroughLinksUpdatesWhatTheyName) {
  namespace fs = std::filesystem;
  fs::create_directories(data / "elsewhere");
  ASSERT_TRUE(
      FileSystem::WriteFileAtomic((data / "elsewhere" / "recent.dat").string(),
                                  RecentsCodec::Write(RecentsCodec::List{}, nrbf::kDefaultLibraryName)));
  fs::remove(recents->FilePath());
  // A relative target is resolved from the folder that holds the link, here the data folder.
  fs::create_symlink("elsewhere/recent.dat", recents->FilePath());
  ASSERT_TRUE(FileSystem::WriteTextFileAtomic(Path("elsewhere/real.project"), "old"));
  fs::create_symlink("elsewhere/real.project", data / "model.project");
  builder->AddVoxel(Vector3(1, 2, 3), true);

  ASSERT_TRUE(commands->SaveProject(Path("model.project")));
  // Renaming a finished file onto the link's own path would replace the link with a plain file and
  // leave the target stale; these two checks catch that.
  EXPECT_TRUE(fs::is_symlink(data / "model.project"));
  EXPECT_TRUE(fs::is_symlink(recents->FilePath()));
  ProjectFile saved;
  std::string error;
  ASSERT_TRUE(ProjectCommands::ReadProject(Path("elsewhere/real.project"), saved, error)) << error;
  EXPECT_EQ(saved.VoxelCount(), 1u);
  // The list records the path the user chose, the link, and not the file it leads to.
  EXPECT_EQ(Paths(), std::vector<std::string>{Path("model.project")});
  RecentsCodec::List list;
  std::vector<uint8_t> bytes;
  // Read from the target itself, to show that the new list arrived there.
  ASSERT_TRUE(FileSystem::ReadFile(Path("elsewhere/recent.dat"), bytes));
  ASSERT_TRUE(RecentsCodec::Read(bytes, list, error)) << error;
  EXPECT_EQ(list[0].path, Path("model.project"));
}

}  // namespace
}  // namespace vw
