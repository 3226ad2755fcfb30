// What the editor tells the person in front of it: each failure a user can cause, each
// finished file operation and each warning about lost detail (a lossy import, say). The window
// shows the current messages in its message strip; the command line prints them on stderr.
//
// Posting also writes the text to the log (a failure as an error, a warning as a warning, the
// rest as information), so a message never needs a second log line. Failures and warnings stay
// until dismissed; successes and notes are for the strip to let fade. At most kCapacity
// messages are kept: the oldest goes first when a new one would pass that.
//
// An action (a label and a call) makes a message offer one tap: "Show colours", say.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

namespace vw {

enum class MessageKind { Success, Note, Warning, Failure };

struct Message {
  uint64_t id = 0;  // 1, 2, ... in posting order; never reused
  MessageKind kind = MessageKind::Note;
  std::string text;
  std::string actionLabel;  // empty: no action
  std::function<void()> action;
};

class Messages {
 public:
  static constexpr size_t kCapacity = 32;

  uint64_t Post(MessageKind kind, std::string text);
  uint64_t Post(MessageKind kind, std::string text, std::string actionLabel, std::function<void()> action);
  uint64_t Success(std::string text) { return Post(MessageKind::Success, std::move(text)); }
  uint64_t Note(std::string text) { return Post(MessageKind::Note, std::move(text)); }
  uint64_t Warning(std::string text) { return Post(MessageKind::Warning, std::move(text)); }
  uint64_t Failure(std::string text) { return Post(MessageKind::Failure, std::move(text)); }

  // Takes the message off the strip; nothing when it is gone already.
  void Dismiss(uint64_t id);
  // Runs a message's action and dismisses it; false when it has none or is gone.
  bool RunAction(uint64_t id);
  void Clear() { entries_.clear(); }

  // Oldest first.
  const std::deque<Message>& entries() const { return entries_; }
  const Message* Find(uint64_t id) const;
  // The newest message's text, or empty: what a test usually asks.
  std::string LatestText() const { return entries_.empty() ? std::string() : entries_.back().text; }

  // Told of every message as it is posted (the command line prints them); optional.
  std::function<void(const Message&)> listener;

 private:
  std::deque<Message> entries_;
  uint64_t nextId_ = 1;
};

}  // namespace vw
