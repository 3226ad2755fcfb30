#include "meshfiles/ThreeMfWriter.h"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <utility>

#include "engine/FlatIndex.h"
#include "meshfiles/ColouredMesh.h"
#include "meshfiles/PartPipeline.h"
#include "meshfiles/ZipWriter.h"

namespace vw {

namespace {

// What print software takes as a coordinate, in millimetres.
constexpr float kMaxCoordinate = 1e9f;

constexpr const char* kContentTypes =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">\n"
    "\t<Default Extension=\"jpeg\" ContentType=\"image/jpeg\" />\n"
    "\t<Default Extension=\"jpg\" ContentType=\"image/jpeg\" />\n"
    "\t<Default Extension=\"model\" ContentType=\"application/vnd.ms-package.3dmanufacturing-3dmodel+xml\" "
    "/>\n"
    "\t<Default Extension=\"png\" ContentType=\"image/png\" />\n"
    "\t<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\" "
    "/>\n"
    "\t<Default Extension=\"texture\" "
    "ContentType=\"application/vnd.ms-package.3dmanufacturing-3dmodeltexture\" "
    "/>\n"
    "</Types>\n";

constexpr const char* kRelationships =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\n"
    "\t<Relationship Type=\"http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel\" "
    "Target=\"/3D/3dmodel.model\" Id=\"rel0\" />\n"
    "</Relationships>\n";

constexpr const char* kModelStart =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<model xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\" unit=\"millimeter\" "
    "xml:lang=\"en-US\" xmlns:m=\"http://schemas.microsoft.com/3dmanufacturing/material/2015/02\" "
    "xmlns:p=\"http://schemas.microsoft.com/3dmanufacturing/production/2015/06\" "
    "xmlns:b=\"http://schemas.microsoft.com/3dmanufacturing/beamlattice/2017/02\" "
    "xmlns:s=\"http://schemas.microsoft.com/3dmanufacturing/slice/2015/07\">\n"
    "\t<resources>\n"
    "\t\t<basematerials id=\"1\">\n";

struct PositionHash {
  size_t operator()(const Vector3& v) const {
    uint64_t h = std::bit_cast<uint32_t>(v.x + 0.0f);
    h = h * 0x9E3779B97F4A7C15ull ^ std::bit_cast<uint32_t>(v.y + 0.0f);
    h = h * 0x9E3779B97F4A7C15ull ^ std::bit_cast<uint32_t>(v.z + 0.0f);
    return static_cast<size_t>(h ^ (h >> 29));
  }
};

struct RgbHash {
  size_t operator()(uint32_t c) const { return c * 0x9E3779B9u; }
};

// The welded vertices of the whole mesh, numbered in order of first use: a table of 32-bit
// numbers over the positions themselves, so each vertex costs its position and a few slots.
// Find may run on several threads once the inserts are done.
class Weld {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  uint32_t Find(const Vector3& p) const {
    for (size_t i = PositionHash{}(p)&mask_;; i = (i + 1) & mask_) {
      const uint32_t s = slots_[i];
      if (s == kNone || At(s) == p) return s;
    }
  }
  // The number of `p`, and whether it is new.
  std::pair<uint32_t, bool> Insert(const Vector3& p) {
    if ((size_ + 1) * 2 > slots_.size()) Grow();
    size_t i = PositionHash{}(p)&mask_;
    for (; slots_[i] != kNone; i = (i + 1) & mask_)
      if (At(slots_[i]) == p) return {slots_[i], false};
    if (size_ % kBlock == 0) blocks_.emplace_back().reserve(kBlock);
    blocks_.back().push_back(p);
    slots_[i] = static_cast<uint32_t>(size_++);
    return {slots_[i], true};
  }
  size_t size() const { return size_; }

 private:
  // Positions are kept in blocks, so that growing never copies them all.
  static constexpr size_t kBlock = 1 << 16;

  const Vector3& At(uint32_t k) const { return blocks_[k / kBlock][k % kBlock]; }
  void Grow() {
    // The new table first, then the old one goes: the two are held together only briefly.
    std::vector<uint32_t> larger(std::max<size_t>(1024, slots_.size() * 2), kNone);
    slots_ = std::move(larger);
    mask_ = slots_.size() - 1;
    for (uint32_t k = 0; k < size_; ++k) {
      size_t i = PositionHash{}(At(k)) & mask_;
      while (slots_[i] != kNone) i = (i + 1) & mask_;
      slots_[i] = k;
    }
  }
  std::vector<uint32_t> slots_;
  std::vector<std::vector<Vector3>> blocks_;
  size_t size_ = 0, mask_ = 0;
};

// Numbers held in as few bytes each as the largest needs: a colour's place per triangle, most
// often in one byte.
class NarrowList {
 public:
  void Push(uint32_t v) {
    if (width_ < 4 && v >> (8 * width_)) Widen(v < 0x10000 ? 2 : 4);
    for (size_t b = 0; b < width_; ++b) bytes_.push_back(static_cast<uint8_t>(v >> (8 * b)));
  }
  size_t size() const { return bytes_.size() / width_; }
  uint32_t operator[](size_t i) const {
    uint32_t v = 0;
    for (size_t b = 0; b < width_; ++b) v |= static_cast<uint32_t>(bytes_[i * width_ + b]) << (8 * b);
    return v;
  }

