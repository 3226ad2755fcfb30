// A one-line text field. A click focuses it; while focused it has the engine's keyboard (no
// shortcut fires) and takes the frame's typed text (backspace removes the last character),
// and return, the back key (Escape) or a press elsewhere ends the edit: the field loses
// focus and onEndEdit receives the text; after return, onSubmit receives it too.
// onValueChanged fires on every change of the text, typed or set from code.
//
// `textComponent`, when set, always shows the text; `placeholder` is enabled exactly while
// the text is empty. Without a text component the front-end draws the text itself.
#pragma once

#include <string>

#include "engine/Event.h"
#include "engine/Selectable.h"

namespace vw {

class Text;
class Graphic;

class InputField : public Selectable, public IPointerClickHandler {
 public:
  enum class ContentType { Standard, IntegerNumber, DecimalNumber };

  Text* textComponent = nullptr;
  Graphic* placeholder = nullptr;
  int characterLimit = 0;  // characters (code points); 0 for no limit
  ContentType contentType = ContentType::Standard;
  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;
  Event<const std::string&> onSubmit;

  const std::string& text() const { return text_; }
  void SetText(std::string text);
  void SetTextWithoutNotify(std::string text);

  bool isFocused() const { return focused_; }
  // Focuses this field (ending the edit of any other focused field of the scene).
  void ActivateInputField();
  // Ends the edit: unfocuses and invokes onEndEdit. Does nothing when not focused.
  void DeactivateInputField();
  // Ends the edit as return does: onEndEdit, then onSubmit. Does nothing when not focused.
  void SubmitInputField();

  void OnPointerClick(PointerEventData& data) override;

 protected:
  void Awake() override { SetTextWithoutNotify(text_); }
  void Update() override;
  void OnDisable() override;

 private:
  // Applies the character limit and content type; returns the accepted text.
  std::string Filter(const std::string& text) const;
  void Show();
  void Unfocus();
  std::string text_;
  bool focused_ = false;
};

}  // namespace vw
