#include "projects/VoxFile.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace vw {

namespace {

constexpr uint32_t ChunkId(const char (&s)[5]) {
  return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
         uint32_t(uint8_t(s[3])) << 24;
}

constexpr uint32_t kMagic = ChunkId("VOX ");
constexpr uint32_t kMainChunk = ChunkId("MAIN");
constexpr uint32_t kSizeChunk = ChunkId("SIZE");
constexpr uint32_t kVoxelChunk = ChunkId("XYZI");
constexpr uint32_t kPaletteChunk = ChunkId("RGBA");
constexpr uint32_t kTransformChunk = ChunkId("nTRN");
constexpr uint32_t kGroupChunk = ChunkId("nGRP");
constexpr uint32_t kShapeChunk = ChunkId("nSHP");
constexpr uint32_t kLayerChunk = ChunkId("LAYR");
constexpr uint32_t kPackChunk = ChunkId("PACK");

constexpr int32_t kOldestVersion = 150;
constexpr int32_t kNewestVersion = 200;
constexpr int32_t kWrittenVersion = 200;
constexpr size_t kChunkHeaderBytes = 12;
constexpr size_t kPaletteBytes = 256 * 4;
// Accumulated translations past this are refused before they can overflow anything.
constexpr int64_t kMaxTranslation = int64_t{1} << 40;

uint32_t LoadU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

std::string ChunkName(uint32_t id) {
  std::string name(4, ' ');
  for (int i = 0; i < 4; ++i) {
    char c = char((id >> (8 * i)) & 0xff);
    name[i] = c >= 32 && c < 127 ? c : '?';
  }
  return name;
}

Color ColorFromBytes(uint8_t r, uint8_t g, uint8_t b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

uint8_t ToByte(float c) {
  if (!(c > 0.0f)) return 0;  // also NaN
  if (c >= 1.0f) return 255;
  return uint8_t(c * 255.0f + 0.5f);
}

uint32_t PackRgb(const Color& c) {
  return uint32_t(ToByte(c.r)) | uint32_t(ToByte(c.g)) << 8 | uint32_t(ToByte(c.b)) << 16;
}

bool ParseInt(std::string_view s, int64_t& value) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, value);
  return ec == std::errc() && p == end && !s.empty();
}

// Exactly `n` whole numbers separated by spaces.
bool ParseInts(std::string_view s, int64_t* values, int n) {
  int found = 0;
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == ' ') {
      ++i;
      continue;
    }
    size_t j = s.find(' ', i);
    if (j == std::string_view::npos) j = s.size();
    if (found == n || !ParseInt(s.substr(i, j - i), values[found])) return false;
    ++found;
    i = j;
  }
  return found == n;
}

// Bounds-checked little-endian reads over one chunk's content.
class Cursor {
 public:
  Cursor(const uint8_t* begin, const uint8_t* end) : p_(begin), end_(end) {}

  size_t Remaining() const { return size_t(end_ - p_); }
  bool I32(int32_t& v) {
    if (Remaining() < 4) return false;
    v = int32_t(LoadU32(p_));
    p_ += 4;
    return true;
  }
  // A count of records of at least `minBytes` each, which the remaining bytes must be able to hold.
  bool Count(int32_t& n, size_t minBytes) { return I32(n) && n >= 0 && size_t(n) <= Remaining() / minBytes; }
  bool String(std::string_view& s) {
    int32_t n;
    if (!Count(n, 1)) return false;
    s = {reinterpret_cast<const char*>(p_), size_t(n)};
    p_ += n;
    return true;
  }
  // Calls visit(key, value) for every pair of a DICT.
  template <class Visit>
  bool Dict(Visit&& visit) {
    int32_t n;
    if (!Count(n, 8)) return false;
    for (int32_t i = 0; i < n; ++i) {
      std::string_view key, value;
      if (!String(key) || !String(value)) return false;
      visit(key, value);
    }
    return true;
  }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
};

// A rotation (a signed permutation matrix) and a translation, in .vox axes.
struct Transform {
  int32_t m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  int64_t t[3] = {0, 0, 0};

  // `outer` applied after `inner`.
  static Transform Compose(const Transform& outer, const Transform& inner) {
    Transform r;
    for (int i = 0; i < 3; ++i) {
      r.t[i] = outer.t[i];
      for (int j = 0; j < 3; ++j) {
        r.m[i][j] = 0;
        for (int k = 0; k < 3; ++k) r.m[i][j] += outer.m[i][k] * inner.m[k][j];
        r.t[i] += outer.m[i][j] * inner.t[j];
      }
    }
    return r;
  }
  // The cell voxel (x, y, z) of a model of size s lands in: its centre relative to the pivot
  // floor(s / 2), rotated, translated and floored. Centres are kept in half units (odd numbers),
  // so the floor is an arithmetic shift.
  void Place(const int32_t s[3], int64_t x, int64_t y, int64_t z, int64_t out[3]) const {
    const int64_t hx = 2 * (x - s[0] / 2) + 1, hy = 2 * (y - s[1] / 2) + 1, hz = 2 * (z - s[2] / 2) + 1;
    for (int i = 0; i < 3; ++i) out[i] = ((m[i][0] * hx + m[i][1] * hy + m[i][2] * hz) >> 1) + t[i];
  }
};

// The packed rotation byte: bits 0-1 and 2-3 give the column of the non-zero entry of rows 0
// and 1 (row 2 takes the column left over), bits 4, 5 and 6 make rows 0, 1 and 2 negative.
bool DecodeRotation(int64_t value, Transform& xf) {
  if (value < 0 || value > 255) return false;
  int c0 = int(value & 3), c1 = int((value >> 2) & 3);
  if (c0 > 2 || c1 > 2 || c0 == c1) return false;
  int c2 = 3 - c0 - c1;
  for (auto& row : xf.m) row[0] = row[1] = row[2] = 0;
  xf.m[0][c0] = value & 16 ? -1 : 1;
  xf.m[1][c1] = value & 32 ? -1 : 1;
  xf.m[2][c2] = value & 64 ? -1 : 1;
  return true;
}

