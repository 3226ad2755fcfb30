/*
 * Holds a parsed script sorted by frame and walks it once with next_, which moves forward until
 * another load resets the player. Due hands out slices of events_ itself, without copying.
 */
#include "frontend/ReplayPlayer.h"

#include "engine/FileSystem.h"

namespace vw {

bool ReplayPlayer::Load(const std::string& path, const std::string& screenshotPath, std::string& error) {
  std::string source;
  if (!FileSystem::ReadTextFile(path, source, &error)) {
    *this = {};
    error = "Cannot read the replay " + path + ": " + error;
    return false;
  }
  if (!LoadText(source, screenshotPath, error)) {
    error = "Malformed replay " + path + ": " + error;
    return false;
  }
  return true;
}

bool ReplayPlayer::LoadText(const std::string& source, const std::string& screenshotPath,
                            std::string& error) {
  *this = {};
  if (!ReplayScript::Parse(source, events_, error)) {
    // Parse leaves the events before the bad line in place.
    events_.clear();
    return false;
  }
  lastFrame_ = events_.empty() ? 0 : events_.back().frame;
  if (!screenshotPath.empty()) {
    ReplayEvent shot;
    shot.kind = ReplayEvent::Kind::Screenshot;
    // Raises lastFrame_ too, so a script ending at frame 50 finishes at 51, with the screenshot.
    shot.frame = ++lastFrame_;
    shot.text = screenshotPath;
    events_.push_back(shot);
  }
  return true;
}

std::span<const ReplayEvent> ReplayPlayer::Due(long frame) {
  const size_t first = next_;
  while (next_ < events_.size() && events_[next_].frame <= frame) ++next_;
  return std::span<const ReplayEvent>(events_).subspan(first, next_ - first);
}

}  // namespace vw
