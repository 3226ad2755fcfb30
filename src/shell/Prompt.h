// The one-line text question. GetPromptResult opens it with its field focused and returns at
// once; the answer arrives through `response`: the typed text on submit (the submit button,
// or Return in the field, which the scene binds; an empty text as ""), std::nullopt on
// cancel or the back key. The callback runs before the dialog hides (a question asked from within it is
// closed with it), and the input is empty whenever the dialog opens. Asking while a
// question is open replaces it; the old callback never runs.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/Component.h"

namespace vw {

class GameObject;
class Text;
class InputField;

class Prompt : public Component {
 public:
  using Response = std::function<void(const std::optional<std::string>&)>;

  // Set in the scene.
  GameObject* holder = nullptr;
  Text* title = nullptr;
  Text* placeholder = nullptr;
  Text* submitText = nullptr;
  // The text element of the dialog's input field; the field is the nearest InputField on
  // its object or a parent.
  Text* input = nullptr;
  // The third answer's button, shown only for questions that offer it, and its label. The
  // answer buttons are the children of one row, which each question lays out evenly,
  // `answerGap` apart. Optional.
  GameObject* alternative = nullptr;
  Text* alternativeText = nullptr;
  float answerGap = 0;

  Response response;
  std::function<void()> onAlternative;
  bool waiting = false;

  void GetPromptResult(const std::string& title_, const std::string& placeholder_,
                       const std::string& submitText_, int fontSize, Response response_);
  // The same with a third answer labelled `alternativeText_` ("Don't save", say) beside
  // submit and cancel; it closes the question through `onAlternative_`, not `response_`.
  void GetPromptResult(const std::string& title_, const std::string& placeholder_,
                       const std::string& submitText_, int fontSize, Response response_,
                       const std::string& alternativeText_, std::function<void()> onAlternative_);
  // Bound to the submit button.
  void Submit();
  // Bound to the cancel control; also the back key.
  void Stop();
  // Bound to the third answer's button.
  void Alternative();

 protected:
  void Update() override;

 private:
  InputField* Field() const;
  void LayOutAnswers();
  // Runs `answer` (which may ask again), then empties the field and hides the dialog.
  void Finish(const std::function<void()>& answer);
  void Close(const std::optional<std::string>& answer);
};

}  // namespace vw
