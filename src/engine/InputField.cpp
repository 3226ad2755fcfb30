/*
 * Applies typed text, filters it and tells listeners about the result. Update builds a new string
 * from the frame's input, and SetText filters, stores and shows it before onValueChanged hears it.
 * Focus goes together with ownership of the engine's keyboard; ending an edit gives up both before
 * onEndEdit or onSubmit is called.
 */
#include "engine/InputField.h"

#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/Text.h"

namespace vw {

namespace {
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Drops continuation bytes from the end, then the lead byte: "é" (C3 A9) loses A9, then C3.
void PopCodePoint(std::string& s) {
  while (!s.empty() && IsContinuation(static_cast<unsigned char>(s.back()))) s.pop_back();
  if (!s.empty()) s.pop_back();
}
}  // namespace

std::string InputField::Filter(const std::string& in) const {
  std::string out;
  int count = 0;
  for (size_t i = 0; i < in.size();) {
    size_t len = 1;
    while (i + len < in.size() && IsContinuation(static_cast<unsigned char>(in[i + len]))) ++len;
    char c = in[i];
    bool ok = true;
    if (contentType == ContentType::IntegerNumber) {
      // A minus counts only as the first accepted character: "1-2" becomes "12".
      ok = len == 1 && ((c >= '0' && c <= '9') || (c == '-' && out.empty()));
    } else if (contentType == ContentType::DecimalNumber) {
      // Point or comma, whichever comes first, is the only one kept: "1.2,5" becomes "1.25".
      bool hasPoint = out.find_first_of(".,") != std::string::npos;
      ok = len == 1 &&
           ((c >= '0' && c <= '9') || (c == '-' && out.empty()) || ((c == '.' || c == ',') && !hasPoint));
    } else {
      ok = static_cast<unsigned char>(c) >= 0x20 && c != 0x7f;
    }
    // Rejected characters use up none of the limit: with a limit of 2, "a", tab, "b", "c" gives
    // "ab".
    if (ok && characterLimit > 0 && count >= characterLimit) break;
    if (ok) {
      out.append(in, i, len);
      ++count;
    }
    i += len;
  }
  return out;
}

void InputField::Show() {
  if (textComponent) textComponent->text = text_;
  if (placeholder) placeholder->SetEnabled(text_.empty());
}

void InputField::SetTextWithoutNotify(std::string text) {
  text_ = Filter(text);
  Show();
}

void InputField::SetText(std::string text) {
  std::string next = Filter(text);
  bool changed = next != text_;
  text_ = std::move(next);
  Show();
  if (changed) onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() {
  if (focused_ || !IsInteractable()) return;
  // Ending the other edits first lets their onEndEdit run before this field takes the keyboard.
  for (InputField* other : scene().FindObjectsOfType<InputField>())
    if (other != this) other->DeactivateInputField();
  focused_ = true;
  engine().input().TakeKeyboard(this);
}

void InputField::Unfocus() {
  focused_ = false;
  engine().input().ReleaseKeyboard(this);
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  Unfocus();
  onEndEdit.Invoke(text_);
}

void InputField::SubmitInputField() {
  if (!focused_) return;
  Unfocus();
  // A copy: an onEndEdit listener may clear the field before onSubmit hears it.
  const std::string text = text_;
  onEndEdit.Invoke(text);
  onSubmit.Invoke(text);
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::OnDisable() {
  Selectable::OnDisable();
  Unfocus();
}

void InputField::Update() {
  if (!focused_) return;
  const Input& input = engine().input();
  std::string next = text_;
  bool submit = false;
  for (char c : input.inputString()) {
    if (c == '\b') {
      PopCodePoint(next);
    } else if (c == '\n' || c == '\r') {
      submit = true;
      break;
    } else {
      next.push_back(c);
    }
  }
  // A listener may end the edit here; the calls below then do nothing, as focused_ is false.
  if (next != text_) SetText(next);
  if (submit)
    SubmitInputField();
  else if (input.GetKeyDown(KeyCode::Escape))
    DeactivateInputField();
}

}  // namespace vw
