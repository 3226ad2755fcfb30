/*
 * Exercises saving, opening, starting anew and importing a palette on the fixture's voxel world,
 * with palette, undo and window switching replaced by hooks that SetUp connects to members of the
 * fixture. LoadProject and NewProject go through the prompt, which Confirm answers, while
 * SaveProject, OpenProject and LoadPalette act at once. The tests then compare voxels, palette,
 * undo resets, window switches, messages and the recents list, and after a refusal the model must
 * be as before.
 */
#include <limits>

#include "ProjectsFixture.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "engine/Messages.h"
#include "nrbf/NrbfFormat.h"
#include "projects/ProjectCodec.h"
#include "projects/ProjectCommands.h"
#include "world/Voxel.h"

namespace vw {
namespace {

class ProjectCommandsTest : public test::ProjectsFixture {
 protected:
  void SetUp() override {
    ProjectsFixture::SetUp();
    commands->getPalette = [this] { return palette; };
    commands->setPalette = [this](const ProjectFile::Palette& p) { palette = p; };
    // The reset value differs from the fixture's starting palette, so a test can tell a reset from
    // no change.
    commands->resetPalette = [this] { palette = {{0.8f}, {0.8f}, {0.8f}}; };
    commands->resetUndo = [this] { ++undoResets; };
    commands->setWindow = [this](int id) { windows.push_back(id); };
  }
  // The three alphas differ, 0.8, 0.5 and 1, because a project voxel stores no alpha and must come
  // back opaque.
  void Build() {
    b().AddVoxel({0, 0, 0}, true);  // the default colour, alpha 0.8
    b().AddVoxel({1, 0, 0}, Color(1, 0, 0, 0.5f), true);
    b().AddVoxel({20, 3, -9}, Color(0, 0, 1, 1), true);
  }
  // Every voxel as (position, colour), chunk by chunk.
  std::vector<std::pair<Vector3, Color>> Voxels() {
    std::vector<std::pair<Vector3, Color>> out;
    for (const NativeVoxel& v : b().GetNativeVoxels()) out.push_back({v.position, v.color});
    return out;
  }
  void Confirm(bool yes) {
    ASSERT_TRUE(prompt->gameObject().activeSelf());
    prompt->Hide(yes);
  }

