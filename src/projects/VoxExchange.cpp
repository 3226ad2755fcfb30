#include "projects/VoxExchange.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "engine/Messages.h"
#include "world/Chunk.h"
#include "world/MeshBuilder.h"

namespace vw {

namespace {

// A .vox file past this is not one the reader could take in anyway (it stops at
// VoxFile::kMaxVoxels voxels); refusing it up front spares reading it into memory.
constexpr uint64_t kMaxFileBytes = uint64_t{1} << 30;

// The world's heap for a voxel and for each open face (mesh, collider and bookkeeping), as
// bench/vox.cpp measures them (BM_VoxImportMemory: 60 and 427 bytes), rounded up.
constexpr int64_t kWorldBytesPerVoxel = 64;
constexpr int64_t kWorldBytesPerFace = 448;
constexpr int64_t kImportBytes = 1000000000;

std::string PositionText(Vector3 p) {
  char text[96];
  std::snprintf(text, sizeof text, "(%.9g, %.9g, %.9g)", double(p.x), double(p.y), double(p.z));
  return text;
}

std::string CountOf(int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The voxels' colours by use, then the rest of the file's palette; a colour under several
// indices counts once, with the uses of all of them.
std::vector<Color> SlotColours(const VoxScene& scene, size_t slots) {
  struct Use {
    Color colour;
    int64_t voxels;
  };
  std::vector<Use> uses;  // distinct colours in palette order
  for (size_t i = 0; i < scene.palette.size(); ++i) {
    const int64_t n = i < scene.colourUse.size() ? scene.colourUse[i] : 0;
    auto it =
        std::find_if(uses.begin(), uses.end(), [&](const Use& u) { return u.colour == scene.palette[i]; });
    if (it == uses.end()) {
      uses.push_back({scene.palette[i], n});
    } else {
      it->voxels += n;
    }
  }
  std::stable_sort(uses.begin(), uses.end(), [](const Use& a, const Use& b) { return a.voxels > b.voxels; });
  std::vector<Color> out;
  for (size_t i = 0; i < uses.size() && i < slots; ++i) out.push_back(uses[i].colour);
  return out;
}

std::vector<std::string> Losses(const VoxScene& scene) {
  std::vector<std::string> out;
  if (scene.frames > 1)
    out.push_back("the file is an animation of " + std::to_string(scene.frames) +
                  " frames; only the first was imported");
  if (scene.voxelsOutside > 0)
    out.push_back("left out " + CountOf(scene.voxelsOutside, "voxel", "voxels") +
                  " outside their model's size");
  if (scene.voxelsWithoutColour > 0)
    out.push_back("left out " + CountOf(scene.voxelsWithoutColour, "voxel", "voxels") +
                  " of colour index 0, which the format keeps for empty cells");
  if (scene.overlappingVoxels > 0)
    out.push_back("left out " + CountOf(scene.overlappingVoxels, "voxel", "voxels") +
                  " where an earlier voxel of the file lay");
  return out;
}

}  // namespace

VoxLimits VoxImportLimits() {
  VoxLimits limits;
  limits.bytesPerVoxel = kWorldBytesPerVoxel;
  limits.bytesPerFace = kWorldBytesPerFace;
  limits.maxBytes = kImportBytes;
  return limits;
}

bool VoxImport(MeshBuilder& builder, std::span<const uint8_t> bytes, size_t paletteSlots,
               std::vector<Color>& palette, std::string* error, std::vector<std::string>* warnings) {
  VoxScene scene;
  if (!VoxFile::Read(bytes, scene, error, VoxImportLimits())) return false;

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

  palette = SlotColours(scene, paletteSlots);
  if (warnings) *warnings = Losses(scene);
  // Hidden in the file by its author, so not a loss to warn of.
  if (scene.hiddenModels > 0)
    Log::Info(".vox: left out " + CountOf(scene.hiddenModels, "hidden model", "hidden models"));
  return true;
}

bool VoxExport(const MeshBuilder& builder, std::span<const Color> paletteSlots, std::vector<uint8_t>& out,
               std::string* error, VoxWriteStats* stats, std::vector<std::string>* warnings) {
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
  VoxWriteStats written;
  if (!VoxFile::Write(voxels, paletteSlots, out, error, &written)) return false;
  if (stats) *stats = written;
  if (warnings) {
    warnings->clear();
    if (written.mergedColours > 0)
      warnings->push_back("the model has " + std::to_string(VoxFile::kPaletteSize + written.mergedColours) +
                          " colours and a .vox palette holds " + std::to_string(VoxFile::kPaletteSize) +
                          "; " + CountOf(written.mergedColours, "colour", "colours") +
                          " became the nearest of the most used");
  }
  return true;
}

bool VoxImportFile(MeshBuilder& builder, const std::string& path, size_t paletteSlots,
                   std::vector<Color>& palette, Messages& messages) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!FileSystem::ReadFile(path, bytes, &error, kMaxFileBytes)) {
    messages.Failure("Import .vox: " + error);  // names the file already
    return false;
  }
  std::vector<std::string> warnings;
  if (!VoxImport(builder, bytes, paletteSlots, palette, &error, &warnings)) {
    messages.Failure("Import .vox: " + path + ": " + error);
    return false;
  }
  for (const std::string& w : warnings) messages.Warning("Import .vox: " + path + ": " + w);
  messages.Success("Imported " + path + ": " + CountOf(builder.VoxelCount(), "voxel", "voxels"));
  return true;
}

bool VoxExportFile(const MeshBuilder& builder, std::span<const Color> paletteSlots, const std::string& path,
                   Messages& messages) {
  std::vector<uint8_t> bytes;
  std::string error;
  std::vector<std::string> warnings;
  if (!VoxExport(builder, paletteSlots, bytes, &error, nullptr, &warnings)) {
    messages.Failure("Export .vox: " + path + ": " + error);
    return false;
  }
  if (!FileSystem::WriteFileAtomic(path, bytes, &error)) {
    messages.Failure("Export .vox: " + error);  // names the file already
    return false;
  }
  for (const std::string& w : warnings) messages.Warning("Export .vox: " + path + ": " + w);
  messages.Success("Exported " + path + ": " + CountOf(builder.VoxelCount(), "voxel", "voxels"));
  return true;
}

}  // namespace vw
