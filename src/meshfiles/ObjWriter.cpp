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

// The last number written and its text: a colour strip's texture coordinates repeat for the
// four corners of a face and take the slow path of the format.
struct RepeatedNumber {
  float value = 0;
  char text[GeneralFormat::kMaxChars] = {'0'};
  size_t length = 1;

  size_t Write(float v, char* out) {
    if (std::bit_cast<uint32_t>(v) != std::bit_cast<uint32_t>(value)) {
      value = v;
      length = GeneralFormat::Write(v, text);
    }
    std::memcpy(out, text, length);
    return length;
  }
};

// One line at a time in a stack buffer, appended in one piece.
class Line {
 public:
  explicit Line(const char* start) {
    while (*start) buf_[n_++] = *start++;
  }
  Line& Number(float v) {
    buf_[n_++] = ' ';
    n_ += GeneralFormat::Write(v, buf_ + n_);
    return *this;
  }
  Line& Number(float v, RepeatedNumber& last) {
    buf_[n_++] = ' ';
    n_ += last.Write(v, buf_ + n_);
    return *this;
  }
  Line& Corner(int64_t index) {
    buf_[n_++] = ' ';
    const size_t at = n_;
    n_ = static_cast<size_t>(std::to_chars(buf_ + n_, buf_ + sizeof buf_, index).ptr - buf_);
    const size_t digits = n_ - at;
    for (int k = 1; k < 3; ++k) {
      buf_[n_++] = '/';
      std::memcpy(buf_ + n_, buf_ + at, digits);
      n_ += digits;
    }
    return *this;
  }
  void AppendTo(std::string& text) {
    buf_[n_++] = '\n';
    text.append(buf_, n_);
  }

 private:
  char buf_[128];
  size_t n_ = 0;
};

constexpr const char* kMaterialLine = "\nusemtl MainMaterial\n";

// One section of the text ("v", "vn" or "vt" lines) of one part.
std::string VertexLines(const Mesh& m, int section) {
  std::string text;
  text.reserve(m.vertices.size() * 36);
  RepeatedNumber u, v;
  if (section == 0) {
    // z turns round: the reader's frame is right-handed with x right and y up, so this keeps
    // the model's front facing the reader's +z as it faces the editor's camera.
    for (const Vector3& p : m.vertices) Line("v").Number(p.x).Number(p.y).Number(-p.z).AppendTo(text);
  } else if (section == 1) {
    for (const Vector3& n : m.normals) Line("vn").Number(n.x).Number(n.y).Number(-n.z).AppendTo(text);
  } else {
    for (const Vector2& t : m.uv) Line("vt").Number(t.x, u).Number(t.y, v).AppendTo(text);
  }
  return text;
}

// The "f" lines of sub-mesh `s` of one part, its vertices counted from `before`.
std::string FaceLines(const Mesh& m, int s, int64_t before) {
  const auto& tris = m.GetTriangles(s);
  std::string text;
  text.reserve(tris.size() / 3 * 40 + 32);
  // Turning z round alone would mirror every triangle: two corners trade places, so that
  // faces wind counter-clockwise seen from outside, as right-handed readers expect.
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    Line("f")
        .Corner(before + tris[i] + 1)
        .Corner(before + tris[i + 2] + 1)
        .Corner(before + tris[i + 1] + 1)
        .AppendTo(text);
  }
  return text;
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
          return VertexLines(*m, section);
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
        text += FaceLines(*parts.make(k), s, before[k]);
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