struct Model {
  int32_t size[3];
  const uint8_t* voxels;  // x, y, z, colour index: 4 bytes per voxel
  uint32_t count;
};

struct Node {
  uint32_t kind;  // chunk id
  int32_t id;
  size_t offset;  // of its chunk, for messages
  bool hidden = false;
  int32_t layer = -1;
  Transform xf;                             // transform nodes
  uint32_t firstChild = 0, childCount = 0;  // into Reader::children_
  int32_t model = -1;                       // shape nodes; -1 for a shape without a model
};

struct Placement {
  uint32_t model;
  Transform xf;
};

// A set of cells of a box, by their index in it: one bit per cell when that costs no more than a
// hash set of the keys would (16 bytes a key) and stays small; otherwise such a hash set, sized
// once for the most keys it will hold.
class CellSet {
 public:
  CellSet(uint64_t boxCells, size_t maxKeys) {
    constexpr uint64_t kMaxBitmapCells = uint64_t{1} << 27;
    if (boxCells <= kMaxBitmapCells && boxCells <= 128 * uint64_t(maxKeys) + 4096) {
      bits_.assign(size_t((boxCells + 63) / 64), 0);
      return;
    }
    size_t capacity = 16;
    while (capacity < maxKeys * 2) capacity *= 2;
    slots_.assign(capacity, kEmpty);
    mask_ = capacity - 1;
  }
  // True when the cell was not there yet.
  bool Insert(uint64_t cell) {
    if (!bits_.empty()) {
      const uint64_t bit = uint64_t{1} << (cell & 63);
      const bool fresh = !(bits_[cell >> 6] & bit);
      bits_[cell >> 6] |= bit;
      return fresh;
    }
    size_t i = Slot(cell);
    if (slots_[i] == cell) return false;
    slots_[i] = cell;
    return true;
  }
  bool Contains(uint64_t cell) const {
    if (!bits_.empty()) return (bits_[cell >> 6] >> (cell & 63)) & 1;
    return slots_[Slot(cell)] == cell;
  }

 private:
  static constexpr uint64_t kEmpty = ~uint64_t{0};  // no box has that many cells
  // The cell's slot, or the empty slot where it would go.
  size_t Slot(uint64_t cell) const {
    size_t i = size_t((cell * 0x9E3779B97F4A7C15ull) >> 20) & mask_;
    while (slots_[i] != kEmpty && slots_[i] != cell) i = (i + 1) & mask_;
    return i;
  }

  std::vector<uint64_t> bits_;
  std::vector<uint64_t> slots_;
  size_t mask_ = 0;
};

// A model as each of its placements sees it: the voxels inside its size with a colour, each
// position once (its first record), what was left out, and the faces no other of its voxels
// covers. Made once per placed model, so that walking the placements costs what they place.
struct ModelCensus {
  bool counted = false;
  const uint8_t* voxels = nullptr;  // 4 bytes each: the model's own records, or `kept`
  uint32_t count = 0;
  std::vector<uint8_t> kept;  // when records were left out
  int64_t faces = 0, outside = 0, withoutColour = 0, repeated = 0;
};

// `faces`: count the open faces too (only a memory limit needs them).
void Count(const Model& m, bool faces, ModelCensus& c) {
  const uint64_t sx = uint64_t(m.size[0]), sy = uint64_t(m.size[1]), sz = uint64_t(m.size[2]);
  const uint8_t* end = m.voxels + 4 * size_t(m.count);
  auto cell = [&](const uint8_t* v) { return (uint64_t(v[2]) * sy + v[1]) * sx + v[0]; };
  CellSet filled(sx * sy * sz, m.count);
  c.counted = true;
  bool compact = false;  // once a record is left out, the kept ones are copied
  for (const uint8_t* v = m.voxels; v != end; v += 4) {
    bool keep = false;
    if (v[0] >= sx || v[1] >= sy || v[2] >= sz) {
      ++c.outside;
    } else if (v[3] == 0) {
      ++c.withoutColour;
    } else if (!filled.Insert(cell(v))) {
      ++c.repeated;
    } else {
      keep = true;
      ++c.count;
    }
    if (!keep && !compact) {
      compact = true;
      c.kept.assign(m.voxels, v);
    } else if (keep && compact) {
      c.kept.insert(c.kept.end(), v, v + 4);
    }
  }
  c.voxels = compact ? c.kept.data() : m.voxels;
  if (!faces) return;
  const uint8_t* v = c.voxels;
  for (uint32_t k = 0; k < c.count; ++k, v += 4) {
    const uint64_t i = cell(v);
    c.faces += (v[0] == 0 || !filled.Contains(i - 1)) + (v[0] + 1u == sx || !filled.Contains(i + 1)) +
               (v[1] == 0 || !filled.Contains(i - sx)) + (v[1] + 1u == sy || !filled.Contains(i + sx)) +
               (v[2] == 0 || !filled.Contains(i - sx * sy)) +
               (v[2] + 1u == sz || !filled.Contains(i + sx * sy));
  }
}

class Reader {
 public:
  Reader(std::span<const uint8_t> bytes, const VoxLimits& limits)
      : data_(bytes.data()), size_(bytes.size()), limits_(limits) {}

  bool Run(VoxScene& out);
  const std::string& Error() const { return error_; }

