// Starts the tutorial on the first start of the editor only: when it starts, and the marker
// file kFileName is not yet in the persistent data folder, it calls `tutorial`'s Force and
// writes the marker, so later starts leave the tutorial alone. A marker that cannot be
// written is logged as an error; the tutorial then shows again at the next start.
#pragma once

#include <string>

#include "engine/Component.h"

namespace vw {

class Tutorial;

class TutorialOnce : public Component {
 public:
  static constexpr const char* kFileName = ".tutorial-seen";

  Tutorial* tutorial = nullptr;
  bool shown = false;  // this start showed it

  // The marker's path in the engine's persistent data folder.
  std::string MarkerPath() const;

 protected:
  void Start() override;
};

}  // namespace vw
