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
#include "engine/Log.h"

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

bool Check(const Mesh& mesh, std::string& error) {
  const size_t n = mesh.vertices.size();
  if (mesh.normals.size() != n || mesh.colors.size() != n) {
    error = "the mesh needs a normal and a colour per vertex";
    return false;
  }
  if (n > std::numeric_limits<uint32_t>::max()) {
    error = "too many vertices";
    return false;
  }
  size_t indices = 0;
  for (int s = 0; s < mesh.SubMeshCount(); ++s) {
    const auto& tris = mesh.GetTriangles(s);
    if (tris.size() % 3 != 0) {
      error = "sub-mesh " + std::to_string(s) + " holds a partial triangle";
      return false;
    }
    for (int32_t i : tris)
      if (i < 0 || static_cast<size_t>(i) >= n) {
        error = "triangle index " + std::to_string(i) + " outside the " + std::to_string(n) + " vertices";
        return false;
      }
    indices += tris.size();
  }
  if (indices == 0) {
    error = "the mesh has no triangles";
    return false;
  }
  return true;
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

// Vertex -> the new index of its first twin (same position, normal and colour, bit for bit),
// open addressing.
class VertexTable {
 public:
  explicit VertexTable(size_t expected) {
    size_t capacity = 16;
    while (capacity < expected * 2) capacity *= 2;
    slots_.assign(capacity, Slot{});
    mask_ = capacity - 1;
  }
  // The new index of vertex i's twin, or `next` (and true) when i is the first of its kind.
  std::pair<uint32_t, bool> Insert(const Mesh& m, size_t i, uint32_t next) {
    for (size_t k = Hash(m, i) & mask_;; k = (k + 1) & mask_) {
      Slot& s = slots_[k];
      if (s.vertex == kEmpty) {
        s = {static_cast<uint32_t>(i), next};
        return {next, true};
      }
      if (Same(m, s.vertex, i)) return {s.index, false};
    }
  }

 private:
  static constexpr uint32_t kEmpty = UINT32_MAX;
  struct Slot {
    uint32_t vertex = kEmpty;
    uint32_t index = 0;
  };
  static uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f + 0.0f); }
  static size_t Hash(const Mesh& m, size_t i) {
    const Vector3 p = m.vertices[i], n = m.normals[i];
    const Color c = m.colors[i];
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (float f : {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b}) h = (h ^ Bits(f)) * 0xBF58476D1CE4E5B9ull;
    return static_cast<size_t>(h ^ (h >> 31));
  }
  static bool Same(const Mesh& m, size_t a, size_t b) {
    return m.vertices[a] == m.vertices[b] && m.normals[a] == m.normals[b] && m.colors[a].r == m.colors[b].r &&
           m.colors[a].g == m.colors[b].g && m.colors[a].b == m.colors[b].b;
  }
  std::vector<Slot> slots_;
  size_t mask_ = 0;
};

void Put(std::vector<unsigned char>& data, size_t& at, const void* p, size_t n) {
  std::memcpy(data.data() + at, p, n);
  at += n;
}

}  // namespace

bool GltfWriter::WriteFile(const std::string& path, const Mesh& mesh, float metresPerVoxel,
                           const std::function<void(float)>& progress, std::string* failure) {
  auto fail = [&](const std::string& what) {
    const std::string text = "glTF export to " + path + " failed: " + what;
    Log::Error(text);
    if (failure) *failure = text;
    return false;
  };
  auto report = [&](float f) {
    if (progress) progress(f);
  };
  std::string error;
  if (!Check(mesh, error)) return fail(error);
  if (!(metresPerVoxel > 0) || !std::isfinite(metresPerVoxel)) return fail("the voxel size must be above 0");

  // Corners alike in position, normal and colour become one vertex: neighbouring faces of
  // one plane and colour share their edges, a quarter of the vertices on flat areas.
  const std::vector<int32_t> triangles = mesh.GetAllTriangles();
  std::vector<uint32_t> remap(mesh.vertices.size());
  std::vector<uint32_t> unique;
  {
    VertexTable table(mesh.vertices.size());
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
      const auto [index, added] = table.Insert(mesh, i, static_cast<uint32_t>(unique.size()));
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
