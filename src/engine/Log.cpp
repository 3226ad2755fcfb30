#include "engine/Log.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace vw {

namespace {

struct SinkSlot {
  int id;
  Log::Sink sink;
  LogLevel lowest;
};

// The one piece of process-wide mutable state: every layer writes to the log, codecs and
// other free functions included, which have no engine or session to hand. Guarded so that a
// message written off the main thread cannot tear the list.
struct LogState {
  std::mutex mutex;
  std::vector<SinkSlot> sinks;
  int nextSinkId = 1;
  bool quiet = false;
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  for (auto it = state.sinks.rbegin(); it != state.sinks.rend(); ++it) {
    if (level < it->lowest) continue;
    it->sink(LogEntry{level, std::string(message)});
    return;
  }
  if (level == LogLevel::Info && state.quiet) return;
  static const char* const kNames[] = {"info", "warning", "error"};
  std::fprintf(stderr, "[%s] %.*s\n", kNames[static_cast<int>(level)], static_cast<int>(message.size()),
               message.data());
}

int Log::PushSink(Sink sink, LogLevel lowest) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  int id = state.nextSinkId++;
  state.sinks.push_back({id, std::move(sink), lowest});
  return id;
}

void Log::PopSink(int id) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  auto& sinks = state.sinks;
  for (auto it = sinks.begin(); it != sinks.end(); ++it) {
    if (it->id == id) {
      sinks.erase(it);
      return;
    }
  }
}

void Log::SetQuiet(bool quiet) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.quiet = quiet;
}

LogCapture::LogCapture() {
  id_ = Log::PushSink([this](const LogEntry& e) { entries_.push_back(e); });
}

LogCapture::~LogCapture() { Log::PopSink(id_); }

int LogCapture::Count(LogLevel level) const {
  int n = 0;
  for (const auto& e : entries_) n += e.level == level;
  return n;
}

bool LogCapture::Contains(std::string_view fragment, LogLevel level) const {
  for (const auto& e : entries_)
    if (e.level == level && e.message.find(fragment) != std::string::npos) return true;
  return false;
}

bool LogCapture::ContainsAny(std::string_view fragment) const {
  for (const auto& e : entries_)
    if (e.message.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace vw
