// The question with up to three answers, each a button labelled as the question says ("Save",
// "Don't save", "Cancel"). Its own element is the dialog, hidden while no question is open.
// Show returns at once; the index of the answer pressed arrives through the callback, before
// the dialog hides (so a callback that asks again keeps the dialog open with the new
// question). The back key (Escape) gives the question's cancel answer. Asking while a
// question is open replaces it; the old callback never runs.
//
// Each answer button's object takes the name "Answer: " + its label while shown, so that a
// script can find it by what it says.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace vw {

class GameObject;
class Text;

class ChoicePrompt : public Component {
 public:
  static constexpr size_t kMaxAnswers = 3;

  // Set in the scene: the texts and kMaxAnswers buttons, left to right, with their labels.
  Text* title = nullptr;
  Text* message = nullptr;
  std::vector<GameObject*> buttons;
  std::vector<Text*> labels;
  // Where the answer buttons stand, as fractions of the dialog's width, and their margin in
  // pixels: the shown ones share the row equally.
  float margin = 0, rowTop = 0.25f;

  // `answers` holds 1..kMaxAnswers labels (more are ignored); `cancel` is the index the back
  // key answers with (-1: the last).
  void Show(const std::string& title_, const std::string& message_, std::vector<std::string> answers,
            std::function<void(int)> answered, int cancel = -1);
  // Bound to answer button `i`.
  void Answer(int i);
  bool open() const;

 protected:
  void Update() override;

 private:
  std::function<void(int)> answered_;
  size_t count_ = 0;
  int cancel_ = 0;
  uint64_t asked_ = 0;  // questions asked, so that an answer can tell whether it was replaced
};

}  // namespace vw
