/*
 * Checks the text prompt and the yes or no confirmation by calling their methods directly, with
 * Escape as the one key press. The fixture wires both from bare objects and leaves them hidden,
 * since asking is what shows them. Each question carries a callback that records the answer and
 * often whether the dialog was still visible, and the tests compare those records. The order
 * matters throughout: the callback runs first and the dialog hides afterwards.
 */
#include <optional>

#include "ShellFixture.h"
#include "engine/Input.h"
#include "engine/InputField.h"
#include "engine/Text.h"
#include "shell/Prompt.h"
#include "shell/UIPrompt.h"

namespace vw {
namespace {

class DialogTest : public test::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    GameObject& owner = Object("prompt");
    prompt = &owner.AddComponent<Prompt>();
    GameObject& holder = Object("holder");
    // The prompt sits on another object than the holder it shows and hides, so hiding the holder
    // leaves the prompt itself active.
    prompt->holder = &holder;
    prompt->title = &Object("title", &holder.transform()).AddComponent<Text>();
    prompt->placeholder = &Object("placeholder", &holder.transform()).AddComponent<Text>();
    prompt->submitText = &Object("submit", &holder.transform()).AddComponent<Text>();
    GameObject& fieldObject = Object("field", &holder.transform());
    field = &fieldObject.AddComponent<InputField>();
    // The prompt is handed only this Text; the InputField the tests type into is on its parent.
    prompt->input = &Object("text", &fieldObject.transform()).AddComponent<Text>();
    holder.SetActive(false);

    GameObject& dialog = Object("confirm");
    // Unlike the prompt, this component is on the very object that is shown and hidden.
    confirm = &dialog.AddComponent<UIPrompt>();
    confirm->title = &Object("t", &dialog.transform()).AddComponent<Text>();
    confirm->message = &Object("m", &dialog.transform()).AddComponent<Text>();
    dialog.SetActive(false);
  }
  void Ask() {
    prompt->GetPromptResult("Name?", "type here", "OK", 33, [this](const std::optional<std::string>& answer) {
      answers.push_back(answer);
      seenOpen.push_back(prompt->holder->activeSelf());
    });
  }

  Prompt* prompt = nullptr;
  InputField* field = nullptr;
  UIPrompt* confirm = nullptr;
  std::vector<std::optional<std::string>> answers;
  std::vector<bool> seenOpen;
};

TEST_F(DialogTest, PromptAnswersTextEmptyOrNothing) {
  Ask();
  EXPECT_TRUE(prompt->holder->activeSelf());
  EXPECT_EQ(prompt->title->text, "Name?");
  EXPECT_EQ(prompt->title->fontSize, 33);
  EXPECT_EQ(prompt->placeholder->text, "type here");
  EXPECT_EQ(prompt->submitText->text, "OK");
  field->SetText("boat");
  prompt->Submit();
  Ask();
  // Nothing was typed since "boat", so the empty answer also shows that the field was cleared in
  // between.
  prompt->Submit();  // empty input
  Ask();
  field->SetText("half typed");
  // Stopping drops the typed text: the answer is nullopt, which callers can tell from an empty
  // string.
  prompt->Stop();
  Ask();
  field->SetText("again");
  engine.input().SetKey(KeyCode::Escape, true);
  // Escape is noticed during a frame, so one has to run while the key is down.
  Frame();
  engine.input().SetKey(KeyCode::Escape, false);
  ASSERT_EQ(answers.size(), 4u);
  EXPECT_EQ(answers[0], std::optional<std::string>("boat"));
  EXPECT_EQ(answers[1], std::optional<std::string>(""));
  EXPECT_EQ(answers[2], std::nullopt);
  EXPECT_EQ(answers[3], std::nullopt);
  EXPECT_EQ(seenOpen, std::vector<bool>(4, true));  // the callback runs before the dialog hides
  EXPECT_FALSE(prompt->holder->activeSelf());
  EXPECT_FALSE(prompt->waiting);
  EXPECT_EQ(field->text(), "");
}

TEST_F(DialogTest, PromptReplacedQuestionIsNeverAnsweredAndClosedOneIgnoresButtons) {
  int first = 0;
  prompt->GetPromptResult("a", "", "", 10, [&](const std::optional<std::string>&) { ++first; });
  // Asking again replaces the first callback, which is not even told that it was dropped.
  Ask();
  prompt->Submit();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(answers.size(), 1u);
  prompt->Submit();
  prompt->Stop();
  EXPECT_EQ(answers.size(), 1u);
}

TEST_F(DialogTest, ConfirmationAnswersWhileStillShown) {
  std::vector<std::pair<bool, bool>> seen;  // answer, dialog shown at the time
  auto ask = [&] {
    confirm->Show("Warning!", "Sure?", [&](bool yes) {
      seen.push_back({yes, confirm->gameObject().activeSelf()});
    });
  };
  ask();
  EXPECT_TRUE(confirm->gameObject().activeSelf());
  EXPECT_EQ(confirm->title->text, "Warning!");
  EXPECT_EQ(confirm->message->text, "Sure?");
  confirm->Hide(false);
  ask();
  confirm->Hide(true);
  EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{false, true}, {true, true}}));
  EXPECT_FALSE(confirm->gameObject().activeSelf());
}

TEST_F(DialogTest, ConfirmationAskedAgainFromItsCallbackIsHiddenAtOnce) {
  int second = 0;
  confirm->Show("1", "", [&](bool) { confirm->Show("2", "", [&](bool) { ++second; }); });
  // Hide runs the first callback, which shows question 2, and then hides the dialog all the same.
  // The title and the new callback stay, so the next Hide still answers question 2.
  confirm->Hide(true);
  EXPECT_FALSE(confirm->gameObject().activeSelf());
  EXPECT_EQ(confirm->title->text, "2");
  confirm->Hide(true);
  EXPECT_EQ(second, 1);
}

TEST_F(DialogTest, ConfirmationWithoutCallbackJustHides) {
  // Shown without Show, so no callback was ever set and Hide has to manage without one.
  confirm->gameObject().SetActive(true);
  confirm->Hide(true);
  EXPECT_FALSE(confirm->gameObject().activeSelf());
}

}  // namespace
}  // namespace vw
