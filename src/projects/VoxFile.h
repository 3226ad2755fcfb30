// Reader and writer of .vox files (versions 150 and 200), the exchange format of the field's most
// widely used voxel editor, on memory buffers. File access lives in FileSystem.
//
// How the format lands here, and its pitfalls:
// - A file is "VOX ", a version, then one MAIN chunk whose children hold everything else. Every
//   chunk is an id, a content size, a children size, the content and the children; chunks not
//   used here (materials, render settings, notes, ...) are skipped by their sizes.
// - A model is a SIZE chunk (at most 256 per axis) followed by an XYZI chunk: one byte per
//   coordinate and a colour index 1..255 per voxel. Index c is entry c - 1 of the RGBA chunk, not
//   entry c: the palette's last entry is never used. Without an RGBA chunk the format's default
//   palette holds. Alpha is dropped: every colour comes in with alpha 1.
// - Version 200 places models through a scene graph rooted at node 0: transform nodes (nTRN: one
//   child, a layer, per frame a translation "_t" and a packed rotation "_r"), groups (nGRP) and
//   shapes (nSHP, naming a model). Only frame 0 is read. A node may have several parents: that is
//   how a file repeats a model (instances), so the graph is walked once per path, not once per
//   node; a cycle is refused. Transforms of enclosing nodes compose. A hidden transform node or a
//   node on a hidden layer (LAYR "_hidden") hides what lies beneath it.
// - Placing a voxel: take its centre relative to the model's pivot, v + 1/2 - floor(s / 2) for a
//   model of size s, rotate it, translate it, and keep the cell that holds the result:
//   floor(R (v + 1/2 - floor(s / 2))) + t. Rotating the cell's corner instead, R (v - floor(s / 2)),
//   lands a model one voxel off along every axis the rotation turns negative.
// - Without a scene graph each model stands where the source editor puts a new one: centred on x
//   and y, its lowest layer on z = 0. Several models there (often after a PACK chunk giving their
//   count) are the frames of an animation, not parts of one scene: only the first is read.
// - Other tools write chunks of their own in place of the usual ones (a different voxel chunk
//   after SIZE, say); such a model is refused naming the chunk, since its voxels cannot be read.
// - .vox is z up and right-handed; the editor is y up and left-handed: a voxel (x, y, z) there
//   is (x, z, y) here, in both directions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace vw {

// One voxel on the editor's grid (x right, y up, z forward).
struct VoxVoxel {
  int32_t x = 0, y = 0, z = 0;
  Color color;

  bool operator==(const VoxVoxel&) const = default;
};

// Everything the reader takes from a file.
struct VoxScene {
  // The visible voxels of all placed models, model by model in scene order, each model's in file
  // order. Positions are unique: where models overlap the first voxel at a position is kept.
  std::vector<VoxVoxel> voxels;
  // The file's palette in file order, kPaletteSize colours: palette[i] is colour index i + 1
  // (the default palette when the file has none). Alpha is 1.
  std::vector<Color> palette;
  // colourUse[i]: how many of `voxels` have colour index i + 1; kPaletteSize entries.
  std::vector<int64_t> colourUse;
  int version = 0;
  int placedModels = 0;  // models placed in the scene (a model may be placed more than once)
  int hiddenModels = 0;  // placements under a hidden node or layer, left out
  // Frames of the file's animation; only frame 0 is read. 1 for a still file.
  int frames = 1;
  // Voxels left out, counted once per placement. The reader does not log them: telling the user
  // is the caller's.
  int64_t voxelsOutside = 0;        // outside their model's size
  int64_t voxelsWithoutColour = 0;  // colour index 0, which the format reserves for "empty"
  int64_t overlappingVoxels = 0;    // at a position an earlier voxel already holds
};

// What a read may cost. Before it allocates anything for the scene, Read counts what the
// placements would produce: the voxels (those inside their model's size, with a colour, each
// position of a model once) and their open faces (those no voxel of the same model covers), each
// model once per placement. A file past either limit is refused.
struct VoxLimits {
  static constexpr int64_t kMaxVoxels = int64_t{1} << 24;

  // Instances let a small file place a model any number of times.
  int64_t maxVoxels = kMaxVoxels;
  // What the caller will spend on the result: bytesPerVoxel for each voxel and bytesPerFace for
  // each open face, up to maxBytes. maxBytes 0: no such limit.
  int64_t bytesPerVoxel = 0;
  int64_t bytesPerFace = 0;
  int64_t maxBytes = 0;
};

struct VoxWriteStats {
  int models = 0;         // SIZE/XYZI pairs written
  int colours = 0;        // distinct colours in the written palette
  int mergedColours = 0;  // voxel colours replaced by their nearest of the 255 most used
};

class VoxFile {
 public:
  static constexpr int kMaxModelSize = 256;  // per axis
  static constexpr int kPaletteSize = 255;   // usable colours of a palette
  // Farthest grid coordinate either way that reading and writing accept (21 bits with sign).
  static constexpr int32_t kMaxCoordinate = (1 << 20) - 1;
  // Most voxels a read produces by default (see VoxLimits).
  static constexpr int64_t kMaxVoxels = VoxLimits::kMaxVoxels;
  // Most scene graph nodes a read enters, counting a node once for every path to it: instances
  // of instances could otherwise make a walk of any length out of a few nodes.
  static constexpr int64_t kMaxNodeVisits = int64_t{1} << 20;

  // Reads a whole .vox file. On success fills `out` (replacing what it held) and returns true; on
  // failure returns false with a one-line reason in `error` and leaves `out` as it was. Skipped
  // voxels, hidden models and left-out frames are counted in `out`.
  static bool Read(std::span<const uint8_t> bytes, VoxScene& out, std::string* error = nullptr,
                   const VoxLimits& limits = {});

  // Writes the voxels as a version-200 file into `out` (replacing its contents): models of at most
  // 256 per axis, each placed by its transform node so that reading gives back the same positions,
  // under one group with one layer, and an RGBA palette. Positions must be unique and within
  // kMaxCoordinate. Colours are stored with 8 bits per channel and alpha 255. A palette holds 255
  // colours; past that, each colour outside the 255 most used becomes the nearest of them (in RGB)
  // and `stats` says how many were merged. `paletteFirst` (the editor's palette slots) goes first
  // into the file's palette, in order and repeats included, so that the file's palette begins as
  // the editor's did; a slot colour that no voxel uses, or a repeat, takes a place only while
  // the voxels' colours leave one free. An empty list gives
  // one empty model. Returns false with a reason in `error` (and `out` untouched) for a position
  // out of range.
  static bool Write(std::span<const VoxVoxel> voxels, std::span<const Color> paletteFirst,
                    std::vector<uint8_t>& out, std::string* error = nullptr, VoxWriteStats* stats = nullptr);

  // Colour index c (1..255) of the format's default palette, alpha 1.
  static Color DefaultPaletteColor(int index);
};

}  // namespace vw
