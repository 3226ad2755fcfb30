// A mesh handed to a writer in numbered parts, so that the whole mesh never exists at once:
// `make(k)` builds part k (0 <= k < count), the same part every time it is asked for, and may
// be called on several threads at once. The parts stand for the one mesh that Mesh::Combine
// makes of them (their vertices one after the other, each part's triangles shifted by the
// vertices before it); every part has the same number of sub-meshes.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Mesh.h"

namespace vw {

struct MeshParts {
  size_t count = 0;
  std::function<std::shared_ptr<const Mesh>(size_t part)> make;
  // Optional, for writers that join equal vertices across parts: for part k, a flag per vertex
  // of make(k), false where no vertex of another part has that vertex's position and normal.
  // Without it, any vertex may meet one of another part.
  std::function<std::vector<bool>(size_t part)> mayMeet;

  // `mesh` as one part, borrowed: it must outlive the parts.
  static MeshParts Of(const Mesh& mesh) {
    return {
        1, [&mesh](size_t) { return std::shared_ptr<const Mesh>(std::shared_ptr<const Mesh>(), &mesh); }, {}};
  }
};

}  // namespace vw
