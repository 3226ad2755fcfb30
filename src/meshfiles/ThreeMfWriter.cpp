#include "meshfiles/ThreeMfWriter.h"

#include <Model/COM/NMR_DLLInterfaces.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "engine/FileSystem.h"
#include "engine/FlatIndex.h"
#include "engine/Log.h"
#include "meshfiles/ColouredMesh.h"

namespace vw {

namespace {

using namespace NMR;

// Releases a lib3mf instance when it goes out of scope.
struct Handle {
  PLib3MFBase* p = nullptr;
  Handle() = default;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (p) lib3mf_release(p);
  }
};

std::string LastError(PLib3MFBase* instance, const char* what) {
  DWORD code = 0;
  LPCSTR message = nullptr;
  std::string text = what;
  if (instance && lib3mf_getlasterror(instance, &code, &message) == LIB3MF_OK && message && *message)
    text += std::string(": ") + message;
  return text;
}

// The zip writer goes back to patch its headers, so the file is assembled in memory.
struct Output {
  std::vector<uint8_t> bytes;
  size_t at = 0;
};

uint32_t WriteBytes(uint8_t* data, uint32_t size, void* user) {
  auto* out = static_cast<Output*>(user);
  if (out->at + size > out->bytes.size()) out->bytes.resize(out->at + size);
  std::memcpy(out->bytes.data() + out->at, data, size);
  out->at += size;
  return 0;
}

uint32_t SeekTo(uint64_t position, void* user) {
  auto* out = static_cast<Output*>(user);
  if (position > out->bytes.size()) return 1;
  out->at = static_cast<size_t>(position);
  return 0;
}

struct ProgressRelay {
  const std::function<void(float)>* progress;
  float from, span;
};

bool Relay(int percent, ProgressIdentifier, void* user) {
  const auto* r = static_cast<const ProgressRelay*>(user);
  if (*r->progress) (*r->progress)(r->from + r->span * std::clamp(percent, 0, 100) / 100.0f);
  return true;
}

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

}  // namespace

