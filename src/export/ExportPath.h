// The output path rule of the exports: the chosen path's folder, its file name without the
// last extension, and the export's own extension in place of whatever the user typed.
//
//   "/storage/models/boat.obj" -> "/storage/models/" + "boat"  -> "/storage/models/boat.stl"
//   "C:\\models\\boat.old.x"   -> "C:/models/" + "boat.old"
//   "boat"                     -> "" + "boat"                -> "boat.stl"
#pragma once

#include <string>
#include <string_view>

namespace vw {

class ExportPath {
 public:
  // Everything up to and including the last slash, backslashes turned into slashes; empty
  // without a slash. Empty pieces and a leading slash are kept ("a//b" -> "a//").
  static std::string DirectoryPart(std::string_view chosen);
  // The last component (after the last slash or backslash) without its last dot and what
  // follows it.
  static std::string NamePart(std::string_view chosen);
  // DirectoryPart + NamePart + extension, the extension given with its dot (".stl").
  static std::string WithExtension(std::string_view chosen, std::string_view extension);
};

}  // namespace vw
