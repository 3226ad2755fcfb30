// The unit editor's project file: one MS-NRBF stream rooted in "Data".
//
// Write emits the records in the reference serializer's order and ids for the graph: root
// Data 1, library 2, the unit array 3 (its elements references), the units 4 .. n + 3 (the
// first with its members and types, the others pointing back to it with ClassWithId), then
// each unit's position and colour arrays, n + 4 onwards in the order the units refer to
// them.
//
// Read accepts any well-formed stream of that graph and refuses anything else with a
// message: a root of another class (a voxel-editor project among them), foreign member
// types, arrays that are not three floats, and a file without units, which would leave the
// editor with an empty model. On failure `out` is left as it was.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "nrbf/ProjectKind.h"
#include "uniteditor/Data.h"

namespace vw {

class UnitProjectCodec {
 public:
  static constexpr std::string_view kRootClass = ProjectKind::kUnitRootClass;

  static std::vector<uint8_t> Write(const Data& data, std::string_view libraryName);
  static bool Read(std::span<const uint8_t> bytes, Data& out, std::string& error);
};

}  // namespace vw
