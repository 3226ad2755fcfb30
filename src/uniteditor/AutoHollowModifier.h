// The automatic-hollow panel: showing it switches automatic hollowing on in the toolkit's
// current mode, whose check mark it lights; its check marks pick the mode and Stop switches
// it off.
#pragma once

#include "engine/Component.h"
#include "uniteditor/HollowMode.h"

namespace vw {

class CheckMark;

class AutoHollowModifier : public Component {
 public:
  CheckMark* all = nullptr;
  CheckMark* steady = nullptr;
  HollowMode mode = HollowMode::All;

  void SetAll() { SetMode(HollowMode::All); }
  void SetSteady() { SetMode(HollowMode::Steady); }
  void Stop();

 protected:
  void OnEnable() override;

 private:
  void SetMode(HollowMode m);
  void ShowMode(HollowMode m);
};

}  // namespace vw
