/*
 * Shows one recent entry in those text fields the scene has set, and keeps its path for Load to
 * hand to the scene's ProjectCommands. Set also makes the row visible again after Hide.
 */
#include "projects/RecentSlot.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "projects/ProjectCommands.h"

namespace vw {

void RecentSlot::Set(const std::string& name_, const std::string& date_, int voxels_,
                     const std::string& path_) {
  if (date) date->text = "Date: " + date_;
  if (voxels) voxels->text = "Voxels: " + std::to_string(voxels_);
  if (name) name->text = name_;
  path = path_;
  gameObject().SetActive(true);
}

void RecentSlot::Hide() { gameObject().SetActive(false); }

void RecentSlot::Load() {
  if (ProjectCommands* commands = scene().FindObjectOfType<ProjectCommands>(true))
    commands->LoadProject(path);
}

}  // namespace vw
