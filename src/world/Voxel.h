// One unit cube of the model: its grid position, its colour, the chunk that holds it and the
// fourteen neighbour flags that describe its surroundings.
//
// Flags are kept current by the neighbour bookkeeping: whenever a voxel is added or removed,
// the voxels around its cell recompute their flags, and every other chunk holding one of them
// is asked to rebuild its mesh (at once, or at the end of the builder's current batch).
#pragma once

#include <array>

#include "engine/Math.h"
#include "meshing/Directions.h"
#include "world/NativeVoxel.h"

namespace vw {

class Chunk;
class PositionSet;

class Voxel {
 public:
  // Every voxel made without a colour gets this one, alpha included.
  static constexpr Color kDefaultColor{0.8f, 0.8f, 0.8f, 0.8f};
  // The first voxel of a chunk created without one; replaced by the caller at once.
  static constexpr Vector3 kPlaceholderPosition{999999, 999999, 999999};
  static constexpr Color kPlaceholderColor{0, 1, 0, 1};

  Vector3 position;  // whole numbers; never changes
  // All false until the first recomputation, which follows the voxel's addition at once.
  Directions directions;
  Color color;
  Chunk* chunk;  // fixed for the voxel's life

  Voxel(Vector3 position, Chunk* chunk) : Voxel(position, chunk, kDefaultColor) {}
  Voxel(Vector3 position, Chunk* chunk, Color color) : position(position), color(color), chunk(chunk) {}

  // Derived on demand from position, colour and flags, so it can never fall out of step.
  NativeVoxel nativeCopy() const;

  // The bookkeeping of this voxel, run right after it joined its chunk's list: its own flags
  // from the world, then every present neighbour's flags; a neighbour in another chunk also
  // has that chunk's mesh rebuilt.
  void CalculateDirectionsMaster();
  // The removal form, run right after the voxel at `position` left `chunk`'s list: only the
  // neighbours are refreshed, through `chunk`'s lookups.
  static void CalculateDirectionsMaster(Vector3 position, Chunk& chunk);
  // Recomputes this voxel's flags; with `fromNeighbour` also rebuilds its chunk's mesh.
  void CalculateDirectionsSub(bool fromNeighbour);
  void SetColor(Color c) { color = c; }

  // Colour equality of the by-colour flood: the squared differences of r, g, b and a sum to
  // less than the single-precision value nearest 1e-10. Alpha counts.
  static bool SameColor(Color a, Color b);

  // The six face neighbours still to visit, in face-flag order: slot i is empty where face
  // flag i says the side is open, where `exclude` holds the neighbour's position, where the
  // world holds no voxel there, or (with `required`) where its colour is another.
  using Slots = std::array<Voxel*, 6>;
  Slots Neighbours(const PositionSet& exclude) const;
  Slots Neighbours(const PositionSet& exclude, Color required) const;
};

}  // namespace vw
