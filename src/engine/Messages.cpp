/*
 * Keeps a bounded queue of messages, each stamped with a rising id. Posting logs the text, stores
 * the entry at the back and then tells the listener; dismissing and running an action look the
 * entry up by that id.
 */
#include "engine/Messages.h"

#include <algorithm>
#include <utility>

#include "engine/Log.h"

namespace vw {

uint64_t Messages::Post(MessageKind kind, std::string text) { return Post(kind, std::move(text), {}, {}); }

uint64_t Messages::Post(MessageKind kind, std::string text, std::string actionLabel,
                        std::function<void()> action) {
  // Logging comes first because the text is moved into the entry further down.
  switch (kind) {
    case MessageKind::Failure:
      Log::Error(text);
      break;
    case MessageKind::Warning:
      Log::Warning(text);
      break;
    default:
      Log::Info(text);
      break;
  }
  // Making room before appending keeps the size at 32 or less. An evicted entry takes its action
  // with it, so RunAction on its id returns false.
  if (entries_.size() >= kCapacity) entries_.pop_front();
  Message& m = entries_.emplace_back();
  m.id = nextId_++;
  m.kind = kind;
  m.text = std::move(text);
  m.actionLabel = std::move(actionLabel);
  m.action = std::move(action);
  if (listener) listener(m);
  return m.id;
}

void Messages::Dismiss(uint64_t id) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Message& m) { return m.id == id; });
  if (it != entries_.end()) entries_.erase(it);
}

bool Messages::RunAction(uint64_t id) {
  const Message* m = Find(id);
  if (!m || !m->action) return false;
  // The action may post or dismiss messages itself: take it out first.
  std::function<void()> action = m->action;
  Dismiss(id);
  action();
  return true;
}

const Message* Messages::Find(uint64_t id) const {
  for (const Message& m : entries_)
    if (m.id == id) return &m;
  return nullptr;
}

}  // namespace vw