 private:
  void Widen(size_t width) {
    NarrowList wider;
    wider.width_ = width;
    wider.bytes_.reserve(bytes_.size() / width_ * width);
    for (size_t i = 0; i < size(); ++i) wider.Push((*this)[i]);
    *this = std::move(wider);
  }
  std::vector<uint8_t> bytes_;
  size_t width_ = 1;
};

// A part's vertices joined within the part: `first` the vertex of each distinct position in
// order of first use, `local` each vertex's place in `first`.
struct PartWeld {
  std::vector<uint32_t> first, local;
  explicit PartWeld(const Mesh& m) : local(m.vertices.size()) {
    FlatIndex<Vector3, PositionHash> seen(m.vertices.size() / 2);
    for (size_t i = 0; i < m.vertices.size(); ++i) {
      const auto [index, added] = seen.Insert(m.vertices[i], static_cast<uint32_t>(first.size()));
      if (added) first.push_back(static_cast<uint32_t>(i));
      local[i] = index;
    }
  }
  // The whole mesh's number of each of `first`.
  std::vector<uint32_t> Numbers(const Mesh& m, const Weld& weld) const {
    std::vector<uint32_t> n(first.size());
    for (size_t j = 0; j < first.size(); ++j) n[j] = weld.Find(m.vertices[first[j]]);
    return n;
  }
};

// A name-like UUID (version 5 layout) from the model's bytes: the same model gives the same
// file, and different models different identities.
class ContentId {
 public:
  void Add(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
      a_ = (a_ ^ p[i]) * 0x100000001B3ull;
      b_ = (b_ ^ p[i]) * 0x100000001B3ull;
    }
  }
  std::string Uuid(uint64_t salt) const {
    uint64_t hi = Mix(a_ ^ salt), lo = Mix(b_ + salt);
    hi = (hi & ~0xF000ull) | 0x5000ull;
    lo = (lo & ~(3ull << 62)) | (2ull << 62);
    char text[40];
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(hi >> 32),
                  static_cast<unsigned>(hi >> 16 & 0xFFFF), static_cast<unsigned>(hi & 0xFFFF),
                  static_cast<unsigned>(lo >> 48), static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFull));
    return text;
  }

 private:
  static uint64_t Mix(uint64_t x) {
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDull;
    x ^= x >> 33;
    x *= 0xC4CEB9FE1A85EC53ull;
    return x ^ (x >> 33);
  }
  uint64_t a_ = 0xCBF29CE484222325ull, b_ = 0x84222325CBF29CE4ull;
};

uint32_t Rgb(const Color& c) {
  auto channel = [](float v) {
    return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  return channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
}

// In print axes and millimetres (see the header).
struct Point {
  float x, y, z;
};

Point PrintPoint(const Vector3& v, float mm) { return {v.z * mm, -v.x * mm, v.y * mm}; }

// A coordinate as print software has always read them from the editor: millionths cut toward
// zero in single precision, "0" when none is left.
void AppendCoordinate(std::string& out, float v) {
  const auto millionths = static_cast<int64_t>(v * 1000000.0f);
  if (millionths == 0) {
    out += '0';
    return;
  }
  if (millionths < 0) out += '-';
  const uint64_t a =
      millionths < 0 ? 0 - static_cast<uint64_t>(millionths) : static_cast<uint64_t>(millionths);
  char text[24];
  char* end = std::to_chars(text, text + sizeof text, a / 1000000).ptr;
  *end++ = '.';
  const auto fraction = static_cast<uint32_t>(a % 1000000);
  for (uint32_t d = 100000; d > 0; d /= 10) *end++ = static_cast<char>('0' + fraction / d % 10);
  out.append(text, end);
}

void AppendNumber(std::string& out, uint32_t n) {
  char text[12];
  out.append(text, std::to_chars(text, text + sizeof text, n).ptr);
}

uint32_t Crc(const std::string& s) {
  return static_cast<uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(s.data()), s.size()));
}

