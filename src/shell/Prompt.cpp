/*
 * Asks for one line of text and reports the answer through callbacks. GetPromptResult fills the
 * dialog, stores the callbacks and sets `waiting`. Submit and Stop answer through Close,
 * Alternative goes straight to Finish, and Finish does the shared closing work. Once `waiting` is
 * cleared, further presses do nothing.
 */
#include "shell/Prompt.h"

#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/InputField.h"
#include "engine/RectTransform.h"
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
  // The null callback is what hides the third answer's button.
  GetPromptResult(title_, placeholder_, submitText_, fontSize, std::move(response_), "", nullptr);
}

void Prompt::GetPromptResult(const std::string& title_, const std::string& placeholder_,
                             const std::string& submitText_, int fontSize, Response response_,
                             const std::string& alternativeText_, std::function<void()> onAlternative_) {
  if (holder) holder->SetActive(true);
  if (title) {
    title->text = title_;
    title->fontSize = fontSize;
  }
  if (placeholder) placeholder->text = placeholder_;
  if (submitText) submitText->text = submitText_;
  response = std::move(response_);
  onAlternative = std::move(onAlternative_);
  if (alternativeText) alternativeText->text = alternativeText_;
  if (alternative) {
    // Switched before the layout, which counts only active children.
    alternative->SetActive(static_cast<bool>(onAlternative));
    LayOutAnswers();
  }
  waiting = true;
  // Typing goes straight into the answer.
  if (InputField* field = Field()) field->ActivateInputField();
}

void Prompt::LayOutAnswers() {
  Transform* row = alternative->transform().parent();
  if (!row) return;
  std::vector<RectTransform*> shown;
  for (Transform* child : row->children())
    if (child->gameObject().activeSelf())
      if (auto* rt = child->gameObject().GetComponent<RectTransform>()) shown.push_back(rt);
  // Each inner side gives up half the gap: with three answers and a gap of 10, the middle one
  // spans 1/3 to 2/3 of the row less 5 at either side, while the outer edges stay flush with the
  // row.
  const float n = static_cast<float>(shown.size()), half = answerGap / 2;
  for (size_t i = 0; i < shown.size(); ++i) {
    const float k = static_cast<float>(i);
    shown[i]->Stretch({k / n, 0}, {(k + 1) / n, 1}, {i == 0 ? 0 : half, 0},
                      {i + 1 == shown.size() ? 0 : -half, 0});
  }
}

void Prompt::Finish(const std::function<void()>& answer) {
  if (!waiting) return;
  if (answer) answer();
  // Emptied on closing, so that the next opening starts blank.
  if (InputField* field = Field()) field->SetTextWithoutNotify("");
  if (holder) holder->SetActive(false);
  waiting = false;
}

void Prompt::Close(const std::optional<std::string>& answer) {
  // A copy: the callback may ask again and so replace `response` while it runs.
  Response answered = response;
  Finish([&] {
    if (answered) answered(answer);
  });
}

void Prompt::Alternative() {
  // A copy, because Finish holds only a reference and the callback may replace `onAlternative` by
  // asking again.
  std::function<void()> answered = onAlternative;
  Finish(answered);
}

void Prompt::Submit() {
  if (!waiting) return;
  InputField* field = Field();
  // Without a field the text element's own text is the answer; with neither, it is an empty
  // string, which still counts as submitted and not as cancelled.
  Close(field ? field->text() : (input ? input->text : std::string()));
}

void Prompt::Stop() { Close(std::nullopt); }

void Prompt::Update() {
  // The key may stay down for several frames, but Stop clears `waiting`, so the later ones do not
  // answer the same question again.
  if (waiting && engine().input().GetKey(KeyCode::Escape)) Stop();
}

}  // namespace vw
