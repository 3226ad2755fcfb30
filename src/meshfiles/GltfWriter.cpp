#include "meshfiles/GltfWriter.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/AtomicFileWriter.h"
#include "engine/FlatIndex.h"
#include "engine/Log.h"
#include "meshfiles/ColouredMesh.h"
#include "meshfiles/PartPipeline.h"

namespace vw {

namespace {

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

Corner CornerOf(const Mesh& mesh, size_t i) {
  const Color& c = mesh.colors[i];
  return {mesh.vertices[i], mesh.normals[i], c.r, c.g, c.b};
}

// A part's distinct corners in order of first use: a vertex of each, and each vertex's corner.
struct PartCorners {
  std::shared_ptr<const Mesh> mesh;
  std::vector<uint32_t> first;
  std::vector<uint32_t> corner;
};

// Corners alike in position, normal and colour become one vertex: neighbouring faces of one
// plane and colour share their edges, a quarter of the vertices on flat areas. The table
// holds a first vertex and its corner's hash a slot, 8 bytes, so that a part's table stays
// small beside its mesh; a corner's attributes are read again only where the hashes agree.
PartCorners CornersOf(std::shared_ptr<const Mesh> mesh) {
  PartCorners p;
  const size_t n = mesh->vertices.size();
  p.corner.resize(n);
  struct Slot {
    uint32_t vertex = UINT32_MAX;
    uint32_t hash = 0;
  };
  size_t slots = 16;
  while (slots < 2 * n) slots *= 2;
  std::vector<Slot> table(slots);
  const size_t mask = slots - 1;
  for (size_t i = 0; i < n; ++i) {
    const Corner corner = CornerOf(*mesh, i);
    const size_t h = CornerHash{}(corner);
    const auto tag = static_cast<uint32_t>(h >> 32);
    for (size_t at = h & mask;; at = (at + 1) & mask) {
      Slot& s = table[at];
      if (s.vertex == UINT32_MAX) {
        s = {static_cast<uint32_t>(i), tag};
        p.corner[i] = static_cast<uint32_t>(p.first.size());
        p.first.push_back(static_cast<uint32_t>(i));
        break;
      }
      if (s.hash == tag && CornerOf(*mesh, s.vertex) == corner) {
        p.corner[i] = p.corner[s.vertex];
        break;
      }
    }
  }
  p.mesh = std::move(mesh);
  return p;
}

// What the first pass learns of a part, taken in part order.
struct Census {
  std::string fault;
  std::vector<Corner> corners;  // the part's distinct corners in order of first use
  std::vector<bool> mayMeet;    // per corner: whether an earlier part may hold it too
  size_t indices = 0;
};

// Where a part's corners go among the file's vertices: those an earlier part holds already at
// that part's vertex, the others one after another from `base`.
struct Placement {
  uint32_t base = 0;
  std::vector<std::pair<uint32_t, uint32_t>> earlier;  // (corner, vertex), by corner
};

std::vector<uint32_t> VerticesOf(const Placement& place, size_t corners) {
  std::vector<uint32_t> vertex(corners);
  uint32_t next = place.base;
  auto e = place.earlier.begin();
  for (uint32_t c = 0; c < corners; ++c)
    vertex[c] = e != place.earlier.end() && e->first == c ? (e++)->second : next++;
  return vertex;
}

// Calls f(vertex) for each corner that is new in its part, in order: the part's own vertices.
template <class F>
void ForEachNew(const PartCorners& p, const Placement& place, F&& f) {
  auto e = place.earlier.begin();
  for (uint32_t c = 0; c < p.first.size(); ++c) {
    if (e != place.earlier.end() && e->first == c) {
      ++e;
      continue;
    }
    f(p.first[c]);
  }
}

void Append(std::string& out, const float (&v)[3]) { out.append(reinterpret_cast<const char*>(v), sizeof v); }

// The JSON chunk's text as tinygltf writes it for this buffer: the model is serialised with an
// empty buffer (so that no data is copied) and the buffer's length put in afterwards.
bool JsonText(size_t vertices, size_t indices, const float (&lo)[3], const float (&hi)[3], std::string& json,
              std::string& error) {
  const size_t vec3Bytes = vertices * 3 * sizeof(float);
  const size_t indexBytes = indices * sizeof(uint32_t);
  tinygltf::Model model;
  model.asset.version = "2.0";
  model.asset.generator = "Voxelwright";
  model.buffers.emplace_back();
  const int positions = AddAccessor(model, AddView(model, 0, vec3Bytes, TINYGLTF_TARGET_ARRAY_BUFFER),
                                    TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, vertices);
  model.accessors[positions].minValues = {lo[0], lo[1], lo[2]};
  model.accessors[positions].maxValues = {hi[0], hi[1], hi[2]};
  const int normals = AddAccessor(model, AddView(model, vec3Bytes, vec3Bytes, TINYGLTF_TARGET_ARRAY_BUFFER),
                                  TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, vertices);
  const int colors =
      AddAccessor(model, AddView(model, 2 * vec3Bytes, vec3Bytes, TINYGLTF_TARGET_ARRAY_BUFFER),
                  TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, vertices);
  const int indexAccessor =
      AddAccessor(model, AddView(model, 3 * vec3Bytes, indexBytes, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER),
                  TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, indices);

  tinygltf::Material material;
  material.name = "Voxels";
  material.pbrMetallicRoughness.baseColorFactor = {1, 1, 1, 1};
  material.pbrMetallicRoughness.metallicFactor = 0;
  material.pbrMetallicRoughness.roughnessFactor = 1;
  model.materials.push_back(material);

  tinygltf::Primitive primitive;
  primitive.attributes = {{"POSITION", positions}, {"NORMAL", normals}, {"COLOR_0", colors}};
  primitive.indices = indexAccessor;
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

  // Without data the container is the header and the JSON chunk, padded with spaces.
  std::ostringstream out;
  tinygltf::TinyGLTF gltf;
  const std::string glb = gltf.WriteGltfSceneToStream(&model, out, false, true) ? out.str() : std::string();
  constexpr std::string_view kEmpty = "\"buffers\":[{\"byteLength\":0}]";
  uint32_t length = 0;
  if (glb.size() >= 20) std::memcpy(&length, glb.data() + 12, 4);
  json = glb.size() >= 20 && length <= glb.size() - 20 ? glb.substr(20, length) : std::string();
  while (!json.empty() && json.back() == ' ') json.pop_back();
  const size_t at = json.find(kEmpty);
  if (at == std::string::npos || json.find(kEmpty, at + 1) != std::string::npos) {
    error = "the glTF library did not write the expected JSON";
    return false;
  }
  json.replace(at, kEmpty.size(),
               "\"buffers\":[{\"byteLength\":" + std::to_string(3 * vec3Bytes + indexBytes) + "}]");
  return true;
}

void PutWord(std::string& out, uint32_t word) { out.append(reinterpret_cast<const char*>(&word), 4); }

}  // namespace

bool GltfWriter::WriteFile(const std::string& path, const Mesh& mesh, float metresPerVoxel,
                           const std::function<void(float)>& progress, std::string* failure) {
  return WriteFile(path, MeshParts::Of(mesh), metresPerVoxel, progress, failure);
}

bool GltfWriter::WriteFile(const std::string& path, const MeshParts& parts, float metresPerVoxel,
                           const std::function<void(float)>& progress, std::string* failure) {
  static_assert(std::endian::native == std::endian::little, "the buffer holds the host's floats");
  auto fail = [&](const std::string& what) { return ColouredMesh::Fail("glTF", path, what, failure); };
  auto report = [&](float f) {
    if (progress) progress(f);
  };
  std::string error;
  if (!ColouredMesh::CheckVoxelSize(metresPerVoxel, error)) return fail(error);
  const size_t count = parts.count;
  const bool across = count > 1, flagged = across && parts.mayMeet;

  // First pass: the vertices each part adds, the corners it shares with earlier parts and the
  // bounds, for the JSON that comes before the buffer. Only corners that may meet another
  // part's are looked up beyond their own part.
  std::vector<Census> census(count);
  std::vector<Placement> places(count);
  FlatIndex<Corner, CornerHash> met;
  size_t vertices = 0, indices = 0;
  float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
  bool ok = PartPipeline::Run(
      count,
      [&](size_t k) {
        Census& c = census[k];
        const auto mesh = parts.make(k);
        if (!ColouredMesh::CheckPart(*mesh, true, c.fault)) return std::string();
        const std::vector<bool> meets = flagged ? parts.mayMeet(k) : std::vector<bool>();
        if (meets.size() != (flagged ? mesh->vertices.size() : 0)) {
          c.fault = "its meeting flags do not match its vertices";
          return std::string();
        }
        const PartCorners p = CornersOf(mesh);
        c.corners.reserve(p.first.size());
        for (uint32_t i : p.first) c.corners.push_back(CornerOf(*mesh, i));
        c.mayMeet.assign(p.first.size(), across && !flagged);
        if (flagged)
          for (size_t i = 0; i < meets.size(); ++i)
            if (meets[i]) c.mayMeet[p.corner[i]] = true;
        c.indices = mesh->TriangleIndexCount();
        return std::string();
      },
      [&](size_t k, std::string&) {
        const Census c = std::move(census[k]);
        if (!c.fault.empty()) {
          error = (across ? "part " + std::to_string(k) + ": " : std::string()) + c.fault;
          return false;
        }
        if (vertices + c.corners.size() > std::numeric_limits<uint32_t>::max()) {
          error = "too many vertices or triangles";
          return false;
        }
        Placement& place = places[k];
        place.base = static_cast<uint32_t>(vertices);
        for (uint32_t u = 0; u < c.corners.size(); ++u) {
          const Corner& corner = c.corners[u];
          if (c.mayMeet[u]) {
            const auto [vertex, added] = met.Insert(corner, static_cast<uint32_t>(vertices));
            if (!added) {
              place.earlier.emplace_back(u, vertex);
              continue;
            }
          }
          const float p[3] = {corner.p.x * metresPerVoxel, corner.p.y * metresPerVoxel,
                              -corner.p.z * metresPerVoxel};
          for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], p[a]);
            hi[a] = std::max(hi[a], p[a]);
          }
          ++vertices;
        }
        indices += c.indices;
        report(0.2f * static_cast<float>(k + 1) / static_cast<float>(count));
        return true;
      });
  if (!ok) return fail(error);
  met = FlatIndex<Corner, CornerHash>();
  if (indices == 0) return fail("the mesh has no triangles");
  if (indices > std::numeric_limits<uint32_t>::max()) return fail("too many vertices or triangles");

  std::string json;
  if (!JsonText(vertices, indices, lo, hi, json, error)) return fail(error);
  const size_t jsonPadding = (4 - json.size() % 4) % 4;
  const size_t bin = vertices * 9 * sizeof(float) + indices * sizeof(uint32_t);
  const size_t binPadding = (4 - bin % 4) % 4;
  const size_t total = 12 + 8 + json.size() + jsonPadding + 8 + bin + binPadding;
  if (total > std::numeric_limits<uint32_t>::max())
    return fail("the file would pass the 4 GiB a binary glTF file can hold");

  std::string head = "glTF";
  PutWord(head, 2);
  PutWord(head, static_cast<uint32_t>(total));
  PutWord(head, static_cast<uint32_t>(json.size() + jsonPadding));
  PutWord(head, 0x4E4F534A);  // "JSON"
  head += json;
  head.append(jsonPadding, ' ');
  PutWord(head, static_cast<uint32_t>(bin + binPadding));
  PutWord(head, 0x004E4942);  // "BIN"
  AtomicFileWriter file;
  if (!file.Open(path, &error) || !file.Write(head.data(), head.size(), &error)) return fail(error);

  // The buffer's blocks, each a pass over the parts: the same corners as the first pass found,
  // the new ones written in their order.
  float at = 0.2f;
  auto block = [&](float share,
                   const std::function<void(const PartCorners&, const Placement&, std::string&)>& fill) {
    const float from = at;
    at += share;
    return PartPipeline::Run(
        count,
        [&](size_t k) {
          std::string out;
          fill(CornersOf(parts.make(k)), places[k], out);
          return out;
        },
        [&](size_t k, std::string& out) {
          report(from + share * static_cast<float>(k + 1) / static_cast<float>(count));
          return file.Write(out.data(), out.size(), &error);
        });
  };
  ok = block(0.2f,
             [&](const PartCorners& p, const Placement& place, std::string& out) {
               ForEachNew(p, place, [&](uint32_t i) {
                 const Vector3 v = p.mesh->vertices[i];
                 Append(out, {v.x * metresPerVoxel, v.y * metresPerVoxel, -v.z * metresPerVoxel});
               });
             }) &&
       block(0.15f,
             [&](const PartCorners& p, const Placement& place, std::string& out) {
               ForEachNew(p, place, [&](uint32_t i) {
                 const Vector3 v = p.mesh->normals[i];
                 Append(out, {v.x, v.y, -v.z});
               });
             }) &&
       block(0.15f,
             [&](const PartCorners& p, const Placement& place, std::string& out) {
               // Faces come in runs of one colour: decode each run once.
               Color last = Color::Clear();
               float linear[3] = {0, 0, 0};
               bool any = false;
               ForEachNew(p, place, [&](uint32_t i) {
                 const Color c = p.mesh->colors[i];
                 if (!any || !(c == last)) {
                   linear[0] = Linear(c.r);
                   linear[1] = Linear(c.g);
                   linear[2] = Linear(c.b);
                   last = c;
                   any = true;
                 }
                 Append(out, linear);
               });
             }) &&
       block(0.3f, [&](const PartCorners& p, const Placement& place, std::string& out) {
         const std::vector<uint32_t> vertex = VerticesOf(place, p.first.size());
         out.reserve(p.mesh->TriangleIndexCount() * sizeof(uint32_t));
         for (int s = 0; s < p.mesh->SubMeshCount(); ++s) {
           const std::vector<int32_t>& t = p.mesh->GetTriangles(s);
           for (size_t i = 0; i < t.size(); i += 3) {
             const uint32_t tri[3] = {vertex[p.corner[t[i]]], vertex[p.corner[t[i + 2]]],
                                      vertex[p.corner[t[i + 1]]]};
             out.append(reinterpret_cast<const char*>(tri), sizeof tri);
           }
         }
       });
  if (ok && binPadding > 0) ok = file.Write("\0\0\0", binPadding, &error);
  if (!ok || !file.Commit(&error)) return fail(error);
  report(1);
  return true;
}

}  // namespace vw
