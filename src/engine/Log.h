// The engine's log. Messages go to the installed sinks (stderr by default); tests capture
// them with LogCapture, scoped. It is process-wide, the one mutable state that is: every
// layer writes to it, free functions and codecs included, and it is guarded by a mutex so
// that a write off the main thread is safe. A sink must not write to the log itself.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vw {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string message;
};

class Log {
 public:
  static void Info(std::string_view message) { Write(LogLevel::Info, message); }
  static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
  static void Error(std::string_view message) { Write(LogLevel::Error, message); }
  static void Write(LogLevel level, std::string_view message);

  // The innermost sink that takes a message's level receives it instead of stderr; a sink
  // takes the levels from `lowest` up.
  using Sink = std::function<void(const LogEntry&)>;
  static int PushSink(Sink sink, LogLevel lowest = LogLevel::Info);
  static void PopSink(int id);
  // Silences stderr output of info lines (errors and warnings still print).
  static void SetQuiet(bool quiet);
};

// Collects every message written while it lives (and keeps them from stderr).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& Entries() const { return entries_; }
  int Count(LogLevel level) const;
  int ErrorCount() const { return Count(LogLevel::Error); }
  // True when some message of that level contains `fragment`.
  bool Contains(std::string_view fragment, LogLevel level = LogLevel::Error) const;
  bool ContainsAny(std::string_view fragment) const;
  void Clear() { entries_.clear(); }

 private:
  std::vector<LogEntry> entries_;
  int id_;
};

}  // namespace vw
