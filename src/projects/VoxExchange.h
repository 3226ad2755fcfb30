// The voxel world to and from .vox files: what the "Import .vox" and "Export .vox" commands
// and the converter call. The codec itself is VoxFile; this is where its voxels meet the
// MeshBuilder, and where what a file lost is put into words for the person importing it.
//
// Import reads the whole file before it touches the world: a file that cannot be read, or whose
// voxels would take more memory than VoxImportLimits allows, leaves the model as it was. Then it
// clears the world and adds every voxel inside one batch, so each chunk builds its mesh once.
// Colours come in with alpha 1. The undo history and the palette are the caller's: it is handed
// colours for its slots, the model's most used first.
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
class Messages;

// What an import may cost: the world's memory for the file's voxels and their open faces, as
// measured on the world (bench/vox.cpp reports the figures), up to 1 GB. A solid model may hold
// about 15 million voxels; one of lone voxels about 360 thousand.
VoxLimits VoxImportLimits();

// Replaces the world's voxels by those of the .vox file in `bytes`. On success returns true and
// sets `palette` to at most `paletteSlots` colours (and at most 255): the colours of the imported
// voxels, most used first (ties to the lower palette index), then the file's other palette
// colours in palette order (the format's default palette when the file has none), each colour
// once. Sentences about what the file lost on the way in (voxels left out, frames not read) go
// to `warnings`. On failure returns false with the reason in `error`, and neither the world nor
// `palette` changes.
bool VoxImport(MeshBuilder& builder, std::span<const uint8_t> bytes, size_t paletteSlots,
               std::vector<Color>& palette, std::string* error = nullptr,
               std::vector<std::string>* warnings = nullptr);

// Writes the world's voxels as a .vox file into `out`, with the colours of the editor's palette
// slots first in the file's palette (see VoxFile::Write); colours merged to fit a palette are a
// sentence in `warnings`. Returns false with the reason in `error` (and `out` untouched) when a
// voxel lies off the grid or beyond the format's reach.
bool VoxExport(const MeshBuilder& builder, std::span<const Color> paletteSlots, std::vector<uint8_t>& out,
               std::string* error = nullptr, VoxWriteStats* stats = nullptr,
               std::vector<std::string>* warnings = nullptr);

// The same with the file at `path`: read whole before anything changes, written through a
// temporary file and renamed into place. Each posts to `messages`: the failure, or a warning for
// each loss and then the success.
bool VoxImportFile(MeshBuilder& builder, const std::string& path, size_t paletteSlots,
                   std::vector<Color>& palette, Messages& messages);
bool VoxExportFile(const MeshBuilder& builder, std::span<const Color> paletteSlots, const std::string& path,
                   Messages& messages);

}  // namespace vw
