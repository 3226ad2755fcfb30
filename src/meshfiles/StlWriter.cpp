/*
 * Writes triangle meshes as STL, binary or text, in a right-handed frame with z up. Each mesh or
 * part goes through Check first and then ForEachFacet, which indexes raw arrays on the strength of
 * that check. A whole mesh is written in batches on the calling thread, while parts are turned
 * into records by PartPipeline's make step and written in order by its take step. Binary output
 * ends with Commit, reached only when every write before it has succeeded.
 */
#include "meshfiles/StlWriter.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/AtomicFileWriter.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "meshfiles/GeneralFormat.h"
#include "meshfiles/PartPipeline.h"

namespace vw {

namespace {

static_assert(std::endian::native == std::endian::little, "STL floats are written as the host stores them");

// 80 bytes of free header and a 32-bit facet count; then, per facet, 12 floats (48 bytes) and a
// 16-bit attribute field.
constexpr size_t kHeaderBytes = 84;
constexpr size_t kFacetBytes = 50;

bool Check(const Mesh& mesh, std::string& error) {
  // An index must fit both arrays, as a corner reads its position and its normal with it: with 8
  // vertices and 6 normals, index 6 is refused. A mesh without triangles passes.
  const size_t limit = std::min(mesh.vertices.size(), mesh.normals.size());
  for (int s = 0; s < mesh.SubMeshCount(); ++s) {
    const auto& tris = mesh.GetTriangles(s);
    if (tris.size() % 3 != 0) {
      error = "sub-mesh " + std::to_string(s) + " holds a partial triangle";
      return false;
    }
    for (int32_t i : tris) {
      if (i < 0 || static_cast<size_t>(i) >= limit) {
        error = "triangle index " + std::to_string(i) + " outside the " +
                std::to_string(mesh.vertices.size()) + " vertices and " +
                std::to_string(mesh.normals.size()) + " normals";
        return false;
      }
    }
  }
  return true;
}

// (1, 2, 3) becomes (3, -1, 2), so the engine's y ends up as z. The map has determinant -1 and
// would turn every triangle inside out; ForEachFacet makes up for it by giving the corners as c,
// b, a.
inline Vector3 RightHanded(Vector3 v) { return {v.z, -v.x, v.y}; }

// Calls f(p, q, r, normal) per facet in file order, converted. Check() must have passed.
template <class F>
void ForEachFacet(const Mesh& mesh, F&& f) {
  const Vector3* v = mesh.vertices.data();
  const Vector3* n = mesh.normals.data();
  for (int s = mesh.SubMeshCount() - 1; s >= 0; --s) {
    const auto& tris = mesh.GetTriangles(s);
    const int32_t* t = tris.data();
    // Runs from the back: six indices give corners 5, 4, 3 and then 2, 1, 0. Testing k >= 3 before
    // subtracting keeps the unsigned counter from wrapping, also for an empty sub-mesh.
    for (size_t k = tris.size(); k >= 3; k -= 3) {
      const int32_t a = t[k - 3], b = t[k - 2], c = t[k - 1];
      const Vector3 nc = RightHanded(n[c]), nb = RightHanded(n[b]), na = RightHanded(n[a]);
      // The plain mean of the corner normals, not scaled back to unit length; it is shorter than
      // they are where they differ.
      const Vector3 normal(((nc.x + nb.x) + na.x) / 3, ((nc.y + nb.y) + na.y) / 3,
                           ((nc.z + nb.z) + na.z) / 3);
      f(RightHanded(v[c]), RightHanded(v[b]), RightHanded(v[a]), normal);
    }
  }
}

void AppendTriple(std::string& text, Vector3 v) {
  GeneralFormat::Append(text, v.x);
  text += ' ';
  GeneralFormat::Append(text, v.y);
  text += ' ';
  GeneralFormat::Append(text, v.z);
  text += '\n';
}

bool BuildText(const Mesh& mesh, std::string& text, std::string& error) {
  if (!Check(mesh, error)) return false;
  text.clear();
  // 200 bytes a facet is only an estimate to save reallocations; longer text still grows as
  // needed.
  text.reserve(32 + 2 * mesh.name.size() + mesh.TriangleIndexCount() / 3 * 200);
  text += "solid ";
  text += mesh.name;
  text += '\n';
  ForEachFacet(mesh, [&](Vector3 p, Vector3 q, Vector3 r, Vector3 normal) {
    text += "facet normal ";
    AppendTriple(text, normal);
    text += "outer loop\n";
    for (Vector3 v : {p, q, r}) {
      text += "\tvertex ";
      AppendTriple(text, v);
    }
    text += "endloop\nendfacet\n";
  });
  text += "endsolid ";
  text += mesh.name;
  text += '\n';
  return true;
}

// Returns false in every case, so that callers can log and leave in one statement.
bool Fail(const std::string& path, const std::string& error, std::string* failure = nullptr) {
  const std::string text = "STL export to " + path + " failed: " + error;
  Log::Error(text);
  if (failure) *failure = text;
  return false;
}

// Opens `file` and writes the header of `facets` records.
bool OpenBinary(AtomicFileWriter& file, const std::string& path, size_t facets, std::string& error) {
  if (facets > UINT32_MAX) {
    error = "too many facets";
    return false;
  }
  // The 80 bytes before the count stay zero, so the file does not begin with "solid", the word
  // that opens a text STL.
  uint8_t header[kHeaderBytes] = {};
  const auto count = static_cast<uint32_t>(facets);
  std::memcpy(header + 80, &count, 4);
  return file.Open(path, &error) && file.Write(header, sizeof header, &error);
}

// One facet record at `out`; returns the end of it.
uint8_t* PutFacet(uint8_t* out, Vector3 p, Vector3 q, Vector3 r, Vector3 normal) {
  const float record[12] = {normal.x, normal.y, normal.z, p.x, p.y, p.z, q.x, q.y, q.z, r.x, r.y, r.z};
  // Copied as bytes because records lie 50 bytes apart, so `out` is not always aligned for a
  // float.
  std::memcpy(out, record, sizeof record);
  out[48] = 0;
  out[49] = 0;
  return out + kFacetBytes;
}

// The parts' records streamed in; `facets` (null when the parts tell) is the count the header
// promises.
bool WriteParts(const std::string& path, const MeshParts& parts, const size_t* facets, std::string* failure) {
  std::string error;
  AtomicFileWriter file;
  if (!OpenBinary(file, path, facets ? *facets : 0, error)) return Fail(path, error, failure);

  // A part's records, or its fault; the fault is read where the records are taken.
  std::vector<std::string> faults(parts.count);
  size_t written = 0;
  const bool ok = PartPipeline::Run(
      parts.count,
      [&](size_t piece) {
        // Pieces number the parts from the last, in keeping with ForEachFacet's back-to-front
        // order: of 3 parts, piece 0 is part 2.
        const size_t k = parts.count - 1 - piece;
        const auto mesh = parts.make(k);
        std::string records;
        // Each call writes only its own element of `faults`, so the workers need no lock here.
        // Empty records alone do not mark a fault, since a part without triangles gives them too.
        if (!Check(*mesh, faults[k])) return records;
        // Must be the exact size of what ForEachFacet yields, because PutFacet writes through a
        // bare pointer with no bounds check.
        records.resize(mesh->TriangleIndexCount() / 3 * kFacetBytes);
        auto* out = reinterpret_cast<uint8_t*>(records.data());
        ForEachFacet(*mesh, [&](Vector3 p, Vector3 q, Vector3 r, Vector3 normal) {
          out = PutFacet(out, p, q, r, normal);
        });
        return records;
      },
      [&](size_t piece, std::string& records) {
        const size_t k = parts.count - 1 - piece;
        if (!faults[k].empty()) {
          error = (parts.count > 1 ? "part " + std::to_string(k) + ": " : std::string()) + faults[k];
          return false;
        }
        written += records.size() / kFacetBytes;
        return file.Write(records.data(), records.size(), &error);
      });
  bool counted = ok;
  // A wrong promise is found only after all the parts are written, but still before Commit.
  if (ok && facets && written != *facets) {
    error = std::to_string(written) + " facets where the header promises " + std::to_string(*facets);
    counted = false;
  } else if (ok && !facets) {
    const auto count = static_cast<uint32_t>(written);
    if (written > UINT32_MAX) error = "too many facets";
    // Overwrites the placeholder 0 at offset 84 - 4 = 80. The range test comes first, so a count
    // cut short by the cast is never written.
    counted =
        written <= UINT32_MAX && file.WriteAt(kHeaderBytes - sizeof count, &count, sizeof count, &error);
  }
  if (!counted || !file.Commit(&error)) return Fail(path, error, failure);
  return true;
}

}  // namespace

bool StlWriter::WriteBinaryFile(const std::string& path, const Mesh& mesh, std::string* failure) {
  std::string error;
  if (!Check(mesh, error)) return Fail(path, error, failure);
  const size_t facets = mesh.TriangleIndexCount() / 3;
  AtomicFileWriter file;
  if (!OpenBinary(file, path, facets, error)) return Fail(path, error, failure);

  constexpr size_t kBatch = 4096;
  std::vector<uint8_t> buffer(kBatch * kFacetBytes);
  uint8_t* out = buffer.data();
  bool ok = true;
  ForEachFacet(mesh, [&](Vector3 p, Vector3 q, Vector3 r, Vector3 normal) {
    // ForEachFacet cannot be stopped from here, so the facets after a failed write are skipped,
    // which also keeps the first error's text.
    if (!ok) return;
    out = PutFacet(out, p, q, r, normal);
    // The buffer holds a whole number of records, so `out` meets its end exactly.
    if (out == buffer.data() + buffer.size()) {
      ok = file.Write(buffer.data(), buffer.size(), &error);
      out = buffer.data();
    }
  });
  // Writes the last, partly filled batch: 5000 facets leave 904 records, 45200 bytes, after one
  // full batch of 4096.
  if (ok) ok = file.Write(buffer.data(), static_cast<size_t>(out - buffer.data()), &error);
  if (ok) ok = file.Commit(&error);
  return ok || Fail(path, error, failure);
}

// The count goes into the header at the start; parts that yield another number make the export
// fail.
bool StlWriter::WriteBinaryFile(const std::string& path, const MeshParts& parts, size_t facets,
                                std::string* failure) {
  return WriteParts(path, parts, &facets, failure);
}

bool StlWriter::WriteBinaryFile(const std::string& path, const MeshParts& parts, std::string* failure) {
  return WriteParts(path, parts, nullptr, failure);
}

std::string StlWriter::MakeText(const Mesh& mesh) {
  std::string text, error;
  // An empty result can only mean failure, as even a mesh without triangles gives its "solid" and
  // "endsolid" lines.
  if (BuildText(mesh, text, error)) return text;
  Log::Error("STL text failed: " + error);
  return {};
}

bool StlWriter::WriteTextFile(const std::string& path, const Mesh& mesh) {
  std::string text, error;
  // The whole text is built in memory first, so a mesh that fails Check never reaches the file
  // system.
  if (!BuildText(mesh, text, error) || !FileSystem::WriteTextFileAtomic(path, text, &error))
    return Fail(path, error);
  return true;
}

}  // namespace vw
