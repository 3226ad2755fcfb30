// The mirror panel: switches mirroring on and off and picks its axis. An axis can be chosen
// only while mirroring is on; until then the toolkit keeps its last axis.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "uniteditor/MirrorMode.h"

namespace vw {

class CheckMark;
class Image;

class MirrorModifier : public Component {
 public:
  CheckMark* x = nullptr;
  CheckMark* y = nullptr;
  CheckMark* z = nullptr;
  Color defColor = Color::White();
  Color actColor{0.55f, 0.85f, 1, 1};
  Image* top = nullptr;
  MirrorMode mode = MirrorMode::X;
  bool state = false;

  void Toggle();
  void Begin();
  void Stop();
  void SetX() { SetAxis(MirrorMode::X); }
  void SetY() { SetAxis(MirrorMode::Y); }
  void SetZ() { SetAxis(MirrorMode::Z); }

 protected:
  void Start() override;

 private:
  void SetAxis(MirrorMode axis);
};

}  // namespace vw
