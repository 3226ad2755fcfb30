/*
 * Works on the path's text alone. Both parts split at the same last slash or backslash, so putting
 * them together again loses only the extension.
 */
#include "export/ExportPath.h"

namespace vw {

std::string ExportPath::DirectoryPart(std::string_view chosen) {
  size_t slash = chosen.find_last_of("/\\");
  if (slash == std::string_view::npos) return {};
  std::string directory(chosen.substr(0, slash + 1));
  for (char& c : directory)
    if (c == '\\') c = '/';
  return directory;
}

std::string ExportPath::NamePart(std::string_view chosen) {
  size_t slash = chosen.find_last_of("/\\");
  std::string_view name = slash == std::string_view::npos ? chosen : chosen.substr(slash + 1);
  // Searched in the name only, so a folder's dot does not count: "a.b/boat" gives "boat".
  size_t dot = name.rfind('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string ExportPath::WithExtension(std::string_view chosen, std::string_view extension) {
  std::string path = DirectoryPart(chosen);
  path += NamePart(chosen);
  path += extension;
  return path;
}

}  // namespace vw
