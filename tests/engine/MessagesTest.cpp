#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Messages.h"

namespace vw {
namespace {

TEST(Messages, EachKindGoesToTheLogAtItsLevelAndReachesTheListener) {
  struct Case {
    MessageKind kind;
    LogLevel level;
  };
  const Case cases[] = {{MessageKind::Failure, LogLevel::Error},
                        {MessageKind::Warning, LogLevel::Warning},
                        {MessageKind::Success, LogLevel::Info},
                        {MessageKind::Note, LogLevel::Info}};
  for (const Case& c : cases) {
    LogCapture log;
    Messages messages;
    std::vector<std::string> heard;
    messages.listener = [&](const Message& m) { heard.push_back(m.text); };
    messages.Post(c.kind, "Cannot open tower.project: not a project");
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, c.level);
    EXPECT_EQ(log.Entries()[0].message, "Cannot open tower.project: not a project");
    EXPECT_EQ(heard, std::vector<std::string>{"Cannot open tower.project: not a project"});
    ASSERT_EQ(messages.entries().size(), 1u);
    EXPECT_EQ(messages.entries()[0].kind, c.kind);
  }
}

TEST(Messages, DismissAndActionsTakeOnlyTheirOwnMessage) {
  LogCapture log;
  Messages messages;
  int shown = 0;
  const uint64_t a = messages.Failure("a");
  const uint64_t b = messages.Post(MessageKind::Note, "b", "Show colours", [&] { ++shown; });
  const uint64_t c = messages.Success("c");
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_FALSE(messages.RunAction(a));  // no action: it stays
  EXPECT_TRUE(messages.RunAction(b));
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(messages.RunAction(b));  // gone with its run
  messages.Dismiss(a);
  messages.Dismiss(a);
  ASSERT_EQ(messages.entries().size(), 1u);
  EXPECT_EQ(messages.LatestText(), "c");
}

TEST(Messages, KeepsTheNewestUpToItsCapacity) {
  LogCapture log;
  Messages messages;
  for (size_t i = 0; i < Messages::kCapacity + 3; ++i) messages.Note(std::to_string(i));
  ASSERT_EQ(messages.entries().size(), Messages::kCapacity);
  EXPECT_EQ(messages.entries().front().text, "3");
  EXPECT_EQ(messages.LatestText(), std::to_string(Messages::kCapacity + 2));
  EXPECT_EQ(messages.entries().front().id, 4u);
}

}  // namespace
}  // namespace vw