// What a part hands from its worker to the writing thread.
struct PartWork {
  std::string fault;
  std::vector<Vector3> positions;        // first pass: its distinct positions
  std::vector<uint32_t> faces, colours;  // second pass: welded corners and colour per triangle
  uint32_t crc = 0;                      // the text passes: the CRC of the text
};

}  // namespace

bool ThreeMfWriter::WriteFile(const std::string& path, const Mesh& mesh, float mmPerVoxel,
                              const std::function<void(float)>& progress, std::string* failure) {
  std::string error;
  if (!ColouredMesh::Check(mesh, false, error)) return ColouredMesh::Fail("3MF", path, error, failure);
  return WriteFile(path, MeshParts::Of(mesh), mmPerVoxel, progress, failure);
}

bool ThreeMfWriter::WriteFile(const std::string& path, const MeshParts& parts, float mmPerVoxel,
                              const std::function<void(float)>& progress, std::string* failure) {
  auto fail = [&](const std::string& what) { return ColouredMesh::Fail("3MF", path, what, failure); };
  std::string error;
  if (!ColouredMesh::CheckVoxelSize(mmPerVoxel, error)) return fail(error);
  const size_t count = parts.count;
  // Four passes over the parts: the vertices, then the triangles and colours, which name the
  // object before the mesh comes; then the text of each. The first two take a fifth of the time.
  size_t done = 0;
  auto report = [&] {
    ++done;
    if (progress) progress(static_cast<float>(done) / static_cast<float>(4 * count + 1));
  };
  auto partFault = [&](size_t k, const std::string& fault) {
    return fail((count > 1 ? "part " + std::to_string(k) + ": " : std::string()) + fault);
  };
  std::vector<PartWork> work(count);

  // The welded vertices, numbered in order of first use.
  Weld weld;
  ContentId id;
  std::vector<uint32_t> firstNew(count);
  size_t triangles = 0;
  bool ok = PartPipeline::Run(
      count,
      [&](size_t k) {
        PartWork& w = work[k];
        const auto mesh = parts.make(k);
        if (!ColouredMesh::CheckPart(*mesh, false, w.fault)) return std::string();
        for (const Vector3& v : mesh->vertices) {
          const Point p = PrintPoint(v, mmPerVoxel);
          if (!(std::fabs(p.x) <= kMaxCoordinate && std::fabs(p.y) <= kMaxCoordinate &&
                std::fabs(p.z) <= kMaxCoordinate)) {
            w.fault = "a coordinate lies beyond a billion millimetres; choose a smaller voxel size";
            return std::string();
          }
        }
        const PartWeld local(*mesh);
        w.positions.reserve(local.first.size());
        for (uint32_t i : local.first) w.positions.push_back(mesh->vertices[i]);
        return std::string();
      },
      [&](size_t k, std::string&) {
        PartWork& w = work[k];
        if (!w.fault.empty()) return false;
        firstNew[k] = static_cast<uint32_t>(weld.size());
        for (const Vector3& v : w.positions)
          if (weld.Insert(v).second) {
            const Point p = PrintPoint(v, mmPerVoxel);
            id.Add(&p, sizeof p);
          }
        w.positions = std::vector<Vector3>();  // (= {} would keep the capacity)
        report();
        return true;
      });
  for (size_t k = 0; !ok && k < count; ++k)
    if (!work[k].fault.empty()) return partFault(k, work[k].fault);
  if (weld.size() > std::numeric_limits<uint32_t>::max() - 1) return fail("too many vertices or triangles");

  // The triangles a, c, b over the welded vertices, and the colours in order of first use.
  std::vector<uint32_t> palette;
  std::unordered_map<uint32_t, uint32_t, RgbHash> paletteIndex;
  NarrowList materials;  // per triangle
  ok = PartPipeline::Run(
      count,
      [&](size_t k) {
        PartWork& w = work[k];
        const auto mesh = parts.make(k);
        const PartWeld local(*mesh);
        const std::vector<uint32_t> numbers = local.Numbers(*mesh, weld);
        const std::vector<int32_t> tris = mesh->GetAllTriangles();
        w.faces.resize(tris.size());
        w.colours.resize(tris.size() / 3);
        for (size_t t = 0; t < tris.size(); t += 3) {
          w.faces[t] = numbers[local.local[tris[t]]];
          w.faces[t + 1] = numbers[local.local[tris[t + 2]]];
          w.faces[t + 2] = numbers[local.local[tris[t + 1]]];
          w.colours[t / 3] = Rgb(mesh->colors[tris[t]]);
        }
        return std::string();
      },
      [&](size_t k, std::string&) {
        PartWork& w = work[k];
        id.Add(w.faces.data(), w.faces.size() * sizeof w.faces[0]);
        triangles += w.colours.size();
        for (uint32_t rgb : w.colours) {
          const auto [it, added] = paletteIndex.try_emplace(rgb, static_cast<uint32_t>(palette.size()));
          if (added) palette.push_back(rgb);
          materials.Push(it->second);
        }
        w.faces = std::vector<uint32_t>();
        w.colours = std::vector<uint32_t>();
        report();
        return true;
      });
  if (triangles == 0) return fail("the mesh has no triangles");
  if (triangles > std::numeric_limits<uint32_t>::max() / 3) return fail("too many vertices or triangles");
  for (size_t t = 0; t < materials.size(); ++t) {
    const uint32_t index = materials[t];
    id.Add(&index, sizeof index);
  }
  materials = {};
  id.Add(palette.data(), palette.size() * sizeof palette[0]);

  ZipWriter zip;
  auto zipFail = [&] { return fail(error); };
  if (!zip.Open(path, &error) || !zip.Begin("3D/3dmodel.model", &error)) return zipFail();
  std::string head = kModelStart;
  for (uint32_t c : palette) {
    char line[80];
    std::snprintf(line, sizeof line, "\t\t\t<base name=\"#%06X\" displaycolor=\"#%06XFF\" />\n", c, c);
    head += line;
  }
  head += "\t\t</basematerials>\n\t\t<object id=\"2\" name=\"Model\" type=\"model\" p:UUID=\"" + id.Uuid(1) +
          "\" pid=\"1\" pindex=\"0\">\n\t\t\t<mesh>\n\t\t\t\t<vertices>\n";
  if (!zip.Add(head, &error)) return zipFail();

  // A pass of text made on the workers, their CRCs with it, deflated here in order.
  auto writeText = [&](const std::function<std::string(size_t)>& textOf) {
    return PartPipeline::Run(
        count,
        [&](size_t k) {
          std::string text = textOf(k);
          work[k].crc = Crc(text);
          return text;
        },
        [&](size_t k, std::string& text) {
          report();
          return zip.Add(text, work[k].crc, &error);
        });
  };
  // Each welded vertex in the part that first uses it.
  ok = writeText([&](size_t k) {
    const auto mesh = parts.make(k);
    const PartWeld local(*mesh);
    const std::vector<uint32_t> numbers = local.Numbers(*mesh, weld);
    // The longest lines, so that the text is never moved as it grows.
    std::string text;
    text.reserve(numbers.size() * 85);
    for (size_t j = 0; j < numbers.size(); ++j) {
      if (numbers[j] < firstNew[k]) continue;
      const Point p = PrintPoint(mesh->vertices[local.first[j]], mmPerVoxel);
      text += "\t\t\t\t\t<vertex x=\"";
      AppendCoordinate(text, p.x);
      text += "\" y=\"";
      AppendCoordinate(text, p.y);
      text += "\" z=\"";
      AppendCoordinate(text, p.z);
      text += "\" />\n";
    }
    return text;
  });
  if (!ok || !zip.Add("\t\t\t\t</vertices>\n\t\t\t\t<triangles>\n", &error)) return zipFail();

  ok = writeText([&](size_t k) {
    const auto mesh = parts.make(k);
    const PartWeld local(*mesh);
    const std::vector<uint32_t> numbers = local.Numbers(*mesh, weld);
    const std::vector<int32_t> tris = mesh->GetAllTriangles();
    std::string text;
    text.reserve(tris.size() / 3 * 90);
    for (size_t t = 0; t < tris.size(); t += 3) {
      text += "\t\t\t\t\t<triangle v1=\"";
      AppendNumber(text, numbers[local.local[tris[t]]]);
      text += "\" v2=\"";
      AppendNumber(text, numbers[local.local[tris[t + 2]]]);
      text += "\" v3=\"";
      AppendNumber(text, numbers[local.local[tris[t + 1]]]);
      text += "\" pid=\"1\" p1=\"";
      AppendNumber(text, paletteIndex.at(Rgb(mesh->colors[tris[t]])));
      text += "\" />\n";
    }
    return text;
  });
  if (!ok) return zipFail();
  const std::string tail =
      "\t\t\t\t</triangles>\n\t\t\t</mesh>\n\t\t</object>\n\t</resources>\n\t<build p:UUID=\"" + id.Uuid(3) +
      "\">\n\t\t<item objectid=\"2\" p:UUID=\"" + id.Uuid(2) + "\" />\n\t</build>\n</model>\n";
  if (!zip.Add(tail, &error) || !zip.Begin("[Content_Types].xml", &error) ||
      !zip.Add(kContentTypes, &error) || !zip.Begin("_rels/.rels", &error) ||
      !zip.Add(kRelationships, &error) || !zip.Commit(&error))
    return zipFail();
  if (progress) progress(1);
  return true;
}

}  // namespace vw
