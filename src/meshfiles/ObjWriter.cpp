#include "meshfiles/ObjWriter.h"

#include <charconv>
#include <cstdint>

#include "engine/AtomicFileSet.h"
#include "engine/Log.h"
#include "engine/TexelLayout.h"
#include "meshfiles/GeneralFormat.h"

namespace vw {

namespace {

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
  Line& Corner(int64_t index) {
    buf_[n_++] = ' ';
    for (int k = 0; k < 3; ++k) {
      if (k) buf_[n_++] = '/';
      n_ = static_cast<size_t>(std::to_chars(buf_ + n_, buf_ + sizeof buf_, index).ptr - buf_);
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

}  // namespace

std::string ObjWriter::MeshToString(const Mesh& m, const std::string& name) {
  std::string text;
  text.reserve(64 + m.vertices.size() * 80 + m.TriangleIndexCount() * 12);
  text += "mtllib ";
  text += name;
  text += ".mtl\n";
  // z turns round: the reader's frame is right-handed with x right and y up, so this keeps
  // the model's front facing the reader's +z as it faces the editor's camera.
  for (const Vector3& v : m.vertices) Line("v").Number(v.x).Number(v.y).Number(-v.z).AppendTo(text);
  text += '\n';
  for (const Vector3& n : m.normals) Line("vn").Number(n.x).Number(n.y).Number(-n.z).AppendTo(text);
  text += '\n';
  for (const Vector2& t : m.uv) Line("vt").Number(t.x).Number(t.y).AppendTo(text);
  for (int s = 0; s < m.SubMeshCount(); ++s) {
    text += "\nusemtl MainMaterial\n";
    const auto& tris = m.GetTriangles(s);
    // Turning z round alone would mirror every triangle: two corners trade places, so that
    // faces wind counter-clockwise seen from outside, as right-handed readers expect.
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
      Line("f")
          .Corner(int64_t{tris[i]} + 1)
          .Corner(int64_t{tris[i + 2]} + 1)
          .Corner(int64_t{tris[i + 1]} + 1)
          .AppendTo(text);
    }
  }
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
  const std::string obj = MeshToString(m, fileName);
  const std::string mtl = MaterialText(fileName);
  if (!files.Add(base + ".obj", obj.data(), obj.size(), &error) ||
      !files.Add(base + ".mtl", mtl.data(), mtl.size(), &error) ||
      !files.Add(base + ".png", png.data(), png.size(), &error) || !files.Commit(&error))
    return fail(error);
  return true;
}

}  // namespace vw
