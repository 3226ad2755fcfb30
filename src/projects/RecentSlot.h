// One row of the recent-projects list: file name, "Date: ...", "Voxels: ..."; its button
// opens the entry's project (with the usual confirmation).
#pragma once

#include <string>

#include "engine/Component.h"

namespace vw {

class Text;

class RecentSlot : public Component {
 public:
  // Set in the scene.
  Text* name = nullptr;
  Text* date = nullptr;
  Text* voxels = nullptr;
  std::string path;

  void Set(const std::string& name_, const std::string& date_, int voxels_, const std::string& path_);
  void Hide();
  // Bound to the slot's button.
  void Load();
};

}  // namespace vw
