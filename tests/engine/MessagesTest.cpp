/*
 * Checks how messages are stored, logged and passed to a listener, and how a LogCollector turns
 * the log lines of an operation into messages. Each test opens a LogCapture before anything else,
 * so that what reaches the log can be counted. A collector stands between the writer and the log
 * while it lives: it holds errors and warnings back until they are posted or it ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/LogCollector.h"
#include "engine/Messages.h"

namespace vw {
namespace {

TEST(Messages, EachKindGoesToTheLogAtItsLevelAndReachesTheListener) {
  struct Case {
    MessageKind kind;
    LogLevel level;
  };
  // Success and Note share the Info level, so the log alone cannot tell them apart; the kind is
  // checked on the stored entry.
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
  // Dismissing an id that is already gone changes nothing, so the message "c" must survive.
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
  // Ids start at 1 and go on counting when old messages drop out. Three too many were posted, so
  // "0" to "2" are gone and the front is "3" with id 4.
  EXPECT_EQ(messages.entries().front().id, 4u);
}

// What an operation logs while a collector runs reaches the strip once, as the reason; the log
// sees each text once too, and info lines pass by untouched.
TEST(Messages, ACollectorTurnsWhatAnOperationLoggedIntoItsMessages) {
  struct Case {
    const char* name;
    bool failed;
    std::vector<LogEntry> written;
    std::vector<std::pair<MessageKind, std::string>> posted;
  };
  // On failure the errors are joined with "; " into one message, and the text given to Post stands
  // in only if nothing was logged. On success each warning or error becomes a Warning of its own,
  // in the order written.
  const Case cases[] = {
      {"failure with two reasons",
       true,
       {{LogLevel::Error, "disk full"}, {LogLevel::Info, "trying again"}, {LogLevel::Error, "gave up"}},
       {{MessageKind::Failure, "disk full; gave up"}}},
      {"failure that logged nothing", true, {}, {{MessageKind::Failure, "Cannot save tower.project"}}},
      {"success with a lossy step",
       false,
       {{LogLevel::Warning, "merged 3 colours"}, {LogLevel::Error, "one voxel skipped"}},
       {{MessageKind::Warning, "merged 3 colours"}, {MessageKind::Warning, "one voxel skipped"}}},
      {"quiet success", false, {{LogLevel::Info, "wrote 12 bytes"}}, {}},
  };
  for (const Case& c : cases) {
    LogCapture log;
    Messages messages;
    {
      // The inner scope ends the collector before the log is counted. Post must have emptied it by
      // then, or its end would write the same texts to the log again.
      LogCollector collector;
      for (const LogEntry& e : c.written) Log::Write(e.level, e.message);
      collector.Post(messages, c.failed, "Cannot save tower.project");
      EXPECT_TRUE(collector.entries().empty()) << c.name;
    }
    std::vector<std::pair<MessageKind, std::string>> posted;
    for (const Message& m : messages.entries()) posted.emplace_back(m.kind, m.text);
    EXPECT_EQ(posted, c.posted) << c.name;
    // Info lines as written, then each posted text once.
    size_t infos = 0;
    for (const LogEntry& e : c.written) infos += e.level == LogLevel::Info;
    // The first case writes three lines but logs two: the info line and the joined failure.
    EXPECT_EQ(log.Entries().size(), infos + c.posted.size()) << c.name;
  }
}

TEST(Messages, WhatACollectorGatheredButNobodyPostedReachesTheLogAtTheEnd) {
  LogCapture log;
  {
    LogCollector collector;
    Log::Error("cannot read recent.dat");
    EXPECT_EQ(collector.Errors(), "cannot read recent.dat");
    // The error is held by the collector at this point and reaches the log only when the scope
    // closes.
    EXPECT_EQ(log.Entries().size(), 0u);
  }
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_TRUE(log.Contains("cannot read recent.dat"));
}

}  // namespace
}  // namespace vw
