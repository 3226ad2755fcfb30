// The preview swatch and the hexadecimal field (on this component's own object) of the
// shade grid panel. The field shows RRGGBB without "#"; typing into it sets the painting
// colour. A text that is no hexadecimal colour changes nothing.
#pragma once

#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace vw {

class Image;

class ColorPreviewUpdater : public Component {
 public:
  Image* colorPreview = nullptr;

  // Shows `c` in the preview and as six upper-case hex digits (each channel c * 255 rounded
  // halves to even, clamped to 0..255). Setting the text does not feed back into the colour.
  void Force(Color c);
  // Bound to the field's change: reads "#" + the typed text as #RGB, #RGBA, #RRGGBB or
  // #RRGGBBAA and makes it the preview and the painting colour.
  void UpdatePreview();

  static std::string ToHex(Color c);
  static std::optional<Color> ParseHtmlColor(const std::string& text);
};

}  // namespace vw