 private:
  bool Fail(std::string message) {
    error_ = std::move(message);
    return false;
  }
  // A SIZE chunk whose voxels are in a chunk this reader does not know.
  bool Stranger() {
    return Fail("the " + ChunkName(strangerId_) + " chunk at byte " + std::to_string(strangerOffset_) +
                " is not understood; the SIZE chunk at byte " + std::to_string(pendingOffset_) +
                " before it needs an XYZI chunk for its voxels");
  }
  bool Malformed(uint32_t id, size_t offset) {
    return Fail("the " + ChunkName(id) + " chunk at byte " + std::to_string(offset) +
                " ends early or holds an impossible count");
  }
  bool ReadChildren(size_t begin, size_t end);
  bool ReadChunk(uint32_t id, size_t offset, Cursor content);
  bool ReadNode(uint32_t id, size_t offset, Cursor& c);
  bool PlaceByGraph(std::vector<Placement>& placements);
  void PlaceWithoutGraph(std::vector<Placement>& placements);
  bool CheckLimits(const std::vector<Placement>& placements);
  bool Emit(const std::vector<Placement>& placements, VoxScene& scene);
  void NoteFrame(std::string_view frame);

  const uint8_t* data_;
  size_t size_;
  const VoxLimits& limits_;
  std::string error_;
  std::vector<Model> models_;
  std::vector<ModelCensus> census_;  // by model, for the placed ones
  int64_t placedVoxels_ = 0;
  bool pendingSize_ = false;
  size_t pendingOffset_ = 0;
  int32_t pendingDims_[3] = {0, 0, 0};
  // The first chunk not understood since the pending SIZE chunk: most likely where its voxels are.
  uint32_t strangerId_ = 0;
  size_t strangerOffset_ = 0;
  int hiddenModels_ = 0;
  int frames_ = 1;
  bool hasPalette_ = false;
  uint8_t palette_[kPaletteBytes] = {};
  std::vector<Node> nodes_;
  std::vector<int32_t> children_;
  std::unordered_map<int32_t, bool> layerHidden_;
};

bool Reader::Run(VoxScene& out) {
  if (size_ < 8 || LoadU32(data_) != kMagic) return Fail("not a .vox file: it does not begin with \"VOX \"");
  int32_t version = int32_t(LoadU32(data_ + 4));
  if (version < kOldestVersion || version > kNewestVersion)
    return Fail(".vox version " + std::to_string(version) + " is not supported (150 to 200 are)");
  if (size_ < 8 + kChunkHeaderBytes) return Fail("the file ends before its MAIN chunk");
  if (LoadU32(data_ + 8) != kMainChunk) return Fail("the MAIN chunk is missing");
  uint64_t contentBytes = LoadU32(data_ + 12), childBytes = LoadU32(data_ + 16);
  size_t start = 8 + kChunkHeaderBytes;
  if (contentBytes + childBytes > size_ - start)
    return Fail("the MAIN chunk claims " + std::to_string(contentBytes + childBytes) + " bytes but only " +
                std::to_string(size_ - start) + " remain");
  size_t children = start + size_t(contentBytes);
  if (!ReadChildren(children, children + size_t(childBytes))) return false;
  if (pendingSize_) {
    if (strangerId_ != 0) return Stranger();
    return Fail("the last SIZE chunk has no XYZI chunk after it");
  }

  std::vector<Placement> placements;
  VoxScene scene;
  if (nodes_.empty()) {
    PlaceWithoutGraph(placements);
  } else if (!PlaceByGraph(placements)) {
    return false;
  }
  scene.hiddenModels = hiddenModels_;
  scene.frames = frames_;
  if (!CheckLimits(placements) || !Emit(placements, scene)) return false;

  scene.version = version;
  scene.palette.resize(VoxFile::kPaletteSize);
  for (int i = 0; i < VoxFile::kPaletteSize; ++i) {
    const uint8_t* p = palette_ + 4 * i;
    scene.palette[i] = hasPalette_ ? ColorFromBytes(p[0], p[1], p[2]) : VoxFile::DefaultPaletteColor(i + 1);
  }
  out = std::move(scene);
  return true;
}

bool Reader::ReadChildren(size_t begin, size_t end) {
  size_t offset = begin;
  while (offset < end) {
    if (end - offset < kChunkHeaderBytes)
      return Fail("the chunk at byte " + std::to_string(offset) + " is cut short");
    uint32_t id = LoadU32(data_ + offset);
    uint64_t contentBytes = LoadU32(data_ + offset + 4), childBytes = LoadU32(data_ + offset + 8);
    size_t remaining = end - offset - kChunkHeaderBytes;
    if (contentBytes + childBytes > remaining)
      return Fail("the " + ChunkName(id) + " chunk at byte " + std::to_string(offset) + " claims " +
                  std::to_string(contentBytes + childBytes) + " bytes but only " + std::to_string(remaining) +
                  " remain");
    const uint8_t* content = data_ + offset + kChunkHeaderBytes;
    // Only MAIN has children in this format; those of any other chunk are skipped with it.
    if (!ReadChunk(id, offset, Cursor(content, content + contentBytes))) return false;
    offset += kChunkHeaderBytes + size_t(contentBytes + childBytes);
  }
  return true;
}

