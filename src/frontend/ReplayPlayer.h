// Plays a replay script (see ReplayScript) frame by frame: hands out the events due at each
// frame, in order, and says when the run is over, which is the frame of the last event (frame
// 0 for a script without events) once every event has been handed out.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "frontend/ReplayScript.h"

namespace vw {

class ReplayPlayer {
 public:
  // Reads the script in the file at `path`; a non-empty `screenshotPath` adds a screenshot
  // in the frame after the last event. False, with the reason in `error`, when the file
  // cannot be read or is malformed; the player is then empty.
  bool Load(const std::string& path, const std::string& screenshotPath, std::string& error);
  // Parses `source` as Load does a file's text.
  bool LoadText(const std::string& source, const std::string& screenshotPath, std::string& error);

  // The events of `frame` and of earlier frames not handed out yet; valid until the next call.
  std::span<const ReplayEvent> Due(long frame);
  bool Finished(long frame) const { return frame >= lastFrame_ && next_ >= events_.size(); }

 private:
  std::vector<ReplayEvent> events_;
  size_t next_ = 0;
  long lastFrame_ = 0;
};

}  // namespace vw
