#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <tuple>

#include "LocaleGuard.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "meshfiles/GeneralFormat.h"
#include "meshfiles/ObjWriter.h"
#include "support/RunCommand.h"
#include "support/TempFolder.h"
#include "support/VoxelSurface.h"

namespace vw {
namespace {

const Color kRed(1, 0, 0, 1), kBlue(0, 0, 1, 1);

std::string ReadText(const std::string& path) {
  std::string text;
  EXPECT_TRUE(FileSystem::ReadTextFile(path, text)) << path;
  return text;
}

// One face: corners 0..3, triangles (0, 1, 2) and (2, 1, 3).
Mesh OneFace() {
  Mesh m;
  m.vertices = {{-3, 0.5f, 12}, {0.25f, -0.0f, 1e-5f}, {12345678, 2, 3}, {1.0f / 3, 0, 0}};
  m.normals = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
  m.uv = {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}};
  m.SetTriangles({0, 1, 2, 2, 1, 3});
  return m;
}

const char kOneFaceObj[] =
    "mtllib castle.mtl\n"
    "v -3 0.5 -12\n"
    "v 0.25 0 -1E-05\n"
    "v 1.234568E+07 2 -3\n"
    "v 0.3333333 0 0\n"
    "\n"
    "vn 0 0 1\n"
    "vn 0 0 1\n"
    "vn 0 0 1\n"
    "vn 0 0 1\n"
    "\n"
    "vt 0 0.5\n"
    "vt 1 0.5\n"
    "vt 0.5 0.5\n"
    "vt 0 0.5\n"
    "\n"
    "usemtl MainMaterial\n"
    "f 1/1/1 3/3/3 2/2/2\n"
    "f 3/3/3 4/4/4 2/2/2\n";

const char kCastleMtl[] =
    "newmtl MainMaterial\n"
    "Ka 1.000000 1.000000 1.000000 \n"
    "Kd 1.000000 1.000000 1.000000 \n"
    "Ks 0.000000 0.000000 0.000000 \n"
    "d 1.000000 \n"
    "illum 1 \n"
    "Ns 0.000000 \n"
    "map_Kd castle.png";

TEST(ObjWriter, ObjLayout) {
  EXPECT_EQ(ObjWriter::MeshToString(OneFace(), "castle"), kOneFaceObj);
  LocaleGuard locale;
  ASSERT_TRUE(locale.UseDecimalComma());
  EXPECT_EQ(ObjWriter::MeshToString(OneFace(), "castle"), kOneFaceObj);
}

TEST(ObjWriter, EverySubMeshGetsItsOwnBlock) {
  Mesh m = OneFace();
  m.SetTriangles({2, 1, 3}, 1);
  m.SetTriangles({0, 1, 2}, 0);
  const std::string text = ObjWriter::MeshToString(m, "x");
  EXPECT_NE(text.find("vt 0 0.5\n\nusemtl MainMaterial\nf 1/1/1 3/3/3 2/2/2\n\nusemtl MainMaterial\nf 3/3/3 "
                      "4/4/4 2/2/2\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(ObjWriter::MeshToString(Mesh(), "x"), "mtllib x.mtl\n\n\n\nusemtl MainMaterial\n");
}

// A mesh of many vertices, runs of four sharing a normal and texture coordinates, the next
// run differing in one number only, a few hundred of each in all, and triangles over all the
// vertices: every line reads as its numbers formatted one by one, whatever texts the writer
// keeps from line to line.
TEST(ObjWriter, EveryLineAsItsNumbers) {
  Mesh m;
  std::vector<int> tris;
  for (int i = 0; i < 12000; ++i) {
    const float f = static_cast<float>(i);
    const int run = i / 4, pair = i / 8;
    m.vertices.emplace_back(f * 0.5f - 3000, f / 3, i % 7 == 0 ? 1e7f + f : -0.0f);
    m.normals.emplace_back(static_cast<float>(pair % 300) / 300, pair % 2 ? 1.0f : -0.0f,
                           static_cast<float>(run % 7) / 8);
    m.uv.emplace_back(static_cast<float>(pair % 500) / 499, static_cast<float>(run % 11) * 0.25f);
    tris.insert(tris.end(), {i, (i * 7919) % 12000, (i + 1) % 12000});
  }
  m.SetTriangles(tris);
  std::string expected = "mtllib x.mtl\n";
  const auto number = [](float v) { return " " + GeneralFormat::Format(v); };
  for (const Vector3& v : m.vertices) expected += "v" + number(v.x) + number(v.y) + number(-v.z) + "\n";
  expected += "\n";
  for (const Vector3& n : m.normals) expected += "vn" + number(n.x) + number(n.y) + number(-n.z) + "\n";
  expected += "\n";
  for (const Vector2& t : m.uv) expected += "vt" + number(t.x) + number(t.y) + "\n";
  expected += "\nusemtl MainMaterial\n";
  const auto corner = [](int i) {
    const std::string n = std::to_string(i + 1);
    return " " + n + "/" + n + "/" + n;
  };
  for (size_t i = 0; i < tris.size(); i += 3)
    expected += "f" + corner(tris[i]) + corner(tris[i + 2]) + corner(tris[i + 1]) + "\n";
  const std::string text = ObjWriter::MeshToString(m, "x");
  ASSERT_EQ(text.size(), expected.size());
  for (size_t at = 0, line = 1; at < text.size(); ++line) {
    const size_t end = expected.find('\n', at) + 1;
    ASSERT_EQ(text.substr(at, end - at), expected.substr(at, end - at)) << "line " << line;
    at = end;
  }
}

TEST(ObjWriter, WritesThreeFilesSideBySide) {
  TempFolder dir;
  ASSERT_TRUE(ObjWriter::Export(OneFace(), dir.Dir(), "castle", ObjWriter::ColorStrip({kRed, kBlue})));
  EXPECT_EQ(dir.Files(), (std::vector<std::string>{"castle.mtl", "castle.obj", "castle.png"}));
  EXPECT_EQ(ReadText(dir.Path("castle.obj")), kOneFaceObj);
  EXPECT_EQ(ReadText(dir.Path("castle.mtl")), kCastleMtl);
  std::vector<uint8_t> png;
  ASSERT_TRUE(FileSystem::ReadFile(dir.Path("castle.png"), png));
  Texture2D strip(0, 0);
  ASSERT_TRUE(Texture2D::DecodePNG(png, strip));
  ASSERT_EQ(strip.width(), 2);
  ASSERT_EQ(strip.height(), 1);
  EXPECT_EQ(strip.pixels(), (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 255}));
}

TEST(ObjWriter, ColourStripRoundsChannels) {
  Texture2D strip = ObjWriter::ColorStrip({{0.8f, 0.8f, 0.8f, 0.8f}, {0.5f, 0.25f, 1.5f, -1}});
  EXPECT_EQ(strip.pixels(), (std::vector<uint8_t>{204, 204, 204, 204, 128, 64, 255, 0}));
}

// Past 4096 colours the strip goes on in rows from the bottom up, and what the last row does
// not fill repeats the last colour.
TEST(ObjWriter, ColourStripWrapsIntoRows) {
  std::vector<Color> colors;
  for (int i = 0; i < 4096 + 3; ++i) colors.emplace_back((i % 256) / 255.0f, (i / 256) / 255.0f, 0, 1);
  const Texture2D strip = ObjWriter::ColorStrip(colors);
  ASSERT_EQ(strip.width(), 4096);
  ASSERT_EQ(strip.height(), 2);
  EXPECT_EQ(strip.GetPixel(4095, 0), colors[4095]);
  EXPECT_EQ(strip.GetPixel(0, 1), colors[4096]);
  EXPECT_EQ(strip.GetPixel(2, 1), colors[4098]);
  EXPECT_EQ(strip.GetPixel(3, 1), colors[4098]);
  EXPECT_EQ(strip.GetPixel(4095, 1), colors[4098]);
  EXPECT_EQ(ObjWriter::ColorStrip(std::vector<Color>(4096, kRed)).height(), 1);
}

// The three files are replaced as a set: a failure on any of them, the last one included,
// leaves all three as they were and nothing else behind.
TEST(ObjWriter, AllThreeFilesOrNone) {
  struct Case {
    const char* name;
    const char* blocked;  // made a folder, so that the file of that name cannot be replaced
    int colours;
  };
  const Case cases[] = {
      {"obj blocked", "castle.obj", 1},
      {"mtl blocked", "castle.mtl", 1},
      {"png blocked", "castle.png", 1},
      {"no colours to encode", nullptr, 0},
  };
  Mesh old = OneFace();
  old.vertices[0].x = 7;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    ASSERT_TRUE(ObjWriter::Export(old, dir.Dir(), "castle", ObjWriter::ColorStrip({kBlue})));
    std::map<std::string, std::string> before;
    for (const auto& f : dir.Files()) before[f] = ReadText(dir.Path(f.c_str()));
    if (c.blocked) {
      std::filesystem::remove(dir.Path(c.blocked));
      std::filesystem::create_directory(dir.Path(c.blocked));
      before.erase(c.blocked);
    }
    LogCapture log;
    EXPECT_FALSE(ObjWriter::Export(OneFace(), dir.Dir(), "castle",
                                   ObjWriter::ColorStrip(std::vector<Color>(c.colours, kRed))));
    EXPECT_EQ(log.ErrorCount(), 1);
    std::map<std::string, std::string> after;
    for (const auto& f : dir.Files())
      if (!c.blocked || f != c.blocked) after[f] = ReadText(dir.Path(f.c_str()));
    EXPECT_EQ(after, before);
  }
  LogCapture log;
  EXPECT_FALSE(ObjWriter::Export(OneFace(), "/nonexistent-folder/", "castle", ObjWriter::ColorStrip({kRed})));
  EXPECT_TRUE(log.Contains("castle"));
}

// Read back as a right-handed reader does, every triangle winds counter-clockwise about its
// normal, pointing out of the model: no face is turned inside out by the change of frame.
TEST(ObjWriter, FacesWindOutwardInTheReadersFrame) {
  VoxelGrid grid = SolidBox(3, 2, 2);
  grid.occupied = [](int x, int y, int z) { return !(x == 1 && y == 1 && z == 1); };
  const Mesh mesh = VoxelSurface(grid);
  std::istringstream text(ObjWriter::MeshToString(mesh, "m"));
  std::vector<Vector3> v, vn;
  std::string line;
  int faces = 0;
  while (std::getline(text, line)) {
    std::istringstream in(line);
    std::string key;
    in >> key;
    Vector3 p;
    if (key == "v" || key == "vn") {
      in >> p.x >> p.y >> p.z;
      (key == "v" ? v : vn).push_back(p);
    } else if (key == "f") {
      int idx[3];
      for (int& i : idx) {
        std::string corner;
        in >> corner;
        i = std::stoi(corner) - 1;
      }
      const Vector3 a = v[idx[0]], b = v[idx[1]], c = v[idx[2]];
      const Vector3 e1 = b - a, e2 = c - a;
      const Vector3 cross(e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x);
      const Vector3 n = vn[idx[0]];
      EXPECT_GT(cross.x * n.x + cross.y * n.y + cross.z * n.z, 0) << line;
      ++faces;
    }
  }
  EXPECT_EQ(faces, static_cast<int>(mesh.TriangleIndexCount() / 3));
}

// What assimp makes of the three files: the mesh as written, the material with its texture,
// and opaque.
TEST(ObjWriter, AssimpReadsTheTexturedModel) {
  VoxelGrid grid = SolidBox(3, 2, 2);
  grid.colorIndex = [](int x, int, int) { return x == 0 ? 0 : 1; };
  grid.colorCount = 2;
  const Mesh mesh = VoxelSurface(grid);
  TempFolder dir;
  ASSERT_TRUE(ObjWriter::Export(mesh, dir.Dir(), "model", ObjWriter::ColorStrip({kRed, kBlue})));
  const std::string obj = dir.Path("model.obj");
  const int triangles = static_cast<int>(mesh.TriangleIndexCount() / 3);

  auto count = [](const std::string& report, const char* label) {
    std::smatch m;
    if (!std::regex_search(report, m, std::regex(std::string(label) + R"(:\s*([0-9]+))"))) return -1;
    return std::stoi(m[1]);
  };
  // Raw: a vertex per face corner.
  CommandResult raw = RunCommand("assimp info '" + obj + "' -r");
  ASSERT_EQ(raw.status, 0) << raw.output;
  EXPECT_EQ(count(raw.output, "Vertices"), 3 * triangles) << raw.output;
  EXPECT_EQ(count(raw.output, "Faces"), triangles) << raw.output;
  EXPECT_NE(raw.output.find("'MainMaterial'"), std::string::npos) << raw.output;
  EXPECT_NE(raw.output.find("Texture Refs:\n    'model.png'"), std::string::npos) << raw.output;
  // Joining corners that agree in position, normal and texture coordinate shows that the
  // three indices of every corner point at matching entries.
  std::set<std::tuple<float, float, float, float, float, float, float, float>> distinct;
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    const Vector3 v = mesh.vertices[i], n = mesh.normals[i];
    distinct.insert({v.x, v.y, v.z, n.x, n.y, n.z, mesh.uv[i].x, mesh.uv[i].y});
  }
  CommandResult dump = RunCommand("assimp dump '" + obj + "' '" + dir.Path("model.assxml") + "' -jiv");
  ASSERT_EQ(dump.status, 0) << dump.output;
  const std::string xml = ReadText(dir.Path("model.assxml"));
  EXPECT_NE(xml.find("<Positions num=\"" + std::to_string(distinct.size()) + "\""), std::string::npos);
  size_t name = xml.find("\"MainMaterial\"");
  ASSERT_NE(name, std::string::npos);
  const std::string material = xml.substr(name, xml.find("</Material>", name) - name);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(material, m, std::regex(R"(key="\$mat\.opacity"[^>]*>\s*([0-9.]+))")));
  EXPECT_EQ(std::stod(m[1]), 1.0) << material;
  ASSERT_TRUE(std::regex_search(material, m, std::regex(R"re(key="\$tex\.file"[^>]*>\s*"([^"]*)")re")));
  EXPECT_EQ(m[1], "model.png");
}

}  // namespace
}  // namespace vw
