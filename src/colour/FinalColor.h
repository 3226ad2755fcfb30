// The unit editor's painting colour, kept on the shade grid panel.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace vw {

class GameObject;

class FinalColor : public Component {
 public:
  Color color = Color::White();

  // The FinalColor on `object` or, failing that, on its nearest ancestor that has one.
  static FinalColor* FindFrom(GameObject& object);
};

}  // namespace vw