bool Reader::ReadChunk(uint32_t id, size_t offset, Cursor c) {
  switch (id) {
    case kSizeChunk: {
      if (pendingSize_) {
        if (strangerId_ != 0) return Stranger();
        return Fail("the SIZE chunk at byte " + std::to_string(offset) + " follows a SIZE chunk");
      }
      int32_t* d = pendingDims_;
      if (!c.I32(d[0]) || !c.I32(d[1]) || !c.I32(d[2])) return Malformed(id, offset);
      for (int i = 0; i < 3; ++i) {
        if (d[i] < 1 || d[i] > VoxFile::kMaxModelSize)
          return Fail("model " + std::to_string(models_.size()) + " measures " + std::to_string(d[0]) +
                      " x " + std::to_string(d[1]) + " x " + std::to_string(d[2]) +
                      "; the format allows 1 to 256 voxels per axis");
      }
      pendingSize_ = true;
      pendingOffset_ = offset;
      strangerId_ = 0;
      return true;
    }
    case kVoxelChunk: {
      if (!pendingSize_)
        return Fail("the XYZI chunk at byte " + std::to_string(offset) + " has no SIZE chunk before it");
      int32_t count;
      if (!c.I32(count)) return Malformed(id, offset);
      if (count < 0 || size_t(count) > c.Remaining() / 4)
        return Fail("model " + std::to_string(models_.size()) + " claims " + std::to_string(count) +
                    " voxels but its XYZI chunk has room for " + std::to_string(c.Remaining() / 4));
      const uint8_t* voxels = data_ + offset + kChunkHeaderBytes + 4;
      models_.push_back({{pendingDims_[0], pendingDims_[1], pendingDims_[2]}, voxels, uint32_t(count)});
      pendingSize_ = false;
      strangerId_ = 0;
      return true;
    }
    case kPaletteChunk: {
      if (c.Remaining() < kPaletteBytes)
        return Fail("the RGBA chunk at byte " + std::to_string(offset) + " holds " +
                    std::to_string(c.Remaining()) + " bytes; a palette needs 1024");
      std::memcpy(palette_, data_ + offset + kChunkHeaderBytes, kPaletteBytes);
      hasPalette_ = true;
      return true;
    }
    case kTransformChunk:
    case kGroupChunk:
    case kShapeChunk:
      return ReadNode(id, offset, c);
    case kLayerChunk: {
      int32_t layer;
      bool hidden = false;
      if (!c.I32(layer) || !c.Dict([&](std::string_view k, std::string_view v) {
            if (k == "_hidden") hidden = v == "1";
          }))
        return Malformed(id, offset);
      layerHidden_[layer] = hidden;
      return true;
    }
    case kPackChunk:
      return true;  // the model count, which the models themselves give
    default:
      if (pendingSize_ && strangerId_ == 0) {
        strangerId_ = id;
        strangerOffset_ = offset;
      }
      return true;  // materials, render settings, notes, index maps, ...: not needed here
  }
}

bool Reader::ReadNode(uint32_t id, size_t offset, Cursor& c) {
  Node node;
  node.kind = id;
  node.offset = offset;
  auto attributes = [&](std::string_view k, std::string_view v) {
    if (k == "_hidden") node.hidden = v == "1";
  };
  if (!c.I32(node.id) || !c.Dict(attributes)) return Malformed(id, offset);
  std::string name = "node " + std::to_string(node.id);

  if (id == kTransformChunk) {
    int32_t child, reserved, frames;
    if (!c.I32(child) || !c.I32(reserved) || !c.I32(node.layer) || !c.Count(frames, 4))
      return Malformed(id, offset);
    std::string_view rotation, translation;
    bool chosen = false;
    for (int32_t f = 0; f < frames; ++f) {
      std::string_view r, t, frame;
      if (!c.Dict([&](std::string_view k, std::string_view v) {
            if (k == "_r") r = v;
            if (k == "_t") t = v;
            if (k == "_f") frame = v;
          }))
        return Malformed(id, offset);
      NoteFrame(frame);
      // Frame 0 is the entry marked "_f" 0, or the first entry when none is.
      if (!chosen && (f == 0 || frame == "0")) {
        rotation = r;
        translation = t;
        chosen = frame == "0";
      }
    }
    int64_t value;
    if (!rotation.empty() && !(ParseInt(rotation, value) && DecodeRotation(value, node.xf)))
      return Fail(name + " has an invalid rotation \"" + std::string(rotation) + "\"");
    if (!translation.empty()) {
      int64_t t[3];
      bool ok = ParseInts(translation, t, 3);
      for (int i = 0; ok && i < 3; ++i) ok = t[i] >= INT32_MIN && t[i] <= INT32_MAX;
      if (!ok) return Fail(name + " has an invalid translation \"" + std::string(translation) + "\"");
      for (int i = 0; i < 3; ++i) node.xf.t[i] = t[i];
    }
    node.firstChild = uint32_t(children_.size());
    node.childCount = 1;
    children_.push_back(child);
  } else if (id == kGroupChunk) {
    int32_t count;
    if (!c.Count(count, 4)) return Malformed(id, offset);
    node.firstChild = uint32_t(children_.size());
    node.childCount = uint32_t(count);
    for (int32_t i = 0; i < count; ++i) {
      int32_t child = -1;
      c.I32(child);  // the count was checked against the bytes
      children_.push_back(child);
    }
  } else {
    int32_t count;
    if (!c.Count(count, 8)) return Malformed(id, offset);
    bool chosen = false;
    for (int32_t i = 0; i < count; ++i) {
      int32_t model;
      std::string_view frame;
      if (!c.I32(model) || !c.Dict([&](std::string_view k, std::string_view v) {
            if (k == "_f") frame = v;
          }))
        return Malformed(id, offset);
      NoteFrame(frame);
      if (!chosen && (i == 0 || frame == "0")) {
        node.model = model;
        chosen = frame == "0";
      }
    }
    if (count > 0 && node.model < 0) return Fail(name + " refers to model " + std::to_string(node.model));
  }
  nodes_.push_back(node);
  return true;
}

void Reader::NoteFrame(std::string_view frame) {
  int64_t f;
  if (!frame.empty() && ParseInt(frame, f) && f >= 0 && f < INT32_MAX)
    frames_ = std::max(frames_, int(f) + 1);
}

void Reader::PlaceWithoutGraph(std::vector<Placement>& placements) {
  // Several models without a scene graph are the frames of an animation; the first stands where
  // the source editor puts a new model: centred on x and y, on z = 0.
  if (models_.empty()) return;
  frames_ = int(models_.size());
  Placement p{0, {}};
  p.xf.t[2] = models_[0].size[2] / 2;
  placements.push_back(p);
}

