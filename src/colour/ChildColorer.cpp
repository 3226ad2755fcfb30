/*
 * Computes each shade from its row and unit, then applies the slider's darkness and writes the
 * result into the child's image. Nothing is cached: each slider change runs the whole grid through
 * GetColor again, always starting from the base table, so repeated changes do not add up.
 */
#include "colour/ChildColorer.h"

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Slider.h"

namespace vw {

namespace {

constexpr unsigned char kBases[19][3] = {
    {255, 0, 0},   {255, 85, 0},  {255, 170, 0}, {255, 255, 0}, {170, 255, 0}, {85, 255, 0}, {0, 255, 0},
    {0, 255, 85},  {0, 255, 170}, {0, 255, 255}, {0, 170, 255}, {0, 85, 255},  {0, 0, 255},  {85, 0, 255},
    {170, 0, 255}, {255, 0, 255}, {255, 0, 255}, {255, 0, 170}, {255, 0, 85},
};

float Channel(int base, int unit) {
  // Base 85 gives a step of about 24.29; unit 3 adds 72.86, cut to 72, so the channel is 157 /
  // 255. A full channel stays full. Units run 0 to 6, so a row stops one step short of white.
  float step = base == 255 ? 0.0f : static_cast<float>(255 - base) / 7.0f;
  return static_cast<float>(base + static_cast<int>(step * static_cast<float>(unit))) / 255.0f;
}

}  // namespace

Color ChildColorer::BaseColor(int row) {
  const unsigned char* b = row >= 0 && row < 19 ? kBases[row] : kBases[0];
  return {b[0] / 255.0f, b[1] / 255.0f, b[2] / 255.0f, 1};
}

Color ChildColorer::GetColor(int row, int unit) const {
  const unsigned char* b = row >= 0 && row < 19 ? kBases[row] : kBases[0];
  Color c(Channel(b[0], unit), Channel(b[1], unit), Channel(b[2], unit), 1);
  return setDarkness(c, slider ? slider->value() : 0.0f);
}

Color ChildColorer::setDarkness(Color c, float f) {
  // A channel of 0.8 becomes 0.4 at f = -0.5 and 0.9 at f = 0.5.
  if (f < 0) return {c.r * (1 + f), c.g * (1 + f), c.b * (1 + f), 1};
  return {c.r + (1 - c.r) * f, c.g + (1 - c.g) * f, c.b + (1 - c.b) * f, 1};
}

void ChildColorer::OnDarknessChange() {
  const auto& children = transform().children();
  // Whole division drops an incomplete row: 17 children give 2 rows, and the last 3 are left
  // alone.
  int rows = static_cast<int>(children.size()) / kRowLength;
  for (int r = 0; r < rows; ++r)
    for (int u = 0; u < kRowLength; ++u)
      if (auto* image = children[kRowLength * r + u]->gameObject().GetComponent<Image>())
        image->color = GetColor(r, u);
}

}  // namespace vw
