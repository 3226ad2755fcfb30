// Gathers the warnings and errors written to the log while it collects, so that a command can
// tell the person why an operation failed: codecs and writers only log their reasons. Info
// lines pass on as usual. Post hands what was gathered to the message strip, which logs it
// in turn; whatever was gathered but never posted goes to the log when the collector ends,
// so nothing is lost either way. Main thread only, scoped around one operation.
#pragma once

#include <string>
#include <vector>

#include "engine/Log.h"

namespace vw {

class Messages;

class LogCollector {
 public:
  LogCollector();
  ~LogCollector();
  LogCollector(const LogCollector&) = delete;
  LogCollector& operator=(const LogCollector&) = delete;

  // Stops gathering; what was gathered stays. Post and the destructor stop too.
  void Stop();
  const std::vector<LogEntry>& entries() const { return entries_; }
  // The errors gathered, in order, joined by "; "; empty when there were none.
  std::string Errors() const;
  // Stops, and hands the errors over as Errors() gives them: they are forgotten here, for the
  // caller to say in words of its own.
  std::string TakeErrors();

  // Stops, then posts each gathered warning as a warning and, when `failed`, one failure:
  // the errors gathered, or `fallback` when the operation wrote none. Errors of an
  // operation that did not fail become warnings. Clears what was gathered.
  void Post(Messages& messages, bool failed, const std::string& fallback);

 private:
  std::vector<LogEntry> entries_;
  int id_ = 0;
};

}  // namespace vw
