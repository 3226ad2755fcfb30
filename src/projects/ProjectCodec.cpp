#include "projects/ProjectCodec.h"

#include "nrbf/NrbfReader.h"
#include "nrbf/NrbfWriter.h"
#include "nrbf/ProjectKind.h"

namespace vw {

using nrbf::BinaryType;
using nrbf::PrimitiveType;

namespace {

constexpr int32_t kLibrary = 2;
constexpr size_t kVoxelRecordBytes = 9 + 6 * 4;  // ClassWithId and six floats

}  // namespace

std::vector<uint8_t> ProjectCodec::Write(const ProjectFile& project, std::string_view libraryName) {
  using M = NrbfWriter::Member;
  const M rootMembers[] = {{"chunks", BinaryType::Class, PrimitiveType::None, "ChunkData[]", kLibrary},
                           {"palette", BinaryType::Class, PrimitiveType::None, "PaletteData", kLibrary}};
  const M paletteMembers[] = {{"r", BinaryType::PrimitiveArray, PrimitiveType::Single},
                              {"g", BinaryType::PrimitiveArray, PrimitiveType::Single},
                              {"b", BinaryType::PrimitiveArray, PrimitiveType::Single}};
  const M chunkMembers[] = {{"voxels", BinaryType::Class, PrimitiveType::None, "VoxelData[]", kLibrary},
                            {"x", BinaryType::Primitive, PrimitiveType::Single},
                            {"y", BinaryType::Primitive, PrimitiveType::Single},
                            {"z", BinaryType::Primitive, PrimitiveType::Single},
                            {"isEmpty", BinaryType::Primitive, PrimitiveType::Boolean}};
  const M voxelMembers[] = {{"x", BinaryType::Primitive, PrimitiveType::Single},
                            {"y", BinaryType::Primitive, PrimitiveType::Single},
                            {"z", BinaryType::Primitive, PrimitiveType::Single},
                            {"r", BinaryType::Primitive, PrimitiveType::Single},
                            {"g", BinaryType::Primitive, PrimitiveType::Single},
                            {"b", BinaryType::Primitive, PrimitiveType::Single}};

  const ProjectFile::Palette& palette = project.palette;
  const int32_t n = int32_t(project.chunks.size());
  NrbfWriter w;
  w.Reserve(512 + project.chunks.size() * 64 + (palette.r.size() + palette.g.size() + palette.b.size()) * 4 +
            project.VoxelCount() * kVoxelRecordBytes);
  w.Header(1);
  w.Library(kLibrary, libraryName);
  w.ClassWithMembersAndTypes(1, kRootClass, rootMembers, kLibrary);
  w.MemberReference(3);
  w.ClassWithMembersAndTypes(-4, "PaletteData", paletteMembers, kLibrary);
  w.MemberReference(5);
  w.MemberReference(6);
  w.MemberReference(7);
  w.ClassArray(3, n, "ChunkData", kLibrary);
  for (int32_t k = 0; k < n; ++k) {
    const ProjectFile::Chunk& chunk = project.chunks[k];
    if (k == 0) {
      w.ClassWithMembersAndTypes(-8, "ChunkData", chunkMembers, kLibrary);
    } else {
      w.ClassWithId(-(8 + 2 * k), -8);
    }
    w.MemberReference(9 + 2 * k);
    w.Single(chunk.x);
    w.Single(chunk.y);
    w.Single(chunk.z);
    w.Boolean(chunk.isEmpty);
  }
  w.SingleArray(5, palette.r);
  w.SingleArray(6, palette.g);
  w.SingleArray(7, palette.b);
  int32_t nextId = -(8 + 2 * n);
  int32_t voxelClassId = 0;
  for (int32_t k = 0; k < n; ++k) {
    const std::vector<ProjectFile::Voxel>& voxels = project.chunks[k].voxels;
    w.ClassArray(9 + 2 * k, int32_t(voxels.size()), "VoxelData", kLibrary);
    for (const ProjectFile::Voxel& v : voxels) {
      if (voxelClassId == 0) {
        voxelClassId = nextId;
        w.ClassWithMembersAndTypes(nextId, "VoxelData", voxelMembers, kLibrary);
      } else {
        w.ClassWithId(nextId, voxelClassId);
      }
      --nextId;
      const float values[6] = {v.x, v.y, v.z, v.r, v.g, v.b};
      w.Singles(values);
    }
  }
  w.MessageEnd();
  return w.Take();
}

bool ProjectCodec::Read(std::span<const uint8_t> bytes, ProjectFile& out, std::string& error) {
  using Value = NrbfReader::Value;
  constexpr PrimitiveType kSingle = PrimitiveType::Single;
  NrbfReader reader;
  if (!reader.Parse(bytes, error)) return false;
  if (ProjectKind::Of(reader) == ProjectKind::Unit) {
    error = ProjectKind::Mismatch(ProjectKind::Unit, ProjectKind::Voxel);
    return false;
  }

  NrbfReader::ClassBinding root(kRootClass, {{"chunks"}, {"palette"}});
  NrbfReader::ClassBinding paletteClass("PaletteData", {{"r"}, {"g"}, {"b"}});
  NrbfReader::ClassBinding chunkClass(
      "ChunkData",
      {{"voxels"}, {"x", kSingle}, {"y", kSingle}, {"z", kSingle}, {"isEmpty", PrimitiveType::Boolean}});
  NrbfReader::ClassBinding voxelClass(
      "VoxelData",
      {{"x", kSingle}, {"y", kSingle}, {"z", kSingle}, {"r", kSingle}, {"g", kSingle}, {"b", kSingle}});

  const NrbfReader::Object& rootObject = reader.At(reader.Root());
  if (!root.Bind(reader, rootObject, "the root object", error)) return false;

  ProjectFile project;
  uint32_t index;
  Value paletteValue = root.Get(reader, rootObject, 1);
  if (!paletteValue.IsNull()) {
    if (!reader.Resolve(paletteValue, "the palette", index, error)) return false;
    const NrbfReader::Object& palette = reader.At(index);
    if (!paletteClass.Bind(reader, palette, "the palette", error) ||
        !reader.ReadSingles(paletteClass.Get(reader, palette, 0), "the palette's red", project.palette.r,
                            error) ||
        !reader.ReadSingles(paletteClass.Get(reader, palette, 1), "the palette's green", project.palette.g,
                            error) ||
        !reader.ReadSingles(paletteClass.Get(reader, palette, 2), "the palette's blue", project.palette.b,
                            error)) {
      return false;
    }
  }

  const NrbfReader::Object* chunks;
  if (!reader.ReadClassArray(root.Get(reader, rootObject, 0), "ChunkData", "the chunk list", chunks, error)) {
    return false;
  }
  if (chunks) {
    if (!reader.Charge(uint64_t(chunks->count) * sizeof(ProjectFile::Chunk), error)) return false;
    project.chunks.resize(chunks->count);
    std::span<const Value> chunkValues = reader.Values(*chunks);
    for (size_t k = 0; k < chunkValues.size(); ++k) {
      if (!reader.Resolve(chunkValues[k], "a chunk", index, error)) return false;
      const NrbfReader::Object& chunkObject = reader.At(index);
      if (!chunkClass.Bind(reader, chunkObject, "a chunk", error)) return false;
      ProjectFile::Chunk& chunk = project.chunks[k];
      chunk.x = chunkClass.Get(reader, chunkObject, 1).AsSingle();
      chunk.y = chunkClass.Get(reader, chunkObject, 2).AsSingle();
      chunk.z = chunkClass.Get(reader, chunkObject, 3).AsSingle();
      chunk.isEmpty = chunkClass.Get(reader, chunkObject, 4).AsBoolean();
      const NrbfReader::Object* voxels;
      if (!reader.ReadClassArray(chunkClass.Get(reader, chunkObject, 0), "VoxelData", "a chunk's voxel list",
                                 voxels, error)) {
        return false;
      }
      if (!voxels) continue;
      if (!reader.Charge(uint64_t(voxels->count) * sizeof(ProjectFile::Voxel), error)) return false;
      chunk.voxels.reserve(voxels->count);
      std::span<const Value> voxelValues = reader.Values(*voxels);
      for (size_t i = 0; i < voxelValues.size(); ++i) {
        if (!reader.Resolve(voxelValues[i], "a voxel", index, error)) return false;
        const NrbfReader::Object& voxelObject = reader.At(index);
        if (!voxelClass.Bind(reader, voxelObject, "a voxel", error)) return false;
        ProjectFile::Voxel& v = chunk.voxels.emplace_back();
        v.x = voxelClass.Get(reader, voxelObject, 0).AsSingle();
        v.y = voxelClass.Get(reader, voxelObject, 1).AsSingle();
        v.z = voxelClass.Get(reader, voxelObject, 2).AsSingle();
        v.r = voxelClass.Get(reader, voxelObject, 3).AsSingle();
        v.g = voxelClass.Get(reader, voxelObject, 4).AsSingle();
        v.b = voxelClass.Get(reader, voxelObject, 5).AsSingle();
      }
    }
  }
  out = std::move(project);
  return true;
}

}  // namespace vw
