// The shade grid: the container's children are shade buttons in reading order, seven to a
// row; row r, unit u shows the row's base colour moved u sevenths of the way to white, then
// darkened or lightened by the darkness slider. Children past the last full row keep the
// colours the scene gave them.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace vw {

class Slider;

class ChildColorer : public Component {
 public:
  static constexpr int kRowLength = 7;

  Slider* slider = nullptr;  // the darkness factor: negative darkens, positive lightens

  // The shade of a grid cell at the slider's current value (0 without a slider).
  Color GetColor(int row, int unit) const;
  // f < 0 scales r, g, b by 1 + f; f >= 0 moves them f of the way to 1. Alpha becomes 1.
  static Color setDarkness(Color c, float correctionFactor);
  // Bound to the slider's change: recolours the whole grid.
  void OnDarknessChange();

  // Row base colours on the 0..255 scale; rows from 19 on are red.
  static Color BaseColor(int row);

 protected:
  void Start() override { OnDarknessChange(); }
};

}  // namespace vw
