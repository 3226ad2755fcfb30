// Guards the settings window's folder field: text naming an existing folder is kept and
// remembered; any other text is put back to the last remembered folder, or to
// Settings.filepath while none was typed yet. Bound to the field's end-of-edit event.
#pragma once

#include <string>

#include "engine/Component.h"

namespace vw {

class CheckPath : public Component {
 public:
  std::string prevLegitPath;

  void Check();
};

}  // namespace vw
