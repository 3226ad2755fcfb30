// What a slicer will make of the model, read from its voxels: the print-readiness check of the
// Print window and of `voxelwright check`.
//
// Parts are the face-connected groups of voxels: a slicer prints each as a body of its own,
// so voxels that touch only along an edge or at a corner fall apart there. Such a touch also
// gives the mesh written (STL, 3MF) an edge of four faces, or a corner where two surfaces
// meet in a point: not a 2-manifold. A contact names the two voxels and the middle of the
// edge or the corner point they share. A pinch is the same at a point of empty space: two
// empty cells meeting at a corner with the six cells around them filled. The surface is a
// 2-manifold exactly when there are no contacts and no pinches. A part rests on the bed when
// it reaches the model's lowest layer (the least y); the others are loose and fall off.
//
// Costs follow the voxels and the surface: one hash lookup per neighbour asked, and only open
// faces lead to the diagonal neighbours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/Math.h"
#include "meshing/MeshVoxel.h"

namespace vw {

class PrintCheck {
 public:
  struct Cell {
    int32_t x = 0, y = 0, z = 0;
    bool operator==(const Cell&) const = default;
  };
  struct Contact {
    Cell a, b;
    Vector3 at;  // the middle of the shared edge, or the shared corner
  };
  struct Part {
    size_t voxels = 0;
    Cell lowest;  // one of its lowest voxels (the first in input order)
    bool resting = false;
  };
  struct Report {
    size_t voxels = 0;
    Vector3 sizeMm;                // width, depth and height as printed (x, z, y here)
    std::vector<Part> parts;       // in order of their first voxel
    std::vector<Cell> looseCells;  // the voxels of the parts that do not rest
    std::vector<Contact> edgeContacts;
    std::vector<Contact> cornerContacts;
    std::vector<Vector3> pinches;  // the corner points
    bool closed = true;            // every mesh edge has as many faces on one side as the other
    bool manifold = true;

    size_t LooseParts() const;
  };
  struct Addition {
    Cell cell;
    Color color;  // a neighbour's colour
  };

  // Voxel positions are taken as whole numbers (the world keeps them so).
  static Report Run(std::span<const MeshVoxel> voxels, float mmPerVoxel);
  // The voxels to add so that every contact becomes a face contact and no pinch is left:
  // one per edge contact or pinch, two per corner contact, shared where one voxel serves
  // several, preferring the lower cell (it bears the one above while printing). Each is given
  // the colour of the voxel it joins. Added voxels can make new contacts; those are joined in
  // the next round, for at most kRounds rounds.
  static constexpr int kRounds = 64;
  static std::vector<Addition> JoinContacts(std::span<const MeshVoxel> voxels);
};

}  // namespace vw
