/*
 * Reads a script line by line into events and sorts them by frame at the end. Each line goes
 * through its own stream: the frame number, the verb, then the arguments that verb needs. The
 * first bad line ends the parse, with the events before it still in the output.
 */
#include "frontend/ReplayScript.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace vw {

bool ReplayScript::Parse(const std::string& source, std::vector<ReplayEvent>& out, std::string& error) {
  out.clear();
  std::istringstream lines(source);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    // Cut before anything is read, so a "#" also ends typed text, key names and paths.
    if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream in(line);
    ReplayEvent e;
    std::string verb;
    if (!(in >> e.frame)) {
      // The failed read blocks the stream; once cleared, a further word tells a bad line from a
      // blank one.
      in.clear();
      std::string rest;
      if (in >> rest) {
        error = "line " + std::to_string(number) + ": expected a frame number";
        return false;
      }
      continue;  // blank
    }
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    };
    if (e.frame < 0) return fail("negative frame");
    if (!(in >> verb)) return fail("missing event");
    if (verb == "down" || verb == "move" || verb == "up") {
      e.kind = verb == "down" ? ReplayEvent::Kind::Down
                              : (verb == "move" ? ReplayEvent::Kind::Move : ReplayEvent::Kind::Up);
      if (!(in >> e.x >> e.y)) return fail(verb + " needs X Y");
      // The id is optional. A failed read may have stored 0, which is a finger's id, so the left
      // button's -1 is put back.
      if (!(in >> e.pointerId)) e.pointerId = -1;
      if (e.pointerId < -3) return fail("pointer id below -3");
    } else if (verb == "wheel") {
      e.kind = ReplayEvent::Kind::Wheel;
      if (!(in >> e.x >> e.y >> e.steps)) return fail("wheel needs X Y STEPS");
    } else if (verb == "key" || verb == "keyup") {
      e.kind = verb == "key" ? ReplayEvent::Kind::Key : ReplayEvent::Kind::KeyUp;
      // Takes the rest of the line, as key names such as "Left Shift" hold blanks; those at the
      // end are dropped.
      std::getline(in >> std::ws, e.text);
      while (!e.text.empty() && std::isspace(static_cast<unsigned char>(e.text.back()))) e.text.pop_back();
      if (e.text.empty()) return fail(verb + " needs a key name");
    } else if (verb == "text") {
      e.kind = ReplayEvent::Kind::Text;
      // Blanks at the end stay here, unlike for a key, and the text may be empty.
      std::getline(in >> std::ws, e.text);
    } else if (verb == "resize") {
      e.kind = ReplayEvent::Kind::Resize;
      if (!(in >> e.width >> e.height) || e.width < 64 || e.height < 64)
        return fail("resize needs W H, 64 or more");
    } else if (verb == "screenshot") {
      e.kind = ReplayEvent::Kind::Screenshot;
      if (!(in >> e.text)) return fail("screenshot needs a path");
    } else if (verb == "quit") {
      e.kind = ReplayEvent::Kind::Quit;
    } else {
      return fail("unknown event " + verb);
    }
    out.push_back(e);
  }
  // ReplayPlayer::Due stops at the first later frame and so relies on this order.
  std::stable_sort(out.begin(), out.end(),
                   [](const ReplayEvent& a, const ReplayEvent& b) { return a.frame < b.frame; });
  return true;
}

}  // namespace vw
