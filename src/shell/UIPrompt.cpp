#include "shell/UIPrompt.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Text.h"

namespace vw {

void UIPrompt::Show(const std::string& title_, const std::string& message_, std::function<void(bool)> cb_) {
  cb = std::move(cb_);
  if (title) title->text = title_;
  if (message) message->text = message_;
  gameObject().SetActive(true);
}

void UIPrompt::Hide(bool confirm) {
  // The callback may replace cb by asking again; the answered one runs to its end.
  if (std::function<void(bool)> answer = cb) answer(confirm);
  gameObject().SetActive(false);
}

void UIPrompt::Update() {
  if (engine().input().GetKeyDown(KeyCode::Escape)) Hide(false);
}

}  // namespace vw
