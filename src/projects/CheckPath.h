// Guards the settings window's folder field: text naming an existing folder is kept and
// remembered; any other text is put back to the last remembered folder, or to
// the settings' default folder while none was typed yet. Bound to the field's end-of-edit
// event.
#pragma once

#include <string>

#include "engine/Component.h"

namespace vw {

struct Settings;

class CheckPath : public Component {
 public:
  const Settings* settings = nullptr;  // set in the scene
  std::string prevLegitPath;

  void Check();
};

}  // namespace vw
