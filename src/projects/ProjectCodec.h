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
//
// ReadStreamed reads front to back through a small window, for a reader that takes the
// voxels once, in order (the command line): neither the stream's bytes nor its records are
// ever held whole. It takes only streams laid out as Write lays them out (the reference
// serializer's too); for any other layout or a damaged stream it returns false, possibly
// after handing on some of the voxels, which the caller then drops before reading the
// stream with Read, which takes it or says why not. What it hands on is what Read gives: the
// palette (set before the first voxels come), then the voxels of chunk after chunk in their
// order, in batches, until the sink returns false.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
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

  using VoxelSink = std::function<bool(std::span<const ProjectFile::Voxel>)>;
  static bool ReadStreamed(std::istream& in, ProjectFile::Palette& palette, const VoxelSink& voxels);
  // The same from a file: false as well for what is no regular file or is larger than
  // `maxBytes` (the limit of opening).
  static bool ReadFileStreamed(const std::string& file, uint64_t maxBytes, ProjectFile::Palette& palette,
                               const VoxelSink& voxels);
  // True when the regular file `file` begins as Write begins a stream, with the voxel
  // editor's root record: a voxel project, or a damaged one. A look at its first records.
  static bool LeadsAsVoxelProject(const std::string& file);
};

}  // namespace vw
