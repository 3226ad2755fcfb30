#include "meshfiles/ObjWriter.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <functional>

#include "engine/AtomicFileSet.h"
#include "engine/Log.h"
#include "engine/TexelLayout.h"
#include "meshfiles/GeneralFormat.h"
#include "meshfiles/PartPipeline.h"

namespace vw {

namespace {

// Text made a line at a time straight into a buffer, moved on to the section's text a few
// kilobytes at a time.
class LineBuffer {
 public:
  // Room for one more line of up to kMaxLine bytes, its parts copied in fixed-size pieces
  // that may reach past their own end.
  static constexpr size_t kMaxLine = 256;

  explicit LineBuffer(std::string& text) : text_(text) {}
  ~LineBuffer() { Flush(); }
  char* Line() {
    if (p_ > buf_ + sizeof buf_ - kMaxLine) Flush();
    return p_;
  }
  void Done(char* end) { p_ = end; }

 private:
  void Flush() {
    text_.append(buf_, static_cast<size_t>(p_ - buf_));
    p_ = buf_;
  }
  std::string& text_;
  char buf_[16 << 10];
  char* p_ = buf_;
};

char* Word(const char* word, size_t length, char* p) {
  std::memcpy(p, word, length);
  return p + length;
}

char* Number(float v, char* p) {
  *p++ = ' ';
  return p + GeneralFormat::Write(v, p);
}

// "key" and the numbers of `n` with z turned round (see VertexLines).
char* VectorLine(const char* key, size_t length, const Vector3& n, char* p) {
  p = Number(-n.z, Number(n.y, Number(n.x, Word(key, length, p))));
  *p++ = '\n';
  return p;
}

// The texts of recent lines, by the bits of their numbers: the normals of a voxel model point
// six ways, and a colour strip's texture coordinates are one pair per colour.
class LineTexts {
 public:
  template <class Make>
  char* Write(uint32_t a, uint32_t b, uint32_t c, char* out, Make&& make) {
    // The corners of a face mostly follow one another.
    if (!Holds(*last_, a, b, c)) {
      last_ = &entries_[(a * 3 + b * 5 + c * 7 + (a >> 13) + (b >> 11) + (c >> 9)) % kEntries];
      Entry& e = *last_;
      if (!Holds(e, a, b, c)) {
        e = {true, a, b, c, 0, {}};
        e.length = static_cast<uint8_t>(make(e.text) - e.text);
      }
    }
    std::memcpy(out, last_->text, sizeof last_->text);
    return out + last_->length;
  }

 private:
  static constexpr size_t kEntries = 256;
  struct Entry {
    bool used = false;
    uint32_t a = 0, b = 0, c = 0;
    uint8_t length = 0;
    char text[64];  // "vn" and three numbers, or "vt" and two, with their line feed
  };
  static bool Holds(const Entry& e, uint32_t a, uint32_t b, uint32_t c) {
    return e.used && e.a == a && e.b == b && e.c == c;
  }
  Entry entries_[kEntries];
  Entry* last_ = entries_;
};

uint32_t Bits(float v) { return std::bit_cast<uint32_t>(v); }

// " i/i/i" for vertex indices, the digits above the last two kept from one corner to the next
// (the corners of neighbouring faces share them).
class CornerTexts {
 public:
  char* Write(int64_t index, char* p) {
    const int64_t high = index / 100;
    const auto low = static_cast<size_t>(index % 100);
    if (high != high_) {
      high_ = high;
      const char* end = high == 0 ? highText_ : std::to_chars(highText_, highText_ + kMaxHigh, high).ptr;
      highLength_ = static_cast<size_t>(end - highText_);
    }
    // Below 100 the number has no upper digits and, below 10, one digit only.
    const char* lowText = kTwoDigits + 2 * low;
    const size_t lowLength = high == 0 && low < 10 ? 1 : 2;
    if (lowLength == 1) ++lowText;
    *p++ = ' ';
    for (int k = 0; k < 3; ++k) {
      std::memcpy(p, highText_, kMaxHigh);
      p += highLength_;
      std::memcpy(p, lowText, 2);
      p += lowLength;
      *p++ = '/';
    }
    return p - 1;
  }

