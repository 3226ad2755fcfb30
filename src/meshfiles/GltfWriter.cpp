#include "meshfiles/GltfWriter.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <utility>

#include "engine/AtomicFileWriter.h"
#include "engine/FlatIndex.h"
#include "engine/Log.h"
#include "meshfiles/ColouredMesh.h"

namespace vw {

namespace {

// An output stream into an AtomicFileWriter; tinygltf does not look at stream errors, so the
// first failure is kept here.
class AtomicStreamBuf : public std::streambuf {
 public:
  explicit AtomicStreamBuf(AtomicFileWriter& file) : file_(file) {}
  bool failed() const { return failed_; }
  const std::string& error() const { return error_; }

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    if (!failed_ && !file_.Write(s, static_cast<size_t>(n), &error_)) failed_ = true;
    return failed_ ? 0 : n;
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
  }

 private:
  AtomicFileWriter& file_;
  bool failed_ = false;
  std::string error_;
};

float Linear(float srgb) {
  const float c = std::clamp(srgb, 0.0f, 1.0f);
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

int AddView(tinygltf::Model& model, size_t offset, size_t length, int target) {
  tinygltf::BufferView view;
  view.buffer = 0;
  view.byteOffset = offset;
  view.byteLength = length;
  view.target = target;
  model.bufferViews.push_back(view);
  return static_cast<int>(model.bufferViews.size() - 1);
}

int AddAccessor(tinygltf::Model& model, int view, int componentType, int type, size_t count) {
  tinygltf::Accessor accessor;
  accessor.bufferView = view;
  accessor.byteOffset = 0;
  accessor.componentType = componentType;
  accessor.type = type;
  accessor.count = count;
  model.accessors.push_back(accessor);
  return static_cast<int>(model.accessors.size() - 1);
}

// What makes two corners one vertex: position, normal and colour, bit for bit.
struct Corner {
  Vector3 p, n;
  float r = 0, g = 0, b = 0;
  bool operator==(const Corner&) const = default;
};

struct CornerHash {
  size_t operator()(const Corner& c) const {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (float f : {c.p.x, c.p.y, c.p.z, c.n.x, c.n.y, c.n.z, c.r, c.g, c.b})
      h = (h ^ std::bit_cast<uint32_t>(f + 0.0f)) * 0xBF58476D1CE4E5B9ull;
    return static_cast<size_t>(h ^ (h >> 31));
  }
};

void Put(std::vector<unsigned char>& data, size_t& at, const void* p, size_t n) {
  std::memcpy(data.data() + at, p, n);
  at += n;
}

}  // namespace

bool GltfWriter::WriteFile(const std::string& path, const Mesh& mesh, float metresPerVoxel,
                           const std::function<void(float)>& progress, std::string* failure) {
  auto fail = [&](const std::string& what) { return ColouredMesh::Fail("glTF", path, what, failure); };
  auto report = [&](float f) {
    if (progress) progress(f);
  };
  std::string error;
  if (!ColouredMesh::Check(mesh, true, error) || !ColouredMesh::CheckVoxelSize(metresPerVoxel, error))
    return fail(error);

  // Corners alike in position, normal and colour become one vertex: neighbouring faces of
  // one plane and colour share their edges, a quarter of the vertices on flat areas.
  const std::vector<int32_t> triangles = mesh.GetAllTriangles();
  std::vector<uint32_t> remap(mesh.vertices.size());
  std::vector<uint32_t> unique;
  {
    FlatIndex<Corner, CornerHash> table(mesh.vertices.size() / 2);
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
      const Color& c = mesh.colors[i];
      const Corner corner{mesh.vertices[i], mesh.normals[i], c.r, c.g, c.b};
      const auto [index, added] = table.Insert(corner, static_cast<uint32_t>(unique.size()));
      if (added) unique.push_back(static_cast<uint32_t>(i));
      remap[i] = index;
    }
  }
  const size_t n = unique.size();
  const size_t vec3Bytes = n * 3 * sizeof(float);
  const size_t indexBytes = triangles.size() * sizeof(uint32_t);
  report(0.2f);

