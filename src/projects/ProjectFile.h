// The content of a project file as plain records: every chunk of the model with its voxels,
// and the palette's colours. Field names and order follow the stored classes "ChunkData",
// "VoxelData" and "PaletteData" of the root "MeshBuilder+ProjectData"; ProjectCodec reads
// and writes them. Colours carry no alpha; a colour read back is opaque.
#pragma once

#include <vector>

namespace vw {

struct ProjectFile {
  struct Voxel {
    float x = 0, y = 0, z = 0;
    float r = 0, g = 0, b = 0;
    bool operator==(const Voxel&) const = default;
  };
  struct Chunk {
    std::vector<Voxel> voxels;  // in the chunk's list order
    float x = 0, y = 0, z = 0;  // the chunk's grid position; not used when opening
    bool isEmpty = false;       // written false; ignored when reading
    bool operator==(const Chunk&) const = default;
  };
  // One entry per palette slot in slot order. Files written elsewhere may hold arrays of
  // different lengths.
  struct Palette {
    std::vector<float> r, g, b;
    bool operator==(const Palette&) const = default;
  };

  std::vector<Chunk> chunks;
  Palette palette;

  size_t VoxelCount() const {
    size_t n = 0;
    for (const Chunk& c : chunks) n += c.voxels.size();
    return n;
  }
  bool operator==(const ProjectFile&) const = default;
};

}  // namespace vw