bool Reader::PlaceByGraph(std::vector<Placement>& placements) {
  std::unordered_map<int32_t, uint32_t> byId;
  byId.reserve(nodes_.size());
  for (uint32_t i = 0; i < nodes_.size(); ++i) {
    if (!byId.emplace(nodes_[i].id, i).second)
      return Fail("the scene graph holds node " + std::to_string(nodes_[i].id) + " twice");
  }
  auto root = byId.find(0);
  if (root == byId.end()) return Fail("the scene graph has no root node 0");

  // Child ids become node indices; every id must name a node and every model must exist.
  std::vector<uint32_t> childIndex(children_.size());
  for (const Node& n : nodes_) {
    for (uint32_t i = n.firstChild; i < n.firstChild + n.childCount; ++i) {
      auto it = byId.find(children_[i]);
      if (it == byId.end())
        return Fail("node " + std::to_string(n.id) + " refers to node " + std::to_string(children_[i]) +
                    ", which does not exist");
      childIndex[i] = it->second;
    }
    if (n.kind == kShapeChunk && n.model >= int32_t(models_.size()))
      return Fail("node " + std::to_string(n.id) + " refers to model " + std::to_string(n.model) +
                  ", but the file holds " + std::to_string(models_.size()) + " models");
  }

  // Depth first from the root with an explicit stack, so a deep graph cannot exhaust the call
  // stack. A node is entered once for every path to it (instances); one already on the path is a
  // cycle.
  std::vector<uint8_t> onPath(nodes_.size(), 0);
  int64_t visits = 0;
  struct Step {
    uint32_t node;
    uint32_t next;
    bool hidden;
    Transform xf;
  };
  std::vector<Step> stack;
  auto enter = [&](uint32_t index, const Transform& parent, bool hidden) {
    if (++visits > VoxFile::kMaxNodeVisits)
      return Fail("the scene graph reaches more than " + std::to_string(VoxFile::kMaxNodeVisits) +
                  " nodes through its instances");
    const Node& n = nodes_[index];
    Transform xf = n.kind == kTransformChunk ? Transform::Compose(parent, n.xf) : parent;
    for (int64_t t : xf.t) {
      if (t > kMaxTranslation || t < -kMaxTranslation)
        return Fail("node " + std::to_string(n.id) + " places its contents too far from the origin");
    }
    auto layer = layerHidden_.find(n.layer);
    hidden = hidden || n.hidden || (layer != layerHidden_.end() && layer->second);
    if (n.kind == kShapeChunk && n.model >= 0) {
      if (hidden) {
        ++hiddenModels_;
      } else {
        placements.push_back({uint32_t(n.model), xf});
      }
    }
    onPath[index] = 1;
    stack.push_back({index, 0, hidden, xf});
    return true;
  };
  if (!enter(root->second, Transform{}, false)) return false;
  while (!stack.empty()) {
    Step& step = stack.back();
    const Node& n = nodes_[step.node];
    if (step.next == n.childCount) {
      onPath[step.node] = 0;
      stack.pop_back();
      continue;
    }
    uint32_t child = childIndex[n.firstChild + step.next++];
    if (onPath[child])
      return Fail("the scene graph has a cycle through node " + std::to_string(nodes_[child].id));
    Transform xf = step.xf;
    if (!enter(child, xf, step.hidden)) return false;
  }
  return true;
}

bool Reader::CheckLimits(const std::vector<Placement>& placements) {
  census_.resize(models_.size());
  int64_t faces = 0;  // below 2^20 placements of 2^24 voxels and 2^27 faces each: no overflow
  placedVoxels_ = 0;
  for (const Placement& p : placements) {
    ModelCensus& c = census_[p.model];
    if (!c.counted) Count(models_[p.model], limits_.maxBytes > 0, c);
    placedVoxels_ += c.count;
    faces += c.faces;
  }
  if (placedVoxels_ > limits_.maxVoxels)
    return Fail("the scene places " + std::to_string(placedVoxels_) + " voxels, more than the " +
                std::to_string(limits_.maxVoxels) + " a read may take");
  if (limits_.maxBytes > 0) {
    const int64_t bytes = placedVoxels_ * limits_.bytesPerVoxel + faces * limits_.bytesPerFace;
    constexpr int64_t kMB = 1000000;
    if (bytes > limits_.maxBytes)
      return Fail("the scene places " + std::to_string(placedVoxels_) + " voxels with " +
                  std::to_string(faces) + " open faces, which would take about " +
                  std::to_string((bytes + kMB / 2) / kMB) + " MB; the limit is " +
                  std::to_string(limits_.maxBytes / kMB) + " MB");
  }
  return true;
}

