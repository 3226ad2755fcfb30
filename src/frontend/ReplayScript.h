// A file of input events by frame number, for driving the real window deterministically.
//
// One event a line: a frame number (0 is the first frame), a verb and its arguments; '#'
// starts a comment. Positions are screen pixels with the origin at the bottom left, as the
// engine reports them. A pointer is the left mouse button unless an id follows: -2 right,
// -3 middle, 0 and up a touch finger.
//   12 down X Y [ID]      pointer goes down
//   13 move X Y [ID]      held pointer moves
//   14 up X Y [ID]        pointer goes up
//   15 wheel X Y STEPS    cursor moves to X Y, the wheel turns (positive: away from the user)
//   20 key NAME           key goes down (SDL key names: Escape, Return, A, Left Shift, ...)
//   21 keyup NAME
//   22 text WORDS...      typed text (the rest of the line)
//   30 resize W H         window size in pixels
//   40 screenshot PATH    PNG of this frame as drawn
//   50 quit               closes the window
// Events of one frame run in file order before that frame's update.
#pragma once

#include <string>
#include <vector>

namespace vw {

struct ReplayEvent {
  enum class Kind { Down, Move, Up, Wheel, Key, KeyUp, Text, Resize, Screenshot, Quit };
  long frame = 0;
  Kind kind = Kind::Quit;
  float x = 0, y = 0;
  float steps = 0;  // wheel
  int pointerId = -1;
  int width = 0, height = 0;
  std::string text;  // key name, typed text or screenshot path
};

class ReplayScript {
 public:
  // False, with the line and reason in `error`, on a malformed line. Events come out sorted
  // by frame, file order kept within a frame.
  static bool Parse(const std::string& source, std::vector<ReplayEvent>& out, std::string& error);
};

}  // namespace vw
