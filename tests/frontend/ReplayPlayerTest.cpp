/*
 * Checks how a replay is played back frame by frame: Due hands out the events whose frame has
 * come, and Finished tells when nothing is left to wait for. A script is loaded first, from text
 * or from a file, with an optional screenshot path that adds one more event at the end. The tests
 * then ask for frames in rising order, as a running program would.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/FileSystem.h"
#include "frontend/ReplayPlayer.h"
#include "support/TestFolder.h"

namespace vw {
namespace {

// Joins frame and text only, so "2 key A" reads "2 A" and the kind of event goes unchecked.
std::vector<std::string> Texts(std::span<const ReplayEvent> events) {
  std::vector<std::string> out;
  for (const ReplayEvent& e : events) out.push_back(std::to_string(e.frame) + " " + e.text);
  return out;
}

TEST(ReplayPlayerTest, HandsOutEachEventOnceInItsFrameAndEndsAfterTheLast) {
  ReplayPlayer player;
  std::string error;
  ASSERT_TRUE(player.LoadText("5 key B\n2 key A\n5 key C\n", "", error)) << error;
  EXPECT_TRUE(player.Due(0).empty());
  EXPECT_FALSE(player.Finished(0));
  EXPECT_EQ(Texts(player.Due(3)), (std::vector<std::string>{"2 A"}));  // a frame late: still comes
  EXPECT_TRUE(player.Due(3).empty());
  EXPECT_FALSE(player.Finished(4));
  EXPECT_EQ(Texts(player.Due(5)), (std::vector<std::string>{"5 B", "5 C"}));
  EXPECT_TRUE(player.Finished(5));
}

TEST(ReplayPlayerTest, AScreenshotAskedForComesInTheFrameAfterTheLastEvent) {
  struct Case {
    const char* source;
    long shotFrame;
  };
  // The last event in frame 7 puts the shot in frame 8; with no events at all it comes in frame 1.
  for (Case c : {Case{"7 key A\n", 8}, Case{"# nothing\n", 1}}) {
    ReplayPlayer player;
    std::string error;
    ASSERT_TRUE(player.LoadText(c.source, "/tmp/out.png", error)) << error;
    // Takes out what is due before the shot, such as the key in frame 7, so that the next call
    // returns the screenshot alone.
    player.Due(c.shotFrame - 1);
    EXPECT_FALSE(player.Finished(c.shotFrame - 1)) << c.source;
    std::span<const ReplayEvent> due = player.Due(c.shotFrame);
    ASSERT_EQ(due.size(), 1u) << c.source;
    EXPECT_EQ(due[0].kind, ReplayEvent::Kind::Screenshot);
    EXPECT_EQ(due[0].text, "/tmp/out.png");
    EXPECT_TRUE(player.Finished(c.shotFrame));
  }
  // Without one, an empty script is over at once.
  ReplayPlayer empty;
  std::string error;
  ASSERT_TRUE(empty.LoadText("", "", error));
  EXPECT_TRUE(empty.Finished(0));
}

TEST(ReplayPlayerTest, AFileThatCannotBeReadOrIsMalformedIsRefusedNamingIt) {
  const std::filesystem::path folder = test::FreshTestFolder("vw-replay");
  const std::string bad = (folder / "bad.txt").string(), missing = (folder / "missing.txt").string();
  ASSERT_TRUE(FileSystem::WriteTextFileAtomic(bad, "1 key A\n2 jump\n"));
  ReplayPlayer player;
  std::string error;
  EXPECT_FALSE(player.Load(missing, "", error));
  EXPECT_NE(error.find("Cannot read the replay " + missing), std::string::npos) << error;
  EXPECT_FALSE(player.Load(bad, "/tmp/out.png", error));
  EXPECT_NE(error.find("Malformed replay " + bad + ": line 2"), std::string::npos) << error;
  // Frame 100 lies well past the good line's frame 1 and any screenshot after it, so an empty
  // result shows that neither was queued.
  EXPECT_TRUE(player.Due(100).empty());  // nothing of the good first line is kept
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace vw
