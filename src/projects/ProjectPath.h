// The project path rule: a chosen path P becomes D + F + ".project", where D is P up to and
// including its last separator (slash or backslash; backslashes become slashes) and F the
// file name after it without its last extension. models/car.stl gives models/car.project,
// a bare car gives car.project.
#pragma once

#include <string>
#include <string_view>

namespace vw {

struct ProjectPath {
  static std::string Of(std::string_view chosen);
  // F + ".project": the file-name part of Of(chosen).
  static std::string FileName(std::string_view chosen);
  // The text after the last slash or backslash (all of it when there is none).
  static std::string_view LastPart(std::string_view path);
};

}  // namespace vw
