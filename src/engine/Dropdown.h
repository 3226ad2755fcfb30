// A choice among `options`. A click opens the list of options below the element (above it
// when the screen has no room below); while it is open the event system hands every press to
// the dropdown: a click on an option selects it and closes the list, a press anywhere else
// closes the list and goes no further. `value` is the index of the chosen option, kept in
// range of the options (0 while there are none).
#pragma once

#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Rect.h"
#include "engine/Selectable.h"

namespace vw {

class Text;

class Dropdown : public Selectable, public IPointerClickHandler {
 public:
  std::vector<std::string> options;
  // Shows the chosen option's text when set; otherwise the front-end draws the caption.
  Text* captionText = nullptr;
  float itemHeight = 0;  // pixels per option in the open list; 0 for the element's height
  Event<int> onValueChanged;

  int value() const { return value_; }
  // Notifies onValueChanged when the index changes.
  void SetValue(int index);
  void SetValueWithoutNotify(int index);
  // Writes the chosen option into captionText (after options changed).
  void RefreshShownValue();

  bool expanded() const { return expanded_; }
  void Show();
  void Hide();

  // The open list, and the rectangle of option i in it.
  Rect ListRect() const;
  Rect OptionRect(int index) const;
  // Index of the option under a screen point, or -1.
  int OptionAt(Vector2 position) const;

  void OnPointerClick(PointerEventData& data) override;

 protected:
  void Awake() override { RefreshShownValue(); }
  void OnDisable() override;

 private:
  int Clamp(int index) const;
  int value_ = 0;
  bool expanded_ = false;
};

}  // namespace vw
