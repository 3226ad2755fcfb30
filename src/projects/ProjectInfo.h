// One entry of the recent-projects list. An empty `path` marks a free entry, whose strings
// are all empty and whose voxel count is 0.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace vw {

struct ProjectInfo {
  std::string name;  // the file name, e.g. "box.project"
  std::string path;  // the full path of the project file: the entry's identity
  std::string date;  // the save date, "MM-dd-yyyy"
  int32_t voxels = 0;

  ProjectInfo() = default;
  ProjectInfo(std::string name_, std::string path_, std::string date_, int32_t voxels_)
      : name(std::move(name_)), path(std::move(path_)), date(std::move(date_)), voxels(voxels_) {}

  bool IsFree() const { return path.empty(); }

  bool operator==(const ProjectInfo&) const = default;
};

}  // namespace vw
