// Test models for the large-model benchmarks: voxels scattered at random through a cube
// (noise, terrain and scans behave like this: many small chunks, most faces open) and solid
// cubes, as plain voxel records, seeded so that every run measures the same model.
#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <tuple>
#include <vector>

#include "engine/Math.h"

namespace vw::bench {

struct ModelVoxel {
  Vector3 position;
  Color color;
};

// `count` distinct cells of the cube 0..side-1 on every axis, in random order, each in one of
// eight colours.
inline std::vector<ModelVoxel> ScatteredModel(uint32_t seed, int count, int side) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> axis(0, side - 1), shade(0, 7);
  std::vector<uint8_t> taken(static_cast<size_t>(side) * side * side, 0);
  std::vector<ModelVoxel> out;
  out.reserve(static_cast<size_t>(count));
  while (static_cast<int>(out.size()) < count) {
    const int x = axis(rng), y = axis(rng), z = axis(rng);
    uint8_t& cell = taken[(static_cast<size_t>(x) * side + y) * side + z];
    if (cell) continue;
    cell = 1;
    const int s = shade(rng);
    out.push_back({Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)),
                   Color((s & 1) ? 0.9f : 0.3f, (s & 2) ? 0.8f : 0.2f, (s & 4) ? 0.7f : 0.1f, 1.0f)});
  }
  return out;
}

// The voxels chunk by chunk, as a project file of them holds them: chunks in the order of
// their first voxel, each chunk's voxels in model order. `chunkOf` maps a position to its
// chunk position.
template <class ChunkOf>
std::vector<ModelVoxel> InChunkOrder(const std::vector<ModelVoxel>& voxels, ChunkOf&& chunkOf) {
  std::map<std::tuple<float, float, float>, size_t> place;
  std::vector<std::vector<ModelVoxel>> chunks;
  for (const ModelVoxel& v : voxels) {
    const Vector3 c = chunkOf(v.position);
    auto [it, added] = place.try_emplace({c.x, c.y, c.z}, chunks.size());
    if (added) chunks.emplace_back();
    chunks[it->second].push_back(v);
  }
  std::vector<ModelVoxel> out;
  out.reserve(voxels.size());
  for (const auto& chunk : chunks) out.insert(out.end(), chunk.begin(), chunk.end());
  return out;
}

// Every cell of the cube 0..side-1, x outermost, in one colour.
inline std::vector<ModelVoxel> SolidModel(int side) {
  std::vector<ModelVoxel> out;
  out.reserve(static_cast<size_t>(side) * side * side);
  for (int x = 0; x < side; ++x)
    for (int y = 0; y < side; ++y)
      for (int z = 0; z < side; ++z)
        out.push_back({Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)),
                       Color(0.5f, 0.6f, 0.7f, 1.0f)});
  return out;
}

}  // namespace vw::bench