 private:
  static constexpr size_t kMaxHigh = 24;
  static constexpr char kTwoDigits[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  int64_t high_ = 0;
  size_t highLength_ = 0;
  char highText_[kMaxHigh] = {};
};

constexpr const char* kMaterialLine = "\nusemtl MainMaterial\n";

// Appends one section of the text ("v", "vn" or "vt" lines) of one part.
void VertexLines(const Mesh& m, int section, std::string& text) {
  LineBuffer lines(text);
  if (section == 0) {
    text.reserve(m.vertices.size() * 24);
    // z turns round: the reader's frame is right-handed with x right and y up, so this keeps
    // the model's front facing the reader's +z as it faces the editor's camera.
    for (const Vector3& v : m.vertices) lines.Done(VectorLine("v", 1, v, lines.Line()));
  } else if (section == 1) {
    text.reserve(m.normals.size() * 12);
    LineTexts cache;
    for (const Vector3& n : m.normals) {
      lines.Done(cache.Write(Bits(n.x), Bits(n.y), Bits(n.z), lines.Line(),
                             [&n](char* p) { return VectorLine("vn", 2, n, p); }));
    }
  } else {
    text.reserve(m.uv.size() * 24);
    LineTexts cache;
    for (const Vector2& t : m.uv) {
      lines.Done(cache.Write(Bits(t.x), Bits(t.y), 0, lines.Line(), [&t](char* p) {
        p = Number(t.y, Number(t.x, Word("vt", 2, p)));
        *p++ = '\n';
        return p;
      }));
    }
  }
}

// Appends the "f" lines of sub-mesh `s` of one part, its vertices counted from `before`.
void FaceLines(const Mesh& m, int s, int64_t before, std::string& text) {
  const auto& tris = m.GetTriangles(s);
  // Three corners of "i/i/i" with the largest index's digits.
  const size_t digits = std::to_string(before + static_cast<int64_t>(m.vertices.size())).size();
  text.reserve(text.size() + tris.size() / 3 * (2 + 3 * (3 * digits + 3)));
  LineBuffer lines(text);
  CornerTexts corners;
  // Turning z round alone would mirror every triangle: two corners trade places, so that
  // faces wind counter-clockwise seen from outside, as right-handed readers expect.
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    char* p = Word("f", 1, lines.Line());
    p = corners.Write(before + tris[i] + 1, p);
    p = corners.Write(before + tris[i + 2] + 1, p);
    p = corners.Write(before + tris[i + 1] + 1, p);
    *p++ = '\n';
    lines.Done(p);
  }
}

// The text of a mesh in parts, handed to `out` in order, a section of a part at a time, made
// on worker threads while `out` takes the pieces before. Each sub-mesh has a block of its
// own with its "usemtl" line, made of that sub-mesh of every part in turn.
bool WriteText(const MeshParts& parts, const std::string& name,
               const std::function<bool(const std::string&)>& out) {
  if (!out("mtllib " + name + ".mtl\n")) return false;
  std::vector<size_t> vertexCounts(parts.count);
  int subMeshes = 0;
  for (int section = 0; section < 3; ++section) {
    if (section > 0 && !out("\n")) return false;
    const bool written = PartPipeline::Run(
        parts.count,
        [&](size_t k) {
          const auto m = parts.make(k);
          if (section == 0) {
            vertexCounts[k] = m->vertices.size();
            if (k == 0) subMeshes = m->SubMeshCount();
          }
          std::string text;
          VertexLines(*m, section, text);
          return text;
        },
        [&](size_t, std::string& text) { return out(text); });
    if (!written) return false;
  }
  std::vector<int64_t> before(parts.count + 1, 0);
  for (size_t k = 0; k < parts.count; ++k) before[k + 1] = before[k] + static_cast<int64_t>(vertexCounts[k]);
  const size_t blocks = static_cast<size_t>(subMeshes) * parts.count;
  return PartPipeline::Run(
      blocks,
      [&](size_t piece) {
        const int s = static_cast<int>(piece / parts.count);
        const size_t k = piece % parts.count;
        std::string text = k == 0 ? kMaterialLine : "";
        FaceLines(*parts.make(k), s, before[k], text);
        return text;
      },
      [&](size_t, std::string& text) { return out(text); });
}

}  // namespace

std::string ObjWriter::MeshToString(const Mesh& m, const std::string& name) {
  std::string text;
  WriteText(MeshParts::Of(m), name, [&text](const std::string& piece) {
    text += piece;
    return true;
  });
  return text;
}

std::string ObjWriter::MaterialText(const std::string& fileName) {
  return "newmtl MainMaterial\n"
         "Ka 1.000000 1.000000 1.000000 \n"
         "Kd 1.000000 1.000000 1.000000 \n"
         "Ks 0.000000 0.000000 0.000000 \n"
         "d 1.000000 \n"
         "illum 1 \n"
         "Ns 0.000000 \n"
         "map_Kd " +
         fileName + ".png";
}

Texture2D ObjWriter::ColorStrip(const std::vector<Color>& colors) {
  const TexelLayout layout(colors.size());
  Texture2D tex(layout.width(), layout.height());
  for (size_t i = 0; i < colors.size(); ++i) tex.SetPixel(layout.Column(i), layout.Row(i), colors[i]);
  // The padding repeats the last colour, so that a reader's mipmaps blend in nothing foreign.
  const size_t texels = static_cast<size_t>(layout.width()) * static_cast<size_t>(layout.height());
  for (size_t i = colors.size(); i < texels; ++i)
    tex.SetPixel(layout.Column(i), layout.Row(i), colors.back());
  return tex;
}

bool ObjWriter::Export(const Mesh& m, const std::string& path, const std::string& fileName,
                       const Texture2D& tex, std::string* failure) {
  return Export(MeshParts::Of(m), path, fileName, tex, failure);
}

bool ObjWriter::Export(const MeshParts& parts, const std::string& path, const std::string& fileName,
                       const Texture2D& tex, std::string* failure) {
  const std::string base = path + fileName;
  std::string error;
  auto fail = [&](const std::string& what) {
    const std::string text = "Textured export to " + base + ".obj failed: " + what;
    Log::Error(text);
    if (failure) *failure = text;
    return false;
  };
  std::vector<uint8_t> png = tex.EncodeToPNG();
  if (png.empty()) {
    return fail("cannot encode the " + std::to_string(tex.width()) + " x " + std::to_string(tex.height()) +
                " colour texture");
  }
  AtomicFileSet files;
  AtomicFileWriter* obj = files.Add(base + ".obj", &error);
  if (!obj) return fail(error);
  const bool written = WriteText(parts, fileName, [&](const std::string& piece) {
    return obj->Write(piece.data(), piece.size(), &error);
  });
  const std::string mtl = MaterialText(fileName);
  if (!written || !files.Add(base + ".mtl", mtl.data(), mtl.size(), &error) ||
      !files.Add(base + ".png", png.data(), png.size(), &error) || !files.Commit(&error))
    return fail(error);
  return true;
}

}  // namespace vw
