#include "projects/VoxExchange.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "world/Chunk.h"
#include "world/MeshBuilder.h"

namespace vw {

namespace {

// A .vox file past this is not one the reader could take in anyway (it stops at
// VoxFile::kMaxVoxels voxels); refusing it up front spares reading it into memory.
constexpr uint64_t kMaxFileBytes = uint64_t{1} << 30;

std::string PositionText(Vector3 p) {
  char text[96];
  std::snprintf(text, sizeof text, "(%.9g, %.9g, %.9g)", double(p.x), double(p.y), double(p.z));
  return text;
}

}  // namespace

bool VoxImport(MeshBuilder& builder, std::span<const uint8_t> bytes, size_t paletteSlots,
               std::vector<Color>& palette, std::string* error) {
  VoxScene scene;
  if (!VoxFile::Read(bytes, scene, error)) return false;

  {
    MeshBuilder::Batch batch(builder);
    for (Chunk& chunk : builder.chunks) chunk.Delete();
    builder.chunks = ChunkSet();
    for (const VoxVoxel& v : scene.voxels) {
      Color c = v.color;
      c.a = 1.0f;
      builder.AddVoxel(Vector3(float(v.x), float(v.y), float(v.z)), c, false);
    }
  }

  size_t n = std::min(paletteSlots, scene.palette.size());
  palette.assign(scene.palette.begin(), scene.palette.begin() + ptrdiff_t(n));
  Log::Info(".vox: imported " + std::to_string(scene.voxels.size()) + " voxels from " +
            std::to_string(scene.placedModels) + " models");
  return true;
}

bool VoxExport(const MeshBuilder& builder, std::span<const Color> paletteSlots, std::vector<uint8_t>& out,
               std::string* error, VoxWriteStats* stats) {
  std::vector<VoxVoxel> voxels;
  voxels.reserve(size_t(builder.VoxelCount()));
  for (const Chunk& chunk : builder.chunks) {
    for (const Voxel& v : chunk.voxels) {
      const Vector3 p = v.position;
      // Grid positions are whole numbers; one that is not cannot be placed in a file without
      // moving it, and moving it could land it on a neighbour.
      bool onGrid = true;
      for (float c : {p.x, p.y, p.z})
        onGrid = onGrid && std::isfinite(c) && std::nearbyint(c) == c &&
                 std::fabs(c) <= float(VoxFile::kMaxCoordinate);
      if (!onGrid) {
        if (error)
          *error = "the voxel at " + PositionText(p) + " is off the grid or more than " +
                   std::to_string(VoxFile::kMaxCoordinate) + " voxels from the origin";
        return false;
      }
      voxels.push_back({int32_t(p.x), int32_t(p.y), int32_t(p.z), v.color});
    }
  }
  return VoxFile::Write(voxels, paletteSlots, out, error, stats);
}

bool VoxImportFile(MeshBuilder& builder, const std::string& path, size_t paletteSlots,
                   std::vector<Color>& palette) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!FileSystem::ReadFile(path, bytes, &error, kMaxFileBytes)) {
    Log::Error("Import .vox: " + error);  // names the file already
    return false;
  }
  if (!VoxImport(builder, bytes, paletteSlots, palette, &error)) {
    Log::Error("Import .vox: " + path + ": " + error);
    return false;
  }
  return true;
}

bool VoxExportFile(const MeshBuilder& builder, std::span<const Color> paletteSlots, const std::string& path) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!VoxExport(builder, paletteSlots, bytes, &error)) {
    Log::Error("Export .vox: " + path + ": " + error);
    return false;
  }
  if (!FileSystem::WriteFileAtomic(path, bytes, &error)) {
    Log::Error("Export .vox: " + error);  // names the file already
    return false;
  }
  return true;
}

}  // namespace vw
