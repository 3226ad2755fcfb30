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

  Response response;
  bool waiting = false;

  void GetPromptResult(const std::string& title_, const std::string& placeholder_,
                       const std::string& submitText_, int fontSize, Response response_);
  // Bound to the submit button.
  void Submit();
  // Bound to the cancel control; also the back key.
  void Stop();

 protected:
  void Update() override;

 private:
  InputField* Field() const;
  void Close(const std::optional<std::string>& answer);
};

}  // namespace vw
