/*
 * Cuts a chosen path by text alone, without looking at the disk; Of joins the folder part to what
 * FileName makes of the rest.
 */
#include "projects/ProjectPath.h"

namespace vw {

std::string_view ProjectPath::LastPart(std::string_view path) {
  size_t cut = path.find_last_of("/\\");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

std::string ProjectPath::FileName(std::string_view chosen) {
  std::string_view name = LastPart(chosen);
  // Only the last extension goes: a.b.stl gives a.b.project.
  size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  return std::string(name) + ".project";
}

std::string ProjectPath::Of(std::string_view chosen) {
  std::string folder(chosen.substr(0, chosen.size() - LastPart(chosen).size()));
  for (char& c : folder) {
    if (c == '\\') c = '/';
  }
  return folder + FileName(chosen);
}

}  // namespace vw