bool ThreeMfWriter::WriteFile(const std::string& path, const Mesh& mesh, float mmPerVoxel,
                              const std::function<void(float)>& progress, std::string* failure) {
  auto fail = [&](const std::string& what) { return ColouredMesh::Fail("3MF", path, what, failure); };
  auto report = [&](float f) {
    if (progress) progress(f);
  };
  std::string error;
  if (!ColouredMesh::Check(mesh, false, error) || !ColouredMesh::CheckVoxelSize(mmPerVoxel, error))
    return fail(error);
  const size_t n = mesh.vertices.size();
  const std::vector<int32_t> triangles = mesh.GetAllTriangles();

  // Weld: one vertex per position, in order of first use.
  std::vector<MODELMESHVERTEX> vertices;
  std::vector<DWORD> weld(n);
  {
    // About one welded vertex per face: half the corners.
    FlatIndex<Vector3, PositionHash> seen(n / 2);
    for (size_t i = 0; i < n; ++i) {
      const Vector3 v = mesh.vertices[i];
      const auto [index, added] = seen.Insert(v, static_cast<DWORD>(vertices.size()));
      if (added) vertices.push_back({{v.z * mmPerVoxel, -v.x * mmPerVoxel, v.y * mmPerVoxel}});
      weld[i] = index;
    }
  }
  const size_t count = triangles.size() / 3;
  std::vector<MODELMESHTRIANGLE> faces(count);
  std::vector<DWORD> materialIndex(count);
  std::vector<uint32_t> palette;
  {
    std::unordered_map<uint32_t, DWORD, RgbHash> seen;
    for (size_t t = 0; t < count; ++t) {
      const int32_t* c = &triangles[3 * t];
      faces[t] = {{weld[c[0]], weld[c[2]], weld[c[1]]}};
      const uint32_t rgb = Rgb(mesh.colors[c[0]]);
      auto [it, added] = seen.try_emplace(rgb, static_cast<DWORD>(palette.size()));
      if (added) palette.push_back(rgb);
      materialIndex[t] = it->second;
    }
  }
  report(0.2f);

  Handle model, materials, object, properties, defaults, item, writer;
  if (lib3mf_createmodel(&model.p) != LIB3MF_OK) return fail("lib3mf cannot make a model");
  if (lib3mf_model_setunit(model.p, MODELUNIT_MILLIMETER) != LIB3MF_OK ||
      lib3mf_model_addbasematerialgroup(model.p, &materials.p) != LIB3MF_OK)
    return fail(LastError(model.p, "lib3mf cannot make the colours"));
  for (size_t i = 0; i < palette.size(); ++i) {
    const uint32_t c = palette[i];
    char name[16];
    std::snprintf(name, sizeof name, "#%06X", c);
    DWORD index = 0;
    const auto r = static_cast<BYTE>(c >> 16), g = static_cast<BYTE>(c >> 8), b = static_cast<BYTE>(c);
    if (lib3mf_basematerial_addmaterialutf8(materials.p, name, r, g, b, &index) != LIB3MF_OK ||
        lib3mf_basematerial_setdisplaycolorrgba(materials.p, index, r, g, b, 255) != LIB3MF_OK)
      return fail(LastError(materials.p, "lib3mf cannot add a colour"));
  }
  DWORD group = 0;
  if (lib3mf_basematerial_getresourceid(materials.p, &group) != LIB3MF_OK)
    return fail(LastError(materials.p, "lib3mf cannot name the colours"));
  if (lib3mf_model_addmeshobject(model.p, &object.p) != LIB3MF_OK ||
      lib3mf_object_setnameutf8(object.p, "Model") != LIB3MF_OK ||
      lib3mf_meshobject_setgeometry(object.p, vertices.data(), static_cast<DWORD>(vertices.size()),
                                    faces.data(), static_cast<DWORD>(faces.size())) != LIB3MF_OK)
    return fail(LastError(object.p ? object.p : model.p, "lib3mf cannot take the mesh"));
  std::vector<ModelResourceID> groups(count, group);
  if (lib3mf_meshobject_createpropertyhandler(object.p, &properties.p) != LIB3MF_OK ||
      lib3mf_propertyhandler_setbasematerialarray(properties.p, groups.data(), materialIndex.data()) !=
          LIB3MF_OK)
    return fail(LastError(object.p, "lib3mf cannot colour the triangles"));
  // 3MF wants an object's own property beside its triangles': the first colour.
  if (lib3mf_object_createdefaultpropertyhandler(object.p, &defaults.p) != LIB3MF_OK ||
      lib3mf_defaultpropertyhandler_setbasematerial(defaults.p, group, 0) != LIB3MF_OK)
    return fail(LastError(object.p, "lib3mf cannot colour the object"));
  if (lib3mf_model_addbuilditem(model.p, object.p, nullptr, &item.p) != LIB3MF_OK)
    return fail(LastError(model.p, "lib3mf cannot place the object"));
  ContentId id;
  id.Add(vertices.data(), vertices.size() * sizeof vertices[0]);
  id.Add(faces.data(), faces.size() * sizeof faces[0]);
  id.Add(materialIndex.data(), materialIndex.size() * sizeof materialIndex[0]);
  id.Add(palette.data(), palette.size() * sizeof palette[0]);
  if (lib3mf_object_setuuidutf8(object.p, id.Uuid(1).c_str()) != LIB3MF_OK ||
      lib3mf_builditem_setuuidutf8(item.p, id.Uuid(2).c_str()) != LIB3MF_OK ||
      lib3mf_model_setbuilduuidutf8(model.p, id.Uuid(3).c_str()) != LIB3MF_OK)
    return fail(LastError(model.p, "lib3mf cannot name the object"));
  report(0.4f);

  if (lib3mf_model_querywriter(model.p, "3mf", &writer.p) != LIB3MF_OK)
    return fail(LastError(model.p, "lib3mf has no 3MF writer"));
  ProgressRelay relay{&progress, 0.4f, 0.5f};
  lib3mf_writer_setprogresscallback(writer.p, Relay, &relay);
  Output out;
  if (lib3mf_writer_writetocallback(writer.p, reinterpret_cast<void*>(&WriteBytes),
                                    reinterpret_cast<void*>(&SeekTo), &out) != LIB3MF_OK)
    return fail(LastError(writer.p, "lib3mf cannot write the package"));
  if (!FileSystem::WriteFileAtomic(path, out.bytes, &error)) return fail(error);
  report(1);
  return true;
}

}  // namespace vw
