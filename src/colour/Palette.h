// The row of palette slots beside the colour picker. Exactly one slot is selected, and it
// always shows the current drawing colour: the picker writes every new colour into it, and
// selecting a slot makes its colour current through the picker, shown or folded away.
//
// Each slot is a frame image, tinted `active` when selected and `passive` otherwise; the
// frame's first child carries the swatch image whose colour is the slot's colour. The
// colours live in the swatches only. Callers find the palette by searching the scene, hidden
// panels included.
#pragma once

#include <vector>

#include "colour/PaletteData.h"
#include "engine/Component.h"
#include "engine/Math.h"

namespace vw {

class Image;

class Palette : public Component {
 public:
  std::vector<Image*> slots;   // frames, in slot order
  Color active;                // frame tint of the selected slot
  Color passive;               // frame tint of the others; a reset gives it to every slot but the first
  Color defColor;              // what a reset gives the first slot
  int index = 0;               // the selected slot
  bool resetOnEnable = false;  // a reset waits for the panel to be shown

  // Selects slot i and makes its colour current through the scene's picker (hidden ones
  // included). Numbers outside the slots are ignored.
  void SelectSlot(int i);
  // The selected slot takes `c` (the picker's new colour).
  void UpdateSelected(Color c);
  PaletteData GetData() const;
  // Slot j takes (r[j], g[j], b[j], 1). Slots beyond the record keep their colours; entries
  // beyond the slots are ignored. Selection, tints and the current colour stay.
  void SetData(const PaletteData& data);
  // Slot 0 to defColor, the others to passive; waits until the panel is shown if it is not.
  void ResetData();

  // The swatch of slot j, or null for a slot without one.
  Image* Swatch(int j) const;

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  // Selects slot i and tints the frames; the colours stay.
  void Tint(int i);
};

}  // namespace vw