  // Colours run across the arrays: the first is (0.1, 0.3, 0.5), the second (0.2, 0.4, 0.6).
  ProjectFile::Palette palette{{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}};
  int undoResets = 0;
  std::vector<int> windows;
};

bool SameColor(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

TEST_F(ProjectCommandsTest, SavedProjectReopensWithTheSameVoxelsAndOpaqueColours) {
  Build();
  const ProjectFile::Palette saved = palette;
  ASSERT_TRUE(commands->SaveProject(Path("exports.stl")));
  EXPECT_TRUE(FileSystem::Exists(Path("exports.project")));
  EXPECT_EQ(windows, std::vector<int>{0});

  commands->NewProject();
  Confirm(true);
  EXPECT_EQ(b().VoxelCount(), 0);
  EXPECT_EQ(palette.r, std::vector<float>{0.8f});

  // Loading applies the same extension rule as saving, so exports.stl finds exports.project.
  commands->LoadProject(Path("exports.stl"));
  EXPECT_EQ(prompt->title->text, "Warning!");
  EXPECT_EQ(prompt->message->text, ProjectCommands::kOpenMessage);
  Confirm(true);
  EXPECT_EQ(palette, saved);
  auto voxels = Voxels();
  ASSERT_EQ(voxels.size(), 3u);
  // Voxels come chunk by chunk, not in the order they were built; the x values 0, 1 and 20 make
  // the sorted order definite.
  std::sort(voxels.begin(), voxels.end(), [](auto& a, auto& b) { return a.first.x < b.first.x; });
  EXPECT_TRUE(SameColor(voxels[0].second, Color(0.8f, 0.8f, 0.8f, 1)));
  EXPECT_TRUE(SameColor(voxels[1].second, Color(1, 0, 0, 1)));
  EXPECT_TRUE(SameColor(voxels[2].second, Color(0, 0, 1, 1)));
  EXPECT_EQ(voxels[2].first, Vector3(20, 3, -9));
  EXPECT_EQ(undoResets, 2);  // the new project and the open
  // Saving and opening each switch to window 0; the new project in between adds no entry.
  EXPECT_EQ(windows, (std::vector<int>{0, 0}));
  // Rebuilt in one batch: every chunk's mesh built once.
  for (Chunk& chunk : b().chunks) EXPECT_EQ(chunk.rebuildCount(), 1);
}

TEST_F(ProjectCommandsTest, SaveAddsARecentEntryUnderTheProjectPathRule) {
  Build();
  std::filesystem::create_directories(data / "exports");
  ASSERT_TRUE(commands->SaveProject(Path("exports/box.stl")));
  RecentsCodec::List list;
  ASSERT_TRUE(recents->ReadList(list));
  EXPECT_EQ(list[0], ProjectInfo("box.project", Path("exports/box.project"), "03-07-2024", 3));
}

TEST_F(ProjectCommandsTest, EmptyModelSavesAnEmptyChunkArrayAndOpensEmpty) {
  ASSERT_TRUE(commands->SaveProject(Path("empty")));
  ProjectFile read;
  std::string error;
  ASSERT_TRUE(ProjectCommands::ReadProject(Path("empty.project"), read, error)) << error;
  EXPECT_TRUE(read.chunks.empty());
  // Filling the world first makes the open prove that it clears old voxels, not merely that it
  // adds none.
  Build();
  ASSERT_TRUE(commands->OpenProject(Path("empty.project")));
  EXPECT_EQ(b().VoxelCount(), 0);
  EXPECT_TRUE(b().chunks.empty());
}

TEST_F(ProjectCommandsTest, RepeatedPositionKeepsTheFirstColour) {
  ProjectFile p;
  // Three voxels share (2, 2, 2). The first in file order, red, stays; green in the same chunk and
  // blue in the next are dropped, which makes the 2 in the message.
  p.chunks.push_back({{{2, 2, 2, 1, 0, 0}, {2, 2, 2, 0, 1, 0}}, 0, 0, 0, false});
  p.chunks.push_back({{{2, 2, 2, 0, 0, 1}}, 99, 99, 99, true});  // stored position and flag unused
  ASSERT_TRUE(FileSystem::WriteFileAtomic(Path("twice.project"), ProjectCodec::Write(p, "x")));
  ASSERT_TRUE(commands->OpenProject(Path("twice.project")));
  auto voxels = Voxels();
  ASSERT_EQ(voxels.size(), 1u);
  EXPECT_TRUE(SameColor(voxels[0].second, Color(1, 0, 0, 1)));
  // The two left out are told of, once.
  const Messages& messages = engine.services().messages;
  ASSERT_EQ(messages.entries().size(), 1u);
  EXPECT_EQ(messages.entries()[0].kind, MessageKind::Warning);
  EXPECT_EQ(messages.LatestText(),
            "Opened twice.project without 2 of its voxels: 2 repeating another voxel's position");
}

TEST_F(ProjectCommandsTest, VoxelsAtNoPositionAreLeftOutAndCounted) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  ProjectFile p;
  // One voxel has a NaN x and one an infinite z, so of three only (1, 1, 1) can be placed.
  p.chunks.push_back(
      {{{nan, 0, 0, 1, 0, 0}, {1, 1, 1, 0, 1, 0}, {0, 0, -std::numeric_limits<float>::infinity(), 0, 0, 1}},
       0,
       0,
       0,
       false});
  ASSERT_TRUE(FileSystem::WriteFileAtomic(Path("odd.project"), ProjectCodec::Write(p, "x")));
  ASSERT_TRUE(commands->OpenProject(Path("odd.project")));
  EXPECT_EQ(Voxels().size(), 1u);
  EXPECT_EQ(engine.services().messages.LatestText(),
            "Opened odd.project without 2 of its voxels: 2 at positions that are not numbers");
  // A file the world takes whole says nothing.
  ASSERT_TRUE(commands->SaveProject(Path("odd.project")));
  // Removes the warning of the first open, which the loop below would otherwise find.
  engine.services().messages.Clear();
  ASSERT_TRUE(commands->OpenProject(Path("odd.project")));
  for (const Message& m : engine.services().messages.entries())
    EXPECT_NE(m.kind, MessageKind::Warning) << m.text;
}

TEST_F(ProjectCommandsTest, DecliningOrFailingOpensChangeNothing) {
  Build();
  ASSERT_TRUE(commands->SaveProject(Path("mine")));
  const auto before = Voxels();
  const ProjectFile::Palette palette0 = palette;
  // The save above recorded a switch to window 0; clearing it lets the loop ask for none.
  windows.clear();

  // A unit-editor project, a damaged copy of ours, and a missing file.
  std::vector<uint8_t> unit = {0,   1,   0,   0,   0, 255, 255, 255, 255, 1, 0, 0, 0, 0, 0,
                               0,   0,   12,  2,   0, 0,   0,   1,   'L', 5, 1, 0, 0, 0, 4,
                               'D', 'a', 't', 'a', 0, 0,   0,   0,   2,   0, 0, 0, 11};
  ASSERT_TRUE(FileSystem::WriteFileAtomic(Path("unit.project"), unit));
  std::vector<uint8_t> mine;
  ASSERT_TRUE(FileSystem::ReadFile(Path("mine.project"), mine));
  // The stream's end record is its last byte, so cutting 30 bytes removes it together with some of
  // the data before it.
  mine.resize(mine.size() - 30);
  ASSERT_TRUE(FileSystem::WriteFileAtomic(Path("cut.project"), mine));

  // Each refusal reaches the message strip with the file's name and why.
  struct Case {
    const char* name;
    std::string path;
    bool confirm;
    const char* shown;  // the failure's text, or null when nothing is said
  };
  const Case cases[] = {
      {"declined", Path("mine"), false, nullptr},
      {"unit-editor project", Path("unit"), true, "Cannot open unit.project: "},
      {"truncated", Path("cut"), true, "Cannot open cut.project: "},
      {"missing", Path("nothing-here"), true, "Cannot open nothing-here.project: there is no such file"}};
  Messages& messages = engine.services().messages;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    messages.Clear();
    commands->LoadProject(c.path);
    Confirm(c.confirm);
    // The path is kept as it was given, without the extension, and also when the user declines.
    EXPECT_EQ(commands->loadProjectPath, c.path);
    EXPECT_EQ(log.ErrorCount(), c.shown ? 1 : 0);
    if (c.shown) {
      ASSERT_EQ(messages.entries().size(), 1u);
      EXPECT_EQ(messages.entries()[0].kind, MessageKind::Failure);
      EXPECT_TRUE(messages.LatestText().starts_with(c.shown)) << messages.LatestText();
      // A text ending in a colon and space is just the start of the message, so more than three
      // characters of reason must follow.
      if (std::string(c.shown).ends_with(": ")) {
        EXPECT_GT(messages.LatestText().size(), std::string(c.shown).size() + 3) << "a reason follows";
      }
    }
    // In the declined case this import succeeds, but mine was saved with the current palette, so
    // that too leaves palette equal to palette0. It runs after the log and message checks, which
    // count the open alone.
    commands->LoadPalette(c.path);  // palette import refuses the same files
    EXPECT_EQ(Voxels().size(), before.size());
    EXPECT_EQ(palette, palette0);
    EXPECT_TRUE(windows.empty());
    EXPECT_EQ(undoResets, 0);
  }
}

TEST_F(ProjectCommandsTest, PaletteImportTakesOnlyThePalette) {
  ProjectFile p;
  p.chunks.push_back({{{5, 5, 5, 1, 1, 1}}, 0, 0, 0, false});
  p.palette = {{1}, {0}, {0}};
  ASSERT_TRUE(FileSystem::WriteFileAtomic(Path("colours.project"), ProjectCodec::Write(p, "x")));
  Build();
  commands->LoadPalette(Path("colours.stl"));
  EXPECT_FALSE(prompt->gameObject().activeSelf());  // no confirmation
  EXPECT_EQ(palette, p.palette);
  EXPECT_EQ(b().VoxelCount(), 3);
  EXPECT_EQ(undoResets, 0);
}

// What the editor writes it reads back: one limit on both sides. A model whose file would
// pass it is refused at saving, with a message, and the old file stays; one at the limit
// opens again. (The limit is lowered here; the real one is a gigabyte.)
TEST_F(ProjectCommandsTest, SavingRefusesAModelTooLargeToOpenAgain) {
  Build();
  ASSERT_TRUE(commands->SaveProject(Path("big")));
  std::vector<uint8_t> atLimit;
  ASSERT_TRUE(FileSystem::ReadFile(Path("big.project"), atLimit));
  // The limit is inclusive: a file of exactly this many bytes is written and read, and the voxel
  // added below takes it over.
  commands->maxProjectBytes = atLimit.size();
  ASSERT_TRUE(commands->SaveProject(Path("big")));  // exactly at the limit: written
  ASSERT_TRUE(commands->OpenProject(Path("big")));  // and read back
  EXPECT_EQ(b().VoxelCount(), 3);

  b().AddVoxel({2, 0, 0}, true);
  windows.clear();
  LogCapture log;
  Messages& messages = engine.services().messages;
  EXPECT_FALSE(commands->SaveProject(Path("big")));
  EXPECT_EQ(log.ErrorCount(), 1);
  ASSERT_FALSE(messages.entries().empty());
  // The earlier saves and the open may have left messages, so the newest is the one checked.
  EXPECT_EQ(messages.entries().back().kind, MessageKind::Failure);
  EXPECT_TRUE(messages.LatestText().starts_with("Cannot save big.project: its file would take"))
      << messages.LatestText();
  EXPECT_TRUE(windows.empty());
  std::vector<uint8_t> now;
  ASSERT_TRUE(FileSystem::ReadFile(Path("big.project"), now));
  // Byte for byte the same, so the refused save left the old file as it was.
  EXPECT_EQ(now, atLimit);
  // The same limit refuses such a file at opening.
  ASSERT_TRUE(FileSystem::WriteFileAtomic(
      Path("bigger.project"), ProjectCodec::Write(commands->Snapshot(), nrbf::kDefaultLibraryName)));
  // The file was written past SaveProject and its limit, so it is the open that has to refuse; the
  // four voxels in the world stay.
  EXPECT_FALSE(commands->OpenProject(Path("bigger")));
  EXPECT_EQ(b().VoxelCount(), 4);
}

TEST_F(ProjectCommandsTest, FailedSaveKeepsTheOldFileAndAddsNoEntry) {
  Build();
  ASSERT_TRUE(commands->SaveProject(Path("keep")));
  std::vector<uint8_t> old;
  ASSERT_TRUE(FileSystem::ReadFile(Path("keep.project"), old));
  windows.clear();
  // The target's folder is missing: nothing can be written.
  LogCapture log;
  EXPECT_FALSE(commands->SaveProject(Path("no-such-folder/keep")));
  EXPECT_EQ(log.ErrorCount(), 1);
  EXPECT_TRUE(windows.empty());
  RecentsCodec::List list;
  ASSERT_TRUE(recents->ReadList(list));
  EXPECT_EQ(list[0].path, Path("keep.project"));
  // Unused places in the list have an empty path, so a second entry from the failed save would
  // show here.
  EXPECT_EQ(list[1].path, "");
  std::vector<uint8_t> now;
  ASSERT_TRUE(FileSystem::ReadFile(Path("keep.project"), now));
  EXPECT_EQ(now, old);
}

TEST_F(ProjectCommandsTest, DecliningANewProjectKeepsEverything) {
  Build();
  commands->NewProject();
  EXPECT_EQ(prompt->message->text, ProjectCommands::kNewMessage);
  Confirm(false);
  EXPECT_EQ(b().VoxelCount(), 3);
  EXPECT_EQ(palette.r.size(), 2u);
}

TEST_F(ProjectCommandsTest, SlotButtonOpensItsProjectAfterConfirmation) {
  Build();
  ASSERT_TRUE(commands->SaveProject(Path("slot")));
  // Gives the yes directly, without the prompt, so the world is empty before the slot is used.
  commands->NewProjectCB(true);
  // Comes after the save so that slot 0 carries the entry just written.
  recents->Refresh();
  recents->slots[0]->Load();
  Confirm(true);
  EXPECT_EQ(b().VoxelCount(), 3);
}

TEST(ProjectDate, MonthDayYear) {
  EXPECT_EQ(ProjectCommands::FormatDate(2024, 3, 7), "03-07-2024");
  EXPECT_EQ(ProjectCommands::FormatDate(1999, 12, 31), "12-31-1999");
  // Today's date changes, so its length is what can be checked: 2 + 1 + 2 + 1 + 4 = 10.
  EXPECT_EQ(ProjectCommands::Today().size(), 10u);
}

}  // namespace
}  // namespace vw
