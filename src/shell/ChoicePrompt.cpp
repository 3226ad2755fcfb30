/*
 * Puts a question on a fixed set of buttons and hands the chosen index to a callback. Show stores
 * the callback, the answer count and the cancel index; Answer, called directly or by Update on
 * Escape, relies on them. The element's own active flag is what marks a question as open.
 */
#include "shell/ChoicePrompt.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"

namespace vw {

void ChoicePrompt::Show(const std::string& title_, const std::string& message_,
                        std::vector<std::string> answers, std::function<void(int)> answered, int cancel) {
  // The smallest limit wins: four answers on three buttons give 3, which keeps answers[i] below in
  // range.
  count_ = std::min({answers.size(), kMaxAnswers, buttons.size()});
  answered_ = std::move(answered);
  // With three answers, -1 or 3 becomes 2, while 1 stays 1.
  cancel_ = cancel < 0 || static_cast<size_t>(cancel) >= count_ ? static_cast<int>(count_) - 1 : cancel;
  ++asked_;
  if (title) title->text = title_;
  if (message) message->text = message_;
  const float n = static_cast<float>(count_);
  for (size_t i = 0; i < buttons.size(); ++i) {
    GameObject* b = buttons[i];
    if (!b) continue;
    const bool used = i < count_;
    b->SetActive(used);
    if (!used) continue;
    b->name = "Answer: " + answers[i];
    if (i < labels.size() && labels[i]) labels[i]->text = answers[i];
    if (RectTransform* rt = b->GetComponent<RectTransform>()) {
      const float k = static_cast<float>(i);
      rt->Stretch({k / n, 0}, {(k + 1) / n, rowTop}, {margin, margin}, {-margin, 0});
    }
  }
  gameObject().SetActive(true);
}

void ChoicePrompt::Answer(int i) {
  if (!open() || i < 0 || static_cast<size_t>(i) >= count_) return;
  const uint64_t question = asked_;
  // Runs a copy, since a callback that calls Show replaces `answered_` while it is still running.
  if (std::function<void(int)> answered = answered_) answered(i);
  // A callback that asked again keeps the dialog for its own question.
  if (asked_ == question) {
    answered_ = nullptr;
    gameObject().SetActive(false);
  }
}

bool ChoicePrompt::open() const { return gameObject().activeSelf(); }

void ChoicePrompt::Update() {
  if (count_ > 0 && engine().input().GetKeyDown(KeyCode::Escape)) Answer(cancel_);
}

}  // namespace vw
