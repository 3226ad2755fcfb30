/*
 * Checks the replay text format: one event a line, made of a frame number, a verb and the verb's
 * own arguments. The first test reads a script with its lines out of order and looks at the sorted
 * events; the second feeds faulty scripts and looks for a telling part of each message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/ReplayScript.h"

namespace vw {
namespace {

TEST(ReplayScriptTest, ReadsEveryVerbAndSortsByFrameKeepingFileOrder) {
  std::vector<ReplayEvent> events;
  std::string error;
  ASSERT_TRUE(
      ReplayScript::Parse("# a comment\n"
                          "12 down 10.5 20 -2\n"
                          "5 key Left Shift   \n"
                          "12 move 11 21 -2  # trailing comment\n"
                          "\n"
                          "3 wheel 100 200 -1.5\n"
                          "12 up 11 21 3\n"
                          "7 text hello world\n"
                          "8 resize 800 600\n"
                          "9 screenshot /tmp/a.png\n"
                          "10 quit\n"
                          "4 down 1 2\n",
                          events, error))
      << error;
  // Twelve lines give ten events, as the comment line and the blank one yield none. Sorted, their
  // frames are 3, 4, 5, 7, 8, 9, 10, 12, 12, 12.
  ASSERT_EQ(events.size(), 10u);
  EXPECT_EQ(events[0].kind, ReplayEvent::Kind::Wheel);
  EXPECT_EQ(events[0].steps, -1.5f);
  EXPECT_EQ(events[1].kind, ReplayEvent::Kind::Down);
  EXPECT_EQ(events[1].pointerId, -1);  // the left button when no id follows
  // The spaces after the name are dropped while the one inside it stays.
  EXPECT_EQ(events[2].text, "Left Shift");
  EXPECT_EQ(events[3].text, "hello world");
  EXPECT_EQ(events[4].width, 800);
  EXPECT_EQ(events[5].text, "/tmp/a.png");
  EXPECT_EQ(events[6].kind, ReplayEvent::Kind::Quit);
  // The three events of frame 12 keep their file order of down, move, up; a sort that swapped
  // equal frames could lift the pointer before it was pressed.
  EXPECT_EQ(events[7].kind, ReplayEvent::Kind::Down);
  EXPECT_EQ(events[7].x, 10.5f);
  EXPECT_EQ(events[7].pointerId, -2);
  EXPECT_EQ(events[8].kind, ReplayEvent::Kind::Move);
  EXPECT_EQ(events[9].kind, ReplayEvent::Kind::Up);
  EXPECT_EQ(events[9].pointerId, 3);
}

TEST(ReplayScriptTest, RefusesMalformedLinesNamingTheLine) {
  struct Case {
    const char* source;
    const char* says;
  };
  for (Case c : {Case{"1 down 5\n", "line 1"}, Case{"1 up 1 1\nx down 1 1\n", "line 2"},
                 Case{"-3 quit\n", "negative"}, Case{"2 jump\n", "unknown"}, Case{"2 down 1 1 -4\n", "-3"},
                 Case{"2 resize 10 600\n", "64"}, Case{"2 key\n", "key name"}, Case{"2 wheel 1 1\n", "STEPS"},
                 Case{"2 screenshot\n", "path"}, Case{"2\n", "missing"}}) {
    std::vector<ReplayEvent> events;
    std::string error;
    EXPECT_FALSE(ReplayScript::Parse(c.source, events, error)) << c.source;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.source << " gave: " << error;
  }
}

}  // namespace
}  // namespace vw
