// The window's view of the editor's messages (Services::messages): the newest few, the
// newest at the bottom, one row each with its text, its action as a button when it has one,
// and a button that dismisses it. Failures and warnings stay until dismissed; successes and
// notes stay kShowSeconds of frame time from when they were first shown, then fade out over
// kFadeSeconds and are dismissed. Rows not needed are hidden; the strip's own element shows
// nothing and takes no presses.
//
// The scene makes the strip's element and its rows; the strip fills them after every
// frame's updates, so a message posted in a frame shows in that frame's picture. While an
// element of `keepRightOf` is shown, the strip starts right of it (an open window, say), and
// it ends left of any shown element of `keepLeftOf`; it rises above any shown element of
// `keepAbove`.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Messages.h"

namespace vw {

class GameObject;
class Image;
class RectTransform;
class Text;

class MessageStrip : public Component {
 public:
  static constexpr float kShowSeconds = 4;
  static constexpr float kFadeSeconds = 1;

  struct Row {
    GameObject* row = nullptr;
    Image* face = nullptr;
    Text* text = nullptr;
    GameObject* action = nullptr;  // the action's button, hidden without one
    Text* actionText = nullptr;
    Text* dismissText = nullptr;  // on the dismiss button
  };
  // Set in the scene; rows[0] is the bottom row and shows the newest message.
  std::vector<Row> rows;
  // The face of each kind of message, indexed by MessageKind.
  Color faces[4];
  Color ink = Color::White();
  std::vector<RectTransform*> keepRightOf, keepLeftOf, keepAbove;
  // The strip's place when nothing is in its way, as RectTransform::Stretch takes it.
  Vector2 anchorMin, anchorMax, offsetMin, offsetMax;
  float gap = 0;  // kept from the elements it stays clear of

  // The message shown in `row`, or 0.
  uint64_t MessageIn(size_t row) const { return row < shown_.size() ? shown_[row] : 0; }
  // Bound to each row's buttons.
  void Dismiss(size_t row);
  void RunAction(size_t row);

 protected:
  void LateUpdate() override;

 private:
  Messages& messages() const;
  // The rows as the messages stand now.
  void Refresh();
  void Place();

  std::vector<uint64_t> shown_;    // message id per row
  std::map<uint64_t, float> age_;  // seconds each message has been shown
};

}  // namespace vw
