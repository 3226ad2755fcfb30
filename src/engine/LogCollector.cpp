/*
 * Holds warnings and errors back by pushing a sink onto the log, then releases them to the message
 * strip or back to the log.
 */
#include "engine/LogCollector.h"

#include "engine/Messages.h"

namespace vw {

LogCollector::LogCollector() {
  id_ = Log::PushSink([this](const LogEntry& e) { entries_.push_back(e); }, LogLevel::Warning);
}

LogCollector::~LogCollector() {
  // The sink must go first, or these writes would come back to it and grow entries_ during the
  // loop.
  Stop();
  for (const LogEntry& e : entries_) Log::Write(e.level, e.message);
}

void LogCollector::Stop() {
  // Sink ids start at 1, so 0 can mean already stopped.
  if (id_ == 0) return;
  Log::PopSink(id_);
  id_ = 0;
}

std::string LogCollector::Errors() const {
  std::string out;
  for (const LogEntry& e : entries_) {
    if (e.level != LogLevel::Error) continue;
    if (!out.empty()) out += "; ";
    out += e.message;
  }
  return out;
}

std::string LogCollector::TakeErrors() {
  Stop();
  std::string errors = Errors();
  std::erase_if(entries_, [](const LogEntry& e) { return e.level == LogLevel::Error; });
  return errors;
}

void LogCollector::Post(Messages& messages, bool failed, const std::string& fallback) {
  Stop();
  std::string errors = Errors();
  // Moved out so the destructor does not log them again.
  std::vector<LogEntry> entries = std::move(entries_);
  entries_.clear();
  for (const LogEntry& e : entries)
    if (e.level == LogLevel::Warning || (!failed && e.level == LogLevel::Error)) messages.Warning(e.message);
  if (failed) messages.Failure(errors.empty() ? fallback : errors);
}

}  // namespace vw
