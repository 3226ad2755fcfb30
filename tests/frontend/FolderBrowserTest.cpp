/*
 * Checks the folder browser against real files on disk: what it lists and in which order, how it
 * pages, and what confirming a typed name leads to. The fixture builds a small tree afresh for
 * each test and removes it afterwards, so a test may add files of its own. Each test opens a
 * folder first, then compares the browser's folder, entries and visible rows with the tree.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/FileSystem.h"
#include "frontend/FolderBrowser.h"
#include "support/TestFolder.h"

namespace vw {
namespace {

namespace fs = std::filesystem;
using Kind = FolderBrowser::Outcome::Kind;
using Mode = FilePickerRequest::Mode;

// data/ holds the folders art/ and models/, the file box.project and the dot file .settings.
class FolderBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = test::FreshTestFolder("vw-folders").string();
    data = dir + "/data";
    fs::create_directories(data + "/models");
    fs::create_directories(data + "/art");
    ASSERT_TRUE(FileSystem::WriteTextFileAtomic(data + "/box.project", "x"));
    ASSERT_TRUE(FileSystem::WriteTextFileAtomic(data + "/.settings", "x"));
  }
  void TearDown() override { fs::remove_all(dir); }

  // Marks folders with a slash, so that one comparison covers name, order and kind.
  static std::vector<std::string> Names(const FolderBrowser& b) {
    std::vector<std::string> out;
    for (const FolderBrowser::Entry& e : b.entries()) out.push_back(e.name + (e.folder ? "/" : ""));
    return out;
  }
  // Collects rows until Row gives null. This relies on null coming at the end of the page and not
  // just at the end of the list; otherwise the paging test would see every remaining file.
  static std::vector<std::string> Page(const FolderBrowser& b) {
    std::vector<std::string> out;
    for (size_t row = 0; b.Row(row); ++row) out.push_back(b.Row(row)->name);
    return out;
  }

  // Neither path ends in a slash, which lets data be compared directly with the normalised
  // folder().
  std::string dir, data;
  std::string error;
};

TEST_F(FolderBrowserTest, ListsFoldersFirstThenFilesByNameWithoutDotFilesInANormalisedFolder) {
  FolderBrowser browser(8);
  // The "." drops out, "art/.." cancels itself and the spare slashes go, which leaves data.
  ASSERT_TRUE(browser.Open(data + "/./art/..//", error)) << error;
  EXPECT_EQ(browser.folder(), data);
  EXPECT_EQ(Names(browser), (std::vector<std::string>{"art/", "models/", "box.project"}));

  ASSERT_TRUE(browser.Open(data + "/models", error));
  EXPECT_TRUE(browser.entries().empty());
  EXPECT_EQ(browser.Row(0), nullptr);
  ASSERT_TRUE(browser.OpenParent(error));
  EXPECT_EQ(browser.folder(), data);
  // The root has no parent: going up from it succeeds and stays there.
  ASSERT_TRUE(browser.Open("/", error));
  ASSERT_TRUE(browser.OpenParent(error));
  EXPECT_EQ(browser.folder(), "/");
}

TEST_F(FolderBrowserTest, AFolderThatCannotBeListedIsRefusedAndWhatWasShownStays) {
  FolderBrowser browser(8);
  ASSERT_TRUE(browser.Open(data, error));
  // One path does not exist and the other is a file, and both are refused in the same way.
  for (const std::string& bad : {data + "/missing", data + "/box.project"}) {
    // Emptied so that a message from the previous pass cannot satisfy the check below.
    error.clear();
    EXPECT_FALSE(browser.Open(bad, error)) << bad;
    EXPECT_NE(error.find("Cannot open " + bad), std::string::npos) << error;
    EXPECT_EQ(browser.folder(), data);
    EXPECT_EQ(browser.entries().size(), 3u);
  }
}

TEST_F(FolderBrowserTest, PagesHoldPageSizeRowsAndStopAtTheEnds) {
  for (const char* name : {"a", "b", "c", "d", "e"})
    ASSERT_TRUE(FileSystem::WriteTextFileAtomic(data + "/models/" + name, "x"));
  // Five files at two a page give pages that start at entries 0, 2 and 4, the last with a single
  // row.
  FolderBrowser browser(2);
  ASSERT_TRUE(browser.Open(data + "/models", error));
  EXPECT_EQ(Page(browser), (std::vector<std::string>{"a", "b"}));
  browser.PreviousPage();
  EXPECT_EQ(browser.first(), 0u);
  browser.NextPage();
  EXPECT_EQ(Page(browser), (std::vector<std::string>{"c", "d"}));
  browser.NextPage();
  EXPECT_EQ(Page(browser), (std::vector<std::string>{"e"}));
  // Already on the last page: the start stays at 4 and does not move on to 6, past the five
  // entries.
  browser.NextPage();
  EXPECT_EQ(browser.first(), 4u);
  browser.PreviousPage();
  EXPECT_EQ(Page(browser), (std::vector<std::string>{"c", "d"}));
  // A folder opened anew starts on its first page.
  ASSERT_TRUE(browser.Open(data + "/models", error));
  EXPECT_EQ(browser.first(), 0u);
}

TEST_F(FolderBrowserTest, ConfirmingATypedName) {
  struct Case {
    const char* name;
    std::string typed;
    Mode mode;
    Kind kind;
    std::string text;    // the chosen path, or a part of the refusal
    std::string folder;  // shown afterwards
  };
  // Nothing creates this parent folder. The path is still chosen for saving, but the browser has
  // no such folder to show and stays where it was.
  const std::string nowhere = dir + "/nowhere/boat";
  const std::vector<Case> cases = {
      {"nothing typed", "", Mode::Save, Kind::Ignored, "", data},
      {"a new name saves in the folder", "tower", Mode::Save, Kind::Chosen, data + "/tower", data},
      {"an existing file loads", "box.project", Mode::Load, Kind::Chosen, data + "/box.project", data},
      {"a missing file does not load", "nothing.project", Mode::Load, Kind::Refused,
       "No such file: " + data + "/nothing.project", data},
      {"a folder's name opens it when loading", "models", Mode::Load, Kind::OpenedFolder, "",
       data + "/models"},
      {"and when saving", "models", Mode::Save, Kind::OpenedFolder, "", data + "/models"},
      {"an absolute folder opens", data + "/art", Mode::Save, Kind::OpenedFolder, "", data + "/art"},
      {"a name in a subfolder shows that folder next", "art/new.project", Mode::Save, Kind::Chosen,
       data + "/art/new.project", data + "/art"},
      {"an absolute path in a folder that does not exist keeps the folder", nowhere, Mode::Save, Kind::Chosen,
       nowhere, data},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new browser for each case, because confirming can change the folder against which the next
    // relative name would be resolved.
    FolderBrowser browser(8);
    ASSERT_TRUE(browser.Open(data, error));
    const FolderBrowser::Outcome outcome = browser.Confirm(c.typed, c.mode);
    EXPECT_EQ(outcome.kind, c.kind);
    EXPECT_EQ(outcome.text, c.text);
    EXPECT_EQ(browser.folder(), c.folder);
  }
}

}  // namespace
}  // namespace vw