  tinygltf::Model model;
  model.asset.version = "2.0";
  model.asset.generator = "Voxelwright";
  tinygltf::Buffer buffer;
  buffer.data.resize(3 * vec3Bytes + indexBytes);
  size_t at = 0;
  float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
  for (uint32_t i : unique) {
    const Vector3 v = mesh.vertices[i];
    const float p[3] = {v.x * metresPerVoxel, v.y * metresPerVoxel, -v.z * metresPerVoxel};
    for (int a = 0; a < 3; ++a) {
      lo[a] = std::min(lo[a], p[a]);
      hi[a] = std::max(hi[a], p[a]);
    }
    Put(buffer.data, at, p, sizeof p);
  }
  for (uint32_t i : unique) {
    const Vector3 v = mesh.normals[i];
    const float p[3] = {v.x, v.y, -v.z};
    Put(buffer.data, at, p, sizeof p);
  }
  report(0.4f);
  // Faces come in runs of one colour: decode each run once.
  Color last = Color::Clear();
  float linear[3] = {0, 0, 0};
  bool any = false;
  for (uint32_t i : unique) {
    const Color c = mesh.colors[i];
    if (!any || !(c == last)) {
      linear[0] = Linear(c.r);
      linear[1] = Linear(c.g);
      linear[2] = Linear(c.b);
      last = c;
      any = true;
    }
    Put(buffer.data, at, linear, sizeof linear);
  }
  report(0.6f);
  for (size_t i = 0; i < triangles.size(); i += 3) {
    const uint32_t t[3] = {remap[triangles[i]], remap[triangles[i + 2]], remap[triangles[i + 1]]};
    Put(buffer.data, at, t, sizeof t);
  }
  model.buffers.push_back(std::move(buffer));
  report(0.7f);

  const int positions = AddAccessor(model, AddView(model, 0, vec3Bytes, TINYGLTF_TARGET_ARRAY_BUFFER),
                                    TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, n);
  model.accessors[positions].minValues = {lo[0], lo[1], lo[2]};
  model.accessors[positions].maxValues = {hi[0], hi[1], hi[2]};
  const int normals = AddAccessor(model, AddView(model, vec3Bytes, vec3Bytes, TINYGLTF_TARGET_ARRAY_BUFFER),
                                  TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, n);
  const int colors =
      AddAccessor(model, AddView(model, 2 * vec3Bytes, vec3Bytes, TINYGLTF_TARGET_ARRAY_BUFFER),
                  TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, n);
  const int indices =
      AddAccessor(model, AddView(model, 3 * vec3Bytes, indexBytes, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER),
                  TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, triangles.size());

  tinygltf::Material material;
  material.name = "Voxels";
  material.pbrMetallicRoughness.baseColorFactor = {1, 1, 1, 1};
  material.pbrMetallicRoughness.metallicFactor = 0;
  material.pbrMetallicRoughness.roughnessFactor = 1;
  model.materials.push_back(material);

  tinygltf::Primitive primitive;
  primitive.attributes = {{"POSITION", positions}, {"NORMAL", normals}, {"COLOR_0", colors}};
  primitive.indices = indices;
  primitive.material = 0;
  primitive.mode = TINYGLTF_MODE_TRIANGLES;
  tinygltf::Mesh gltfMesh;
  gltfMesh.name = "Model";
  gltfMesh.primitives.push_back(primitive);
  model.meshes.push_back(gltfMesh);
  tinygltf::Node node;
  node.name = "Model";
  node.mesh = 0;
  model.nodes.push_back(node);
  tinygltf::Scene scene;
  scene.nodes = {0};
  model.scenes.push_back(scene);
  model.defaultScene = 0;

  AtomicFileWriter file;
  if (!file.Open(path, &error)) return fail(error);
  AtomicStreamBuf sink(file);
  std::ostream out(&sink);
  tinygltf::TinyGLTF gltf;
  if (!gltf.WriteGltfSceneToStream(&model, out, false, true))
    return fail("the glTF library could not write it");
  if (sink.failed()) return fail(sink.error());
  if (!file.Commit(&error)) return fail(error);
  report(1);
  return true;
}

}  // namespace vw
