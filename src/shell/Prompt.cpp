#include "shell/Prompt.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/InputField.h"
#include "engine/Text.h"
#include "engine/Transform.h"

namespace vw {

InputField* Prompt::Field() const {
  if (!input) return nullptr;
  for (Transform* t = &input->transform(); t; t = t->parent()) {
    if (InputField* field = t->gameObject().GetComponent<InputField>()) return field;
  }
  return nullptr;
}

void Prompt::GetPromptResult(const std::string& title_, const std::string& placeholder_,
                             const std::string& submitText_, int fontSize, Response response_) {
  if (holder) holder->SetActive(true);
  if (title) {
    title->text = title_;
    title->fontSize = fontSize;
  }
  if (placeholder) placeholder->text = placeholder_;
  if (submitText) submitText->text = submitText_;
  response = std::move(response_);
  waiting = true;
  // Typing goes straight into the answer.
  if (InputField* field = Field()) field->ActivateInputField();
}

void Prompt::Close(const std::optional<std::string>& answer) {
  if (!waiting) return;
  // A copy: the callback may ask again and so replace `response` while it runs.
  if (Response answered = response) answered(answer);
  if (InputField* field = Field()) field->SetTextWithoutNotify("");
  if (holder) holder->SetActive(false);
  waiting = false;
}

void Prompt::Submit() {
  if (!waiting) return;
  InputField* field = Field();
  Close(field ? field->text() : (input ? input->text : std::string()));
}

void Prompt::Stop() { Close(std::nullopt); }

void Prompt::Update() {
  if (waiting && engine().input().GetKey(KeyCode::Escape)) Stop();
}

}  // namespace vw
