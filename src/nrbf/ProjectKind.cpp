/*
 * Classifies a stream by the class name of its root record and words the refusal for a project of
 * the wrong kind. The overload for bytes parses them and defers to the one for a reader, so both
 * apply the same exact, case-sensitive comparison.
 */
#include "nrbf/ProjectKind.h"

#include "nrbf/NrbfReader.h"

namespace vw {

namespace {

const char* EditorOf(ProjectKind::Kind kind) {
  return kind == ProjectKind::Voxel ? "voxel editor" : "unit editor";
}

}  // namespace

ProjectKind::Kind ProjectKind::Of(const NrbfReader& reader) {
  // Checked first, since without objects there is no root to look up.
  if (reader.ObjectCount() == 0) return Other;
  const NrbfReader::Object& root = reader.At(reader.Root());
  if (root.kind != NrbfReader::Kind::Class) return Other;
  const std::string_view name = reader.ClassOf(root).name;
  if (name == kVoxelRootClass) return Voxel;
  if (name == kUnitRootClass) return Unit;
  return Other;
}

ProjectKind::Kind ProjectKind::Of(std::span<const uint8_t> bytes) {
  NrbfReader reader;
  std::string error;
  return reader.Parse(bytes, error) ? Of(reader) : Other;
}

std::string ProjectKind::Mismatch(Kind found, Kind wanted) {
  const std::string root(found == Voxel ? kVoxelRootClass : kUnitRootClass);
  return std::string("the file is a ") + EditorOf(found) + " project (root class " + root + "), not a " +
         EditorOf(wanted) + " project; open it in the " + EditorOf(found);
}

}  // namespace vw