bool Reader::Emit(const std::vector<Placement>& placements, VoxScene& scene) {
  int64_t lo[3] = {INT64_MAX, INT64_MAX, INT64_MAX}, hi[3] = {INT64_MIN, INT64_MIN, INT64_MIN};
  for (const Placement& p : placements) {
    const Model& m = models_[p.model];
    // A signed permutation maps the model's box onto the box of its two corner voxels' cells.
    int64_t w0[3], w1[3];
    p.xf.Place(m.size, 0, 0, 0, w0);
    p.xf.Place(m.size, m.size[0] - 1, m.size[1] - 1, m.size[2] - 1, w1);
    for (int i = 0; i < 3; ++i) {
      int64_t a = std::min(w0[i], w1[i]), b = std::max(w0[i], w1[i]);
      if (a < -VoxFile::kMaxCoordinate || b > VoxFile::kMaxCoordinate)
        return Fail("the scene places model " + std::to_string(p.model) + " more than " +
                    std::to_string(VoxFile::kMaxCoordinate) + " voxels from the origin");
      lo[i] = std::min(lo[i], a);
      hi[i] = std::max(hi[i], b);
    }
  }

  Color colours[256];
  colours[0] = Color{};
  for (int c = 1; c < 256; ++c) {
    const uint8_t* p = palette_ + 4 * (c - 1);
    colours[c] = hasPalette_ ? ColorFromBytes(p[0], p[1], p[2]) : VoxFile::DefaultPaletteColor(c);
  }

  uint64_t extent[3] = {0, 0, 0};
  if (!placements.empty())
    for (int i = 0; i < 3; ++i) extent[i] = uint64_t(hi[i] - lo[i] + 1);
  // Each extent is below 2^21: the box has fewer than 2^63 cells. One placement cannot overlap
  // itself (its positions are unique, and a rotation keeps them so): it needs no set.
  const bool alone = placements.size() == 1;
  CellSet taken(alone ? 0 : extent[0] * extent[1] * extent[2], alone ? 0 : size_t(placedVoxels_));

  scene.placedModels = int(placements.size());
  scene.colourUse.assign(VoxFile::kPaletteSize, 0);
  scene.voxels.reserve(size_t(placedVoxels_));
  for (const Placement& p : placements) {
    const Model& m = models_[p.model];
    const ModelCensus& c = census_[p.model];
    scene.voxelsOutside += c.outside;
    scene.voxelsWithoutColour += c.withoutColour;
    scene.overlappingVoxels += c.repeated;
    const uint8_t* v = c.voxels;
    for (uint32_t i = 0; i < c.count; ++i, v += 4) {
      int64_t w[3];
      p.xf.Place(m.size, v[0], v[1], v[2], w);
      if (!alone && !taken.Insert((uint64_t(w[0] - lo[0]) * extent[1] + uint64_t(w[1] - lo[1])) * extent[2] +
                                  uint64_t(w[2] - lo[2]))) {
        ++scene.overlappingVoxels;
        continue;
      }
      // .vox is z up: its y is the editor's z.
      scene.voxels.push_back({int32_t(w[0]), int32_t(w[2]), int32_t(w[1]), colours[v[3]]});
      ++scene.colourUse[v[3] - 1];
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Writing

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  out.insert(out.end(), b, b + 4);
}

void PutString(std::vector<uint8_t>& out, std::string_view s) {
  PutU32(out, uint32_t(s.size()));
  out.insert(out.end(), s.begin(), s.end());
}

// Starts a chunk without children; EndChunk fills in its content size.
size_t BeginChunk(std::vector<uint8_t>& out, uint32_t id) {
  size_t at = out.size();
  PutU32(out, id);
  PutU32(out, 0);
  PutU32(out, 0);
  return at;
}

void EndChunk(std::vector<uint8_t>& out, size_t at) {
  uint32_t n = uint32_t(out.size() - at - kChunkHeaderBytes);
  for (int i = 0; i < 4; ++i) out[at + 4 + i] = uint8_t(n >> (8 * i));
}

std::string Translation(const int64_t t[3]) {
  return std::to_string(t[0]) + " " + std::to_string(t[1]) + " " + std::to_string(t[2]);
}

// Distinct packed colours in order of first appearance, with how often each occurs.
class ColourCounter {
 public:
  ColourCounter() : keys_(1024, kEmpty), values_(1024) {}

  uint32_t Add(uint32_t rgb) {
    if (rgb == lastKey_) {
      ++counts_[lastValue_];
      return lastValue_;
    }
    if (2 * (colours_.size() + 1) > keys_.size()) Grow();
    size_t i = Slot(rgb);
    if (keys_[i] == kEmpty) {
      keys_[i] = rgb;
      values_[i] = uint32_t(colours_.size());
      colours_.push_back(rgb);
      counts_.push_back(0);
    }
    lastKey_ = rgb;
    lastValue_ = values_[i];
    ++counts_[lastValue_];
    return lastValue_;
  }
  // The distinct index of a colour, or -1.
  int64_t Find(uint32_t rgb) const {
    size_t i = Slot(rgb);
    return keys_[i] == kEmpty ? -1 : int64_t(values_[i]);
  }
  const std::vector<uint32_t>& Colours() const { return colours_; }
  const std::vector<uint64_t>& Counts() const { return counts_; }

 private:
  static constexpr uint32_t kEmpty = ~uint32_t{0};  // packed colours use 24 bits
  size_t Slot(uint32_t rgb) const {
    size_t mask = keys_.size() - 1;
    size_t i = size_t((rgb * 0x9E3779B1u) >> 8) & mask;
    while (keys_[i] != kEmpty && keys_[i] != rgb) i = (i + 1) & mask;
    return i;
  }
  void Grow() {
    keys_.assign(keys_.size() * 2, kEmpty);
    values_.assign(keys_.size(), 0);
    for (uint32_t d = 0; d < colours_.size(); ++d) {
      size_t i = Slot(colours_[d]);
      keys_[i] = colours_[d];
      values_[i] = d;
    }
  }

  std::vector<uint32_t> keys_, values_;
  std::vector<uint32_t> colours_;
  std::vector<uint64_t> counts_;
  uint32_t lastKey_ = kEmpty, lastValue_ = 0;
};

int ColourDistance(uint32_t a, uint32_t b) {
  int d = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    int e = int((a >> shift) & 0xff) - int((b >> shift) & 0xff);
    d += e * e;
  }
  return d;
}

struct Tile {
  uint64_t key;
  int64_t lo[3] = {INT64_MAX, INT64_MAX, INT64_MAX}, hi[3] = {INT64_MIN, INT64_MIN, INT64_MIN};
  uint32_t count = 0, first = 0;
};

}  // namespace

