#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/Log.h"
#include "meshfiles/GltfWriter.h"
#include "support/GltfValidator.h"
#include "support/TempFolder.h"
#include "support/VoxelSurface.h"

namespace vw {
namespace {

// A 3 x 2 x 2 box with a notch, its left column red and the rest a dark blue.
Mesh Model() {
  VoxelGrid grid = SolidBox(3, 2, 2);
  grid.occupied = [](int x, int y, int z) { return !(x == 2 && y == 1 && z == 1); };
  grid.colorIndex = [](int x, int, int) { return x == 0 ? 0 : 1; };
  grid.colorCount = 2;
  grid.palette = {Color(1, 0, 0, 1), Color(0.2f, 0.3f, 0.5f, 0.8f)};
  return VoxelSurface(grid);
}

template <class T>
std::vector<T> Read(const tinygltf::Model& m, int accessor) {
  const tinygltf::Accessor& a = m.accessors[accessor];
  const tinygltf::BufferView& v = m.bufferViews[a.bufferView];
  const size_t width = a.type == TINYGLTF_TYPE_VEC3 ? 3 : 1;
  std::vector<T> out(a.count * width);
  std::memcpy(out.data(), m.buffers[v.buffer].data.data() + v.byteOffset + a.byteOffset,
              out.size() * sizeof(T));
  return out;
}

// Read back by tinygltf: every vertex turned into the reader's frame and scaled, its normal
// turned alike, its colour linear, and every triangle counter-clockwise about its normal.
TEST(GltfWriter, ReadsBackTurnedScaledAndLinear) {
  const Mesh mesh = Model();
  TempFolder dir;
  ASSERT_TRUE(GltfWriter::WriteFile(dir.Path("m.glb"), mesh, 0.05f));
  tinygltf::TinyGLTF loader;
  tinygltf::Model m;
  std::string err, warn;
  ASSERT_TRUE(loader.LoadBinaryFromFile(&m, &err, &warn, dir.Path("m.glb"))) << err;
  ASSERT_EQ(m.meshes.size(), 1u);
  ASSERT_EQ(m.meshes[0].primitives.size(), 1u);
  const tinygltf::Primitive& p = m.meshes[0].primitives[0];
  const auto pos = Read<float>(m, p.attributes.at("POSITION"));
  const auto nrm = Read<float>(m, p.attributes.at("NORMAL"));
  const auto col = Read<float>(m, p.attributes.at("COLOR_0"));
  const auto idx = Read<uint32_t>(m, p.indices);
  ASSERT_EQ(idx.size(), mesh.TriangleIndexCount());
  // Corners of one plane and colour are shared: the box's 4 corners per face are fewer.
  EXPECT_LT(pos.size(), 3 * mesh.vertices.size());
  auto linear = [](float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); };
  const std::vector<int32_t> tris = mesh.GetTriangles();
  for (size_t t = 0; t < tris.size(); t += 3) {
    // (a, b, c) is written a, c, b.
    const int32_t corners[3] = {tris[t], tris[t + 2], tris[t + 1]};
    for (int k = 0; k < 3; ++k) {
      const size_t f = idx[t + k];
      const Vector3 v = mesh.vertices[corners[k]], n = mesh.normals[corners[k]];
      const Color c = mesh.colors[corners[k]];
      EXPECT_EQ(Vector3(pos[3 * f], pos[3 * f + 1], pos[3 * f + 2]), Vector3(v.x, v.y, -v.z) * 0.05f);
      EXPECT_EQ(Vector3(nrm[3 * f], nrm[3 * f + 1], nrm[3 * f + 2]), Vector3(n.x, n.y, -n.z));
      EXPECT_FLOAT_EQ(col[3 * f], linear(c.r));
      EXPECT_FLOAT_EQ(col[3 * f + 1], linear(c.g));
      EXPECT_FLOAT_EQ(col[3 * f + 2], linear(c.b));
    }
  }
  for (size_t t = 0; t < idx.size(); t += 3) {
    auto at = [&](uint32_t k) { return Vector3(pos[3 * k], pos[3 * k + 1], pos[3 * k + 2]); };
    const Vector3 e1 = at(idx[t + 1]) - at(idx[t]), e2 = at(idx[t + 2]) - at(idx[t]);
    const Vector3 cross(e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x);
    const float* n = &nrm[3 * idx[t]];
    EXPECT_GT(cross.x * n[0] + cross.y * n[1] + cross.z * n[2], 0) << "triangle " << t / 3;
  }
  const std::vector<double>& lo = m.accessors[p.attributes.at("POSITION")].minValues;
  ASSERT_EQ(lo.size(), 3u);
  EXPECT_FLOAT_EQ(static_cast<float>(lo[2]), -1.5f * 0.05f);
}

// The container and its JSON are byte for byte what tinygltf itself writes of the model it
// reads back from the file.
TEST(GltfWriter, AsTinygltfWritesIt) {
  TempFolder dir;
  ASSERT_TRUE(GltfWriter::WriteFile(dir.Path("m.glb"), Model(), 0.05f));
  tinygltf::TinyGLTF gltf;
  tinygltf::Model m;
  std::string err, warn;
  ASSERT_TRUE(gltf.LoadBinaryFromFile(&m, &err, &warn, dir.Path("m.glb"))) << err;
  std::ostringstream again;
  ASSERT_TRUE(gltf.WriteGltfSceneToStream(&m, again, false, true));
  std::ifstream in(dir.Path("m.glb"), std::ios::binary);
  const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_GT(written.size(), 1000u);
  EXPECT_TRUE(written == again.str());
}

// The Khronos validator finds nothing to say, not even a hint, on models small and large.
TEST(GltfWriter, TheValidatorFindsNothing) {
  const std::string validator = GltfValidatorPath();
  if (validator.empty()) GTEST_SKIP() << GltfValidatorMissing();
  VoxelGrid one = SolidBox(1, 1, 1);
  one.palette = {Color(0.8f, 0.8f, 0.8f, 0.8f)};
  VoxelGrid scattered = Checkerboard(24);
  scattered.palette = {Color(0, 0.5f, 1, 1)};
  const std::pair<const char*, Mesh> cases[] = {
      {"one voxel", VoxelSurface(one)}, {"two colours", Model()}, {"scattered", VoxelSurface(scattered)}};
  TempFolder dir;
  for (const auto& [name, mesh] : cases) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(GltfWriter::WriteFile(dir.Path("m.glb"), mesh, 1));
    const GltfReport report = ValidateGltf(dir.Path("m.glb"));
    ASSERT_TRUE(report.ran) << report.output;
    EXPECT_EQ(report.errors, 0) << report.output;
    EXPECT_EQ(report.warnings, 0) << report.output;
    EXPECT_EQ(report.infos + report.hints, 0) << report.output;
  }
}

}  // namespace
}  // namespace vw
