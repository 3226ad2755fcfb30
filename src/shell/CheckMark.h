// A check mark shown by the element's first child. SetOn shows it and SetOff hides it; at
// start an element that is off hides the mark, while one that is on keeps the mark as the
// scene left it.
#pragma once

#include "engine/Component.h"

namespace vw {

class CheckMark : public Component {
 public:
  bool isOn = false;

  void SetOn();
  void SetOff();

 protected:
  void Start() override;

 private:
  void ShowMark(bool shown);
};

}  // namespace vw
