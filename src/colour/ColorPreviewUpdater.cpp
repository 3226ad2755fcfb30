/*
 * Converts between colours and hexadecimal text. Force carries a colour chosen elsewhere into the
 * swatch and the field, while UpdatePreview carries typed text to the swatch and to the FinalColor
 * on this object or an ancestor.
 */
#include "colour/ColorPreviewUpdater.h"

#include <cstdio>

#include "colour/FinalColor.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/InputField.h"

namespace vw {

namespace {

int Byte(float channel) {
  // A channel of 0.5 gives 127.5, which rounds to the even 128 and prints as 80.
  float v = RoundHalfEven(channel * 255.0f);
  return static_cast<int>(mathf::Clamp(v, 0, 255));
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string ColorPreviewUpdater::ToHex(Color c) {
  // Six digits and the terminator fit because Byte keeps each channel to two digits.
  char text[8];
  std::snprintf(text, sizeof text, "%02X%02X%02X", Byte(c.r), Byte(c.g), Byte(c.b));
  return text;
}

std::optional<Color> ColorPreviewUpdater::ParseHtmlColor(const std::string& text) {
  if (text.empty() || text[0] != '#') return std::nullopt;
  std::string digits = text.substr(1);
  size_t n = digits.size();
  // Also bounds the loop below, as `v` holds eight digits at most.
  if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
  int v[8];
  for (size_t i = 0; i < n; ++i)
    if ((v[i] = HexDigit(digits[i])) < 0) return std::nullopt;
  // Alpha starts at 255, so forms without it are opaque.
  int ch[4] = {0, 0, 0, 255};
  bool shortForm = n <= 4;
  size_t channels = shortForm ? n : n / 2;
  // Times 17 doubles a short digit: 8 becomes 136, the same as 88. In the long form, 80 is 8 * 16
  // + 0 = 128.
  for (size_t i = 0; i < channels; ++i) ch[i] = shortForm ? v[i] * 17 : v[2 * i] * 16 + v[2 * i + 1];
  return Color(ch[0] / 255.0f, ch[1] / 255.0f, ch[2] / 255.0f, ch[3] / 255.0f);
}

void ColorPreviewUpdater::Force(Color c) {
  if (colorPreview) colorPreview->color = c;
  if (auto* field = gameObject().GetComponent<InputField>()) field->SetTextWithoutNotify(ToHex(c));
}

void ColorPreviewUpdater::UpdatePreview() {
  auto* field = gameObject().GetComponent<InputField>();
  if (!field) return;
  std::optional<Color> c = ParseHtmlColor("#" + field->text());
  // While six digits are being typed, three or four already count as a colour, but five change
  // nothing.
  if (!c) return;
  if (colorPreview) colorPreview->color = *c;
  if (FinalColor* f = FinalColor::FindFrom(gameObject())) f->color = *c;
}

}  // namespace vw
