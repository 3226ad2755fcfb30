// Both editors save ".project" files; the class of the stream's root record tells them apart:
// "MeshBuilder+ProjectData" for the voxel editor, "Data" for the unit editor. Each editor's
// reader refuses the other's files with a message that names the right editor.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vw {

class NrbfReader;

class ProjectKind {
 public:
  enum Kind { Voxel, Unit, Other };

  // The root classes as stored; each editor's codec writes its own.
  static constexpr std::string_view kVoxelRootClass = "MeshBuilder+ProjectData";
  static constexpr std::string_view kUnitRootClass = "Data";

  // Of a parsed stream; Other when its root is no object of either root class.
  static Kind Of(const NrbfReader& reader);
  // Other as well for bytes that are no well-formed stream.
  static Kind Of(std::span<const uint8_t> bytes);
  // Why a reader of `wanted` projects refuses a stream of `found`, another known kind.
  static std::string Mismatch(Kind found, Kind wanted);
};

}  // namespace vw
