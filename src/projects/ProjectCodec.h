// The project file: one MS-NRBF stream rooted in "MeshBuilder+ProjectData".
//
// Write emits the records, their order and their object ids exactly as the reference
// serializer does for the same graph: root 1, library 2, chunk array 3, the palette inline
// as −4 with its arrays 5, 6, 7, chunk k inline as −(8 + 2k) with its voxel array 9 + 2k,
// and the voxels inline from −(8 + 2N) downwards; the first record of each class carries its
// members and types, later ones point back to it with ClassWithId.
//
// Read accepts any well-formed stream of that graph (other ids, record order, full class
// records instead of ClassWithId, members in another order, shared arrays) and refuses
// anything else with a message: a root of another class, foreign classes or member types,
// truncated or oversized streams. Memory stays proportional to the input size.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "nrbf/ProjectKind.h"
#include "projects/ProjectFile.h"

namespace vw {

class ProjectCodec {
 public:
  static constexpr std::string_view kRootClass = ProjectKind::kVoxelRootClass;

  static std::vector<uint8_t> Write(const ProjectFile& project, std::string_view libraryName);
  // On failure `out` is left as it was.
  static bool Read(std::span<const uint8_t> bytes, ProjectFile& out, std::string& error);
};

}  // namespace vw