Color VoxFile::DefaultPaletteColor(int index) {
  if (index < 1 || index > 255) return Color::Black();
  // Entries 1..215 walk a 6 x 6 x 6 cube from white down in steps of 0x33 (blue fastest, then
  // green, then red), leaving out black; then come ramps of red, green, blue and grey.
  if (index <= 215) {
    int k = index - 1;
    return ColorFromBytes(uint8_t((5 - k / 36) * 0x33), uint8_t((5 - k / 6 % 6) * 0x33),
                          uint8_t((5 - k % 6) * 0x33));
  }
  static constexpr uint8_t kRamp[10] = {0xee, 0xdd, 0xbb, 0xaa, 0x88, 0x77, 0x55, 0x44, 0x22, 0x11};
  int j = index - 216;
  uint8_t level = kRamp[j % 10];
  switch (j / 10) {
    case 0:
      return ColorFromBytes(level, 0, 0);
    case 1:
      return ColorFromBytes(0, level, 0);
    case 2:
      return ColorFromBytes(0, 0, level);
    default:
      return ColorFromBytes(level, level, level);
  }
}

bool VoxFile::Read(std::span<const uint8_t> bytes, VoxScene& out, std::string* error,
                   const VoxLimits& limits) {
  Reader reader(bytes, limits);
  if (reader.Run(out)) return true;
  if (error) *error = reader.Error();
  return false;
}

