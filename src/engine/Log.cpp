#include "engine/Log.h"

#include <cstdio>
#include <utility>

namespace vw {

namespace {
struct SinkSlot {
  int id;
  Log::Sink sink;
};
std::vector<SinkSlot>& Sinks() {
  static std::vector<SinkSlot> sinks;
  return sinks;
}
int g_nextSinkId = 1;
bool g_quiet = false;
}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
  auto& sinks = Sinks();
  if (!sinks.empty()) {
    sinks.back().sink(LogEntry{level, std::string(message)});
    return;
  }
  if (level == LogLevel::Info && g_quiet) return;
  static const char* kNames[] = {"info", "warning", "error"};
  std::fprintf(stderr, "[%s] %.*s\n", kNames[static_cast<int>(level)], static_cast<int>(message.size()),
               message.data());
}

int Log::PushSink(Sink sink) {
  int id = g_nextSinkId++;
  Sinks().push_back({id, std::move(sink)});
  return id;
}

void Log::PopSink(int id) {
  auto& sinks = Sinks();
  for (auto it = sinks.begin(); it != sinks.end(); ++it) {
    if (it->id == id) {
      sinks.erase(it);
      return;
    }
  }
}

void Log::SetQuiet(bool quiet) { g_quiet = quiet; }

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
