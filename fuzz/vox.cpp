// Reads arbitrary bytes as a .vox file; whatever reads must write and read back to the same voxels,
// and its counts must agree with its voxels. Reads stop at a million voxels, so that a few nodes of
// instances cannot make one input take seconds.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <tuple>
#include <vector>

#include "engine/Log.h"
#include "projects/VoxFile.h"

namespace {

void SortVoxels(std::vector<vw::VoxVoxel>& v) {
  std::sort(v.begin(), v.end(), [](const vw::VoxVoxel& a, const vw::VoxVoxel& b) {
    return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int sink = vw::Log::PushSink([](const vw::LogEntry&) {});
  (void)sink;
  vw::VoxLimits limits;
  limits.maxVoxels = int64_t{1} << 20;
  vw::VoxScene scene;
  std::string error;
  if (!vw::VoxFile::Read({data, size}, scene, &error, limits)) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (scene.palette.size() != vw::VoxFile::kPaletteSize || scene.frames < 1) std::abort();
  int64_t used = 0;
  for (int64_t n : scene.colourUse) used += n;
  if (used != int64_t(scene.voxels.size())) std::abort();
  std::vector<uint8_t> written;
  if (!vw::VoxFile::Write(scene.voxels, scene.palette, written, &error)) std::abort();
  vw::VoxScene again;
  if (!vw::VoxFile::Read(written, again, &error)) std::abort();
  SortVoxels(scene.voxels);
  SortVoxels(again.voxels);
  if (scene.voxels != again.voxels) std::abort();
  return 0;
}