bool VoxFile::Write(std::span<const VoxVoxel> voxels, std::span<const Color> paletteFirst,
                    std::vector<uint8_t>& out, std::string* error, VoxWriteStats* stats) {
  const size_t n = voxels.size();
  for (const VoxVoxel& v : voxels) {
    for (int32_t c : {v.x, v.y, v.z}) {
      if (c < -kMaxCoordinate || c > kMaxCoordinate) {
        if (error)
          *error = "the voxel at (" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " +
                   std::to_string(v.z) + ") lies more than " + std::to_string(kMaxCoordinate) +
                   " voxels from the origin";
        return false;
      }
    }
  }

  // Colours: count the distinct ones, keep the 255 most used (ties to the one seen first) and
  // give every other the file index of its nearest kept colour.
  ColourCounter counter;
  std::vector<uint32_t> colourOf(n);
  for (size_t i = 0; i < n; ++i) colourOf[i] = counter.Add(PackRgb(voxels[i].color));
  const std::vector<uint32_t>& distinct = counter.Colours();
  const std::vector<uint64_t>& counts = counter.Counts();
  std::vector<uint32_t> byUse(distinct.size());
  for (uint32_t d = 0; d < byUse.size(); ++d) byUse[d] = d;
  std::stable_sort(byUse.begin(), byUse.end(), [&](uint32_t a, uint32_t b) { return counts[a] > counts[b]; });
  const size_t kept = std::min<size_t>(distinct.size(), kPaletteSize);
  std::vector<uint8_t> isKept(distinct.size(), 0);
  for (size_t r = 0; r < kept; ++r) isKept[byUse[r]] = 1;

  std::vector<uint32_t> filePalette;  // packed colours, entry i is colour index i + 1
  std::vector<uint8_t> fileIndex(distinct.size(), 0);
  size_t room = kPaletteSize - kept;
  // Repeated slot colours are written again, so that every slot finds its colour at its own
  // place; the voxels take the first entry of their colour.
  for (const Color& c : paletteFirst) {
    uint32_t rgb = PackRgb(c);
    int64_t d = counter.Find(rgb);
    if (d >= 0 && isKept[d] && fileIndex[d] == 0) {
      filePalette.push_back(rgb);
      fileIndex[d] = uint8_t(filePalette.size());
    } else if (room > 0) {  // unused by the voxels, or a repeat
      filePalette.push_back(rgb);
      --room;
    }
  }
  for (size_t r = 0; r < kept; ++r) {
    uint32_t d = byUse[r];
    if (fileIndex[d] == 0) {
      filePalette.push_back(distinct[d]);
      fileIndex[d] = uint8_t(filePalette.size());
    }
  }
  const size_t merged = distinct.size() - kept;
  for (size_t r = kept; r < byUse.size(); ++r) {
    uint32_t d = byUse[r];
    size_t best = 0;
    int bestDistance = INT32_MAX;
    for (size_t k = 0; k < kept; ++k) {
      int e = ColourDistance(distinct[d], distinct[byUse[k]]);
      if (e < bestDistance) {
        bestDistance = e;
        best = k;
      }
    }
    fileIndex[d] = fileIndex[byUse[best]];
  }

  // Models: the scene's box, in .vox axes, cut into tiles of 256 per axis; each tile that holds
  // voxels becomes a model as large as its voxels need.
  auto voxAxes = [](const VoxVoxel& v, int64_t p[3]) {
    p[0] = v.x;
    p[1] = v.z;
    p[2] = v.y;
  };
  int64_t lo[3] = {0, 0, 0};
  if (n > 0) {
    lo[0] = lo[1] = lo[2] = INT64_MAX;
    for (const VoxVoxel& v : voxels) {
      int64_t p[3];
      voxAxes(v, p);
      for (int i = 0; i < 3; ++i) lo[i] = std::min(lo[i], p[i]);
    }
  }
  std::vector<Tile> tiles;
  std::vector<uint32_t> tileOf(n);
  {
    std::unordered_map<uint64_t, uint32_t> tileIndex;
    uint64_t lastKey = ~uint64_t{0};
    uint32_t last = 0;
    for (size_t i = 0; i < n; ++i) {
      int64_t p[3];
      voxAxes(voxels[i], p);
      uint64_t key = uint64_t((p[0] - lo[0]) >> 8) | uint64_t((p[1] - lo[1]) >> 8) << 16 |
                     uint64_t((p[2] - lo[2]) >> 8) << 32;
      if (key != lastKey) {
        auto [it, added] = tileIndex.emplace(key, uint32_t(tiles.size()));
        if (added) tiles.push_back(Tile{key});
        lastKey = key;
        last = it->second;
      }
      Tile& tile = tiles[last];
      tileOf[i] = last;
      ++tile.count;
      for (int a = 0; a < 3; ++a) {
        tile.lo[a] = std::min(tile.lo[a], p[a]);
        tile.hi[a] = std::max(tile.hi[a], p[a]);
      }
    }
  }
  // Tiles in z, y, x order of the grid, so the file does not depend on the order of the voxels.
  std::vector<uint32_t> rank(tiles.size());
  {
    std::vector<uint32_t> order(tiles.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](uint32_t a, uint32_t b) { return tiles[a].key < tiles[b].key; });
    std::vector<Tile> sorted;
    sorted.reserve(tiles.size());
    for (uint32_t r = 0; r < order.size(); ++r) {
      rank[order[r]] = r;
      sorted.push_back(tiles[order[r]]);
    }
    tiles = std::move(sorted);
  }
  if (tiles.empty()) {
    Tile empty{0};
    empty.lo[0] = empty.lo[1] = empty.lo[2] = 0;
    empty.hi[0] = empty.hi[1] = empty.hi[2] = 0;
    tiles.push_back(empty);
  }
  uint32_t running = 0;
  for (Tile& t : tiles) {
    t.first = running;
    running += t.count;
  }
  std::vector<uint32_t> byTile(n);
  {
    std::vector<uint32_t> next(tiles.size());
    for (size_t t = 0; t < tiles.size(); ++t) next[t] = tiles[t].first;
    for (size_t i = 0; i < n; ++i) byTile[next[rank[tileOf[i]]]++] = uint32_t(i);
  }

  std::vector<uint8_t> bytes;
  bytes.reserve(20 + tiles.size() * 200 + 4 * n + kPaletteBytes + 200);
  PutU32(bytes, kMagic);
  PutU32(bytes, uint32_t(kWrittenVersion));
  PutU32(bytes, kMainChunk);
  PutU32(bytes, 0);
  PutU32(bytes, 0);  // children size, filled in at the end
  for (const Tile& t : tiles) {
    size_t at = BeginChunk(bytes, kSizeChunk);
    for (int a = 0; a < 3; ++a) PutU32(bytes, uint32_t(t.hi[a] - t.lo[a] + 1));
    EndChunk(bytes, at);
    at = BeginChunk(bytes, kVoxelChunk);
    PutU32(bytes, t.count);
    size_t base = bytes.size();
    bytes.resize(base + 4 * size_t(t.count));
    uint8_t* w = bytes.data() + base;
    for (uint32_t k = 0; k < t.count; ++k, w += 4) {
      uint32_t i = byTile[t.first + k];
      int64_t p[3];
      voxAxes(voxels[i], p);
      w[0] = uint8_t(p[0] - t.lo[0]);
      w[1] = uint8_t(p[1] - t.lo[1]);
      w[2] = uint8_t(p[2] - t.lo[2]);
      w[3] = fileIndex[colourOf[i]];
    }
    EndChunk(bytes, at);
  }

  // Scene graph: root transform 0 -> group 1 -> per model a transform (2 + 2i) and a shape (3 + 2i).
  size_t at = BeginChunk(bytes, kTransformChunk);
  for (uint32_t v : {0u, 0u, 1u, ~0u, ~0u, 1u, 0u})
    PutU32(bytes, v);  // id, {}, child, reserved, layer, frames, {}
  EndChunk(bytes, at);
  at = BeginChunk(bytes, kGroupChunk);
  PutU32(bytes, 1);
  PutU32(bytes, 0);
  PutU32(bytes, uint32_t(tiles.size()));
  for (uint32_t i = 0; i < tiles.size(); ++i) PutU32(bytes, 2 + 2 * i);
  EndChunk(bytes, at);
  for (uint32_t i = 0; i < tiles.size(); ++i) {
    const Tile& t = tiles[i];
    // The reader's centring run backwards: voxel v lands at v - floor(size / 2) + translation.
    int64_t translation[3];
    for (int a = 0; a < 3; ++a) translation[a] = t.lo[a] + (t.hi[a] - t.lo[a] + 1) / 2;
    at = BeginChunk(bytes, kTransformChunk);
    for (uint32_t v : {2 + 2 * i, 0u, 3 + 2 * i, ~0u, 0u, 1u, 1u}) PutU32(bytes, v);
    PutString(bytes, "_t");
    PutString(bytes, Translation(translation));
    EndChunk(bytes, at);
    at = BeginChunk(bytes, kShapeChunk);
    for (uint32_t v : {3 + 2 * i, 0u, 1u, i, 0u}) PutU32(bytes, v);  // id, {}, models, model, {}
    EndChunk(bytes, at);
  }
  at = BeginChunk(bytes, kLayerChunk);
  for (uint32_t v : {0u, 0u, ~0u}) PutU32(bytes, v);  // id, {}, reserved
  EndChunk(bytes, at);
  at = BeginChunk(bytes, kPaletteChunk);
  for (size_t i = 0; i < 256; ++i) {
    uint32_t rgb = i < filePalette.size() ? filePalette[i] : 0;
    PutU32(bytes, rgb | 0xff000000u);
  }
  EndChunk(bytes, at);
  uint32_t childBytes = uint32_t(bytes.size() - 20);
  for (int i = 0; i < 4; ++i) bytes[16 + i] = uint8_t(childBytes >> (8 * i));

  if (stats) {
    stats->models = int(tiles.size());
    stats->colours = int(filePalette.size());
    stats->mergedColours = int(merged);
  }
  out = std::move(bytes);
  return true;
}

}  // namespace vw
