// Hand-made .vox files for the tests: chunks built field by field, so that each case shows the
// bytes it feeds the reader.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/FileSystem.h"
#include "projects/VoxFile.h"

namespace vw {

inline void PrintTo(const VoxVoxel& v, std::ostream* os) {
  *os << "(" << v.x << ", " << v.y << ", " << v.z << ") rgba(" << v.color.r << ", " << v.color.g << ", "
      << v.color.b << ", " << v.color.a << ")";
}

}  // namespace vw

namespace vw::voxtest {

using Bytes = std::vector<uint8_t>;
using Dict = std::vector<std::pair<std::string, std::string>>;
using RawVoxel = std::array<uint8_t, 4>;  // x, y, z, colour index in .vox axes

inline void Put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

inline void PutString(Bytes& b, const std::string& s) {
  Put32(b, uint32_t(s.size()));
  b.insert(b.end(), s.begin(), s.end());
}

inline void PutDict(Bytes& b, const Dict& d) {
  Put32(b, uint32_t(d.size()));
  for (const auto& [k, v] : d) {
    PutString(b, k);
    PutString(b, v);
  }
}

inline Bytes Chunk(const char (&id)[5], const Bytes& content, const Bytes& children = {}) {
  Bytes b(id, id + 4);
  Put32(b, uint32_t(content.size()));
  Put32(b, uint32_t(children.size()));
  b.insert(b.end(), content.begin(), content.end());
  b.insert(b.end(), children.begin(), children.end());
  return b;
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes b;
  for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
  return b;
}

inline Bytes Words(std::initializer_list<uint32_t> words) {
  Bytes b;
  for (uint32_t w : words) Put32(b, w);
  return b;
}

// A SIZE chunk and its XYZI chunk.
inline Bytes Model(int sx, int sy, int sz, const std::vector<RawVoxel>& voxels) {
  Bytes xyzi;
  Put32(xyzi, uint32_t(voxels.size()));
  for (const RawVoxel& v : voxels) xyzi.insert(xyzi.end(), v.begin(), v.end());
  Bytes b = Chunk("SIZE", Words({uint32_t(sx), uint32_t(sy), uint32_t(sz)}));
  Bytes x = Chunk("XYZI", xyzi);
  b.insert(b.end(), x.begin(), x.end());
  return b;
}

inline Bytes Transform(int id, int child, int layer, const Dict& frame, const Dict& attributes = {}) {
  Bytes c;
  Put32(c, uint32_t(id));
  PutDict(c, attributes);
  Put32(c, uint32_t(child));
  Put32(c, ~0u);
  Put32(c, uint32_t(layer));
  Put32(c, 1);
  PutDict(c, frame);
  return Chunk("nTRN", c);
}

inline Bytes Group(int id, const std::vector<int>& children) {
  Bytes c;
  Put32(c, uint32_t(id));
  PutDict(c, {});
  Put32(c, uint32_t(children.size()));
  for (int child : children) Put32(c, uint32_t(child));
  return Chunk("nGRP", c);
}

inline Bytes Shape(int id, int model) {
  Bytes c;
  Put32(c, uint32_t(id));
  PutDict(c, {});
  Put32(c, 1);
  Put32(c, uint32_t(model));
  PutDict(c, {});
  return Chunk("nSHP", c);
}

inline Bytes Layer(int id, bool hidden) {
  Bytes c;
  Put32(c, uint32_t(id));
  PutDict(c, hidden ? Dict{{"_hidden", "1"}} : Dict{});
  Put32(c, ~0u);
  return Chunk("LAYR", c);
}

// An RGBA chunk whose first entries are `entries` (r, g, b, a) and the rest transparent black.
inline Bytes Palette(const std::vector<std::array<uint8_t, 4>>& entries) {
  Bytes c(1024, 0);
  for (size_t i = 0; i < entries.size(); ++i)
    for (int k = 0; k < 4; ++k) c[4 * i + k] = entries[i][k];
  return Chunk("RGBA", c);
}

// "VOX ", the version and a MAIN chunk holding `chunks`.
inline Bytes File(const std::vector<Bytes>& chunks, int version = 200) {
  Bytes children;
  for (const Bytes& c : chunks) children.insert(children.end(), c.begin(), c.end());
  Bytes b = {'V', 'O', 'X', ' '};
  Put32(b, uint32_t(version));
  Bytes main = Chunk("MAIN", {}, children);
  b.insert(b.end(), main.begin(), main.end());
  return b;
}

inline Bytes SampleFile(const std::string& name) {
  Bytes b;
  FileSystem::ReadFile(std::string(VW_FIXTURES_DIR) + "/vox/" + name, b);
  return b;
}

// Voxels in a fixed order, for comparing lists that hold the same voxels in different orders.
inline std::vector<VoxVoxel> Sorted(std::vector<VoxVoxel> v) {
  std::sort(v.begin(), v.end(), [](const VoxVoxel& a, const VoxVoxel& b) {
    return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
  });
  return v;
}

inline Color Rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

}  // namespace vw::voxtest
