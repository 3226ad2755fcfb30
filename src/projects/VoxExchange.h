// The voxel world to and from .vox files: what the "Import .vox" and "Export .vox" commands
// and the converter call. The codec itself is VoxFile; this is where its voxels meet the
// MeshBuilder.
//
// Import reads the whole file before it touches the world: a file that cannot be read leaves
// the model as it was. Then it clears the world and adds every voxel inside one batch, so each
// chunk builds its mesh once. Colours come in with alpha 1. The undo history and the palette are
// the caller's: it is handed the file's first palette colours for its slots.
//
// Export walks the world chunk by chunk in chunk set order and each chunk's voxels in list
// order, so the same world gives the same file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "projects/VoxFile.h"

namespace vw {

class MeshBuilder;

// Replaces the world's voxels by those of the .vox file in `bytes`. On success returns true
// and sets `palette` to the first `paletteSlots` colours of the file's palette (at most 255;
// the format's default palette when the file has none). On failure returns false with the
// reason in `error`, and neither the world nor `palette` changes.
bool VoxImport(MeshBuilder& builder, std::span<const uint8_t> bytes, size_t paletteSlots,
               std::vector<Color>& palette, std::string* error = nullptr);

// Writes the world's voxels as a .vox file into `out`, with the colours of the editor's palette
// slots first in the file's palette (see VoxFile::Write). Returns false with the reason in
// `error` (and `out` untouched) when a voxel lies off the grid or beyond the format's reach.
bool VoxExport(const MeshBuilder& builder, std::span<const Color> paletteSlots, std::vector<uint8_t>& out,
               std::string* error = nullptr, VoxWriteStats* stats = nullptr);

// The same with the file at `path`: read whole before anything changes, written through a
// temporary file and renamed into place. Failures go to the log as errors.
bool VoxImportFile(MeshBuilder& builder, const std::string& path, size_t paletteSlots,
                   std::vector<Color>& palette);
bool VoxExportFile(const MeshBuilder& builder, std::span<const Color> paletteSlots, const std::string& path);

}  // namespace vw
