/*
 * Writes a voxel project as a .NET binary serialization stream and reads it back in two ways. Read
 * parses the whole stream into objects and finds members by name, so it does not depend on the
 * record order Write uses. ReadStreamed walks the bytes once, accepts just the layout Write
 * produces, and passes voxels on in batches without holding the project. Both the writer and the
 * streamed reader use the member tables and id scheme below, so a change to the layout has to be
 * made in Write and ReadStreamed together.
 */
#include "projects/ProjectCodec.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "nrbf/NrbfReader.h"
#include "nrbf/NrbfWriter.h"
#include "nrbf/ProjectKind.h"

namespace vw {

using nrbf::BinaryType;
using nrbf::PrimitiveType;

namespace {

// The library record's id, which the class records refer to. It shares one number range with the
// object ids, so no object may use 2.
constexpr int32_t kLibrary = 2;
// One tag byte, a four-byte object id and a four-byte class id make 9, and the floats add 24, so a
// repeated voxel takes 33 bytes.
constexpr size_t kVoxelRecordBytes = 9 + 6 * 4;  // ClassWithId and six floats

// The class records as Write lays them out.
using M = NrbfWriter::Member;
// In these tables the order is part of the format: values follow in the stream without names, in
// the order their members are declared.
constexpr M kRootMembers[] = {{"chunks", BinaryType::Class, PrimitiveType::None, "ChunkData[]", kLibrary},
                              {"palette", BinaryType::Class, PrimitiveType::None, "PaletteData", kLibrary}};
constexpr M kPaletteMembers[] = {{"r", BinaryType::PrimitiveArray, PrimitiveType::Single},
                                 {"g", BinaryType::PrimitiveArray, PrimitiveType::Single},
                                 {"b", BinaryType::PrimitiveArray, PrimitiveType::Single}};
constexpr M kChunkMembers[] = {{"voxels", BinaryType::Class, PrimitiveType::None, "VoxelData[]", kLibrary},
                               {"x", BinaryType::Primitive, PrimitiveType::Single},
                               {"y", BinaryType::Primitive, PrimitiveType::Single},
                               {"z", BinaryType::Primitive, PrimitiveType::Single},
                               {"isEmpty", BinaryType::Primitive, PrimitiveType::Boolean}};
constexpr M kVoxelMembers[] = {
    {"x", BinaryType::Primitive, PrimitiveType::Single}, {"y", BinaryType::Primitive, PrimitiveType::Single},
    {"z", BinaryType::Primitive, PrimitiveType::Single}, {"r", BinaryType::Primitive, PrimitiveType::Single},
    {"g", BinaryType::Primitive, PrimitiveType::Single}, {"b", BinaryType::Primitive, PrimitiveType::Single}};

// A stream read front to back through a window of its bytes, for a reader that expects the
// records Write emits and gives up at the first other byte.
class StreamCursor {
 public:
  explicit StreamCursor(std::istream& in) : in_(in), window_(kWindow) {}

  // The next `n` bytes (at most the window), or null when the stream ends before them.
  const uint8_t* Take(size_t n) {
    // The pointer returned refers into the window and holds only until the next Take, which may
    // shift or overwrite the bytes.
    if (end_ - at_ < n && !Fill(n)) return nullptr;
    const uint8_t* p = window_.data() + at_;
    at_ += n;
    return p;
  }
  // Copies the bytes as they lie, so it relies on the host being little-endian like the format.
  // The value is left alone when the stream ends.
  bool I32(int32_t& v) {
    const uint8_t* p = Take(4);
    if (p) std::memcpy(&v, p, 4);
    return p != nullptr;
  }
  // Consumes `bytes` when the stream goes on with exactly them.
  bool ExpectBytes(std::span<const uint8_t> bytes) {
    // On a mismatch the bytes are already consumed, so another record cannot be tried at the same
    // place; the callers give up instead.
    const uint8_t* p = bytes.size() <= kWindow ? Take(bytes.size()) : nullptr;
    return p && std::memcmp(p, bytes.data(), bytes.size()) == 0;
  }
  // Consumes the records that `write` makes when the stream goes on with exactly them.
  template <class Write>
  bool Expect(Write write) {
    // Comparing with the writer's own output avoids a second description of the record's bytes.
    NrbfWriter w;
    write(w);
    return ExpectBytes(w.Bytes());
  }
  // A length-prefixed string that fits the window.
  bool SkipString() {
    size_t length = 0;
    // The length comes seven bits per byte, lowest first, and a set top bit means more follow:
    // 0xAC 0x02 is 44 + (2 << 7) = 300. Five bytes are the most accepted.
    for (int shift = 0; shift < 35; shift += 7) {
      const uint8_t* b = Take(1);
      if (!b) return false;
      length |= size_t(*b & 0x7f) << shift;
      if (!(*b & 0x80)) return Take(length) != nullptr;
    }
    return false;
  }

 private:
  // One mebibyte, which is also the largest piece a single Take can return.
  static constexpr size_t kWindow = size_t{1} << 20;

  // Moves the unread tail to the front to make room, then reads until at least n bytes are there.
  // Asking for more than the window can hold fails before anything is moved.
  bool Fill(size_t n) {
    if (n > kWindow) return false;
    std::memmove(window_.data(), window_.data() + at_, end_ - at_);
    end_ -= at_;
    at_ = 0;
    while (end_ < n) {
      in_.read(reinterpret_cast<char*>(window_.data() + end_), std::streamsize(kWindow - end_));
      // A read that meets the end of the stream fails but may still have delivered bytes, so the
      // count decides and not the stream's state.
      const size_t got = size_t(in_.gcount());
      if (got == 0) return false;
      end_ += got;
    }
    return true;
  }

  std::istream& in_;
  std::vector<uint8_t> window_;
  // Unread bytes lie in [at_, end_), with at_ <= end_ <= kWindow; the subtraction in Take depends
  // on it.
  size_t at_ = 0, end_ = 0;
};

// The header, the library and the root record, as Write begins every stream.
bool Lead(StreamCursor& in) {
  // The library's id must match, but its name is skipped, because Write lets the caller choose it.
  int32_t library = 0;
  const uint8_t* tag;
  return in.Expect([](NrbfWriter& w) { w.Header(1); }) && (tag = in.Take(1)) &&
         *tag == uint8_t(nrbf::RecordType::BinaryLibrary) && in.I32(library) && library == kLibrary &&
         in.SkipString() && in.Expect([](NrbfWriter& w) {
           w.ClassWithMembersAndTypes(1, ProjectCodec::kRootClass, kRootMembers, kLibrary);
         });
}

// A class array record as Write makes it, with object id `id`; its length in `length`.
bool ClassArray(StreamCursor& in, int64_t id, std::string_view className, int32_t& length) {
  // Ids arrive as 64-bit values so that one past the int32 range is refused here and not wrapped
  // by the cast.
  if (id > std::numeric_limits<int32_t>::max()) return false;
  // Builds the expected record with length 0 and compares everything around the length: the 10
  // bytes before it and whatever follows its 4 bytes.
  NrbfWriter w;
  w.ClassArray(int32_t(id), 0, className, kLibrary);
  constexpr size_t kLengthAt = 10;  // after the tag, the id, the array type and the rank
  const std::vector<uint8_t>& head = w.Bytes();
  const uint8_t* p = in.Take(kLengthAt + 4);
  if (!p || std::memcmp(p, head.data(), kLengthAt) != 0) return false;
  std::memcpy(&length, p + kLengthAt, 4);
  return length >= 0 && in.ExpectBytes(std::span(head).subspan(kLengthAt + 4));
}

// An array of Single as Write makes it, with object id `id`.
bool SingleArray(StreamCursor& in, int32_t id, std::vector<float>& out) {
  // The ten bytes are the tag, the id at 1, the count at 5 and the element type at 9.
  const uint8_t* p = in.Take(10);
  int32_t at = 0, count = 0;
  if (!p || p[0] != uint8_t(nrbf::RecordType::ArraySinglePrimitive) || p[9] != uint8_t(PrimitiveType::Single))
    return false;
  std::memcpy(&at, p + 1, 4);
  std::memcpy(&count, p + 5, 4);
  if (at != id || count < 0) return false;
  out.clear();
  // In pieces, so that what a damaged count claims is never allocated ahead of its bytes.
  for (size_t left = size_t(count); left > 0;) {
    // A count of 5000 is read as 4096 and then 904 floats; a full piece is 16 KiB and so fits the
    // window.
    const size_t n = std::min<size_t>(left, 4096);
    const uint8_t* values = in.Take(n * 4);
    if (!values) return false;
    out.resize(out.size() + n);
    std::memcpy(out.data() + out.size() - n, values, n * 4);
    left -= n;
  }
  return true;
}

// The error-code overloads keep a missing or unreadable file from throwing; it just answers false.
// Directories and other special files are refused too.
bool RegularFileUpTo(const std::string& file, uint64_t maxBytes) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return false;
  const uint64_t size = std::filesystem::file_size(file, ec);
  return !ec && size <= maxBytes;
}

}  // namespace

// Ids are fixed by position: 1 the root, 3 the chunk array, -4 the palette, 5 to 7 its colour
// arrays. Chunk k is -(8 + 2k) and its voxel array 9 + 2k; voxels count down from -(8 + 2n). With
// two chunks that gives chunks -8 and -10, voxel arrays 9 and 11, and voxels from -12 on, so no id
// repeats.
std::vector<uint8_t> ProjectCodec::Write(const ProjectFile& project, std::string_view libraryName) {
  const ProjectFile::Palette& palette = project.palette;
  const int32_t n = int32_t(project.chunks.size());
  NrbfWriter w;
  // An estimate to limit regrowth; the output does not depend on it.
  w.Reserve(512 + project.chunks.size() * 64 + (palette.r.size() + palette.g.size() + palette.b.size()) * 4 +
            project.VoxelCount() * kVoxelRecordBytes);
  w.Header(1);
  w.Library(kLibrary, libraryName);
  w.ClassWithMembersAndTypes(1, kRootClass, kRootMembers, kLibrary);
  // The chunk array is named here by reference and written later, whereas the palette follows in
  // place as the root's second member.
  w.MemberReference(3);
  w.ClassWithMembersAndTypes(-4, "PaletteData", kPaletteMembers, kLibrary);
  w.MemberReference(5);
  w.MemberReference(6);
  w.MemberReference(7);
  w.ClassArray(3, n, "ChunkData", kLibrary);
  for (int32_t k = 0; k < n; ++k) {
    const ProjectFile::Chunk& chunk = project.chunks[k];
    // The first chunk carries the class description; the later ones name its id, -8, and hold
    // values alone.
    if (k == 0) {
      w.ClassWithMembersAndTypes(-8, "ChunkData", kChunkMembers, kLibrary);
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
  // Zero means that no voxel has been written yet. The class description goes with the first voxel
  // of the first chunk that has any, which need not be chunk 0.
  int32_t voxelClassId = 0;
  for (int32_t k = 0; k < n; ++k) {
    const std::vector<ProjectFile::Voxel>& voxels = project.chunks[k].voxels;
    w.ClassArray(9 + 2 * k, int32_t(voxels.size()), "VoxelData", kLibrary);
    for (const ProjectFile::Voxel& v : voxels) {
      if (voxelClassId == 0) {
        voxelClassId = nextId;
        w.ClassWithMembersAndTypes(nextId, "VoxelData", kVoxelMembers, kLibrary);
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

// Works on a local project and moves it to `out` at the very end, so a failure leaves `out` as it
// was and the reason in `error`.
bool ProjectCodec::Read(std::span<const uint8_t> bytes, ProjectFile& out, std::string& error) {
  using Value = NrbfReader::Value;
  constexpr PrimitiveType kSingle = PrimitiveType::Single;
  NrbfReader reader;
  if (!reader.Parse(bytes, error)) return false;
  // Checked ahead of the class bindings, so that a project of the other kind gets a message about
  // the mismatch and not one about its root class.
  if (ProjectKind::Of(reader) == ProjectKind::Unit) {
    error = ProjectKind::Mismatch(ProjectKind::Unit, ProjectKind::Voxel);
    return false;
  }

  // The numbers given to Get below are positions in these lists: 1 is the palette in the root, 4
  // is isEmpty in a chunk. Reordering a list means changing those calls.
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
  // A null palette is accepted and leaves the three colour lists empty.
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
    // The count comes from the file, so its memory is charged to the reader before the resize; a
    // refusal ends the read.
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
      // A null voxel list is no error: the chunk keeps its position and flag and has no voxels.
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

// Follows Write record by record. False can mean a different layout, a damaged stream or a sink
// that refused, and by then the palette and some batches may already have been delivered, so the
// caller must discard them.
bool ProjectCodec::ReadStreamed(std::istream& stream, ProjectFile::Palette& palette,
                                const VoxelSink& voxels) {
  StreamCursor in(stream);
  if (!Lead(in) || !in.Expect([](NrbfWriter& w) {
        w.MemberReference(3);
        w.ClassWithMembersAndTypes(-4, "PaletteData", kPaletteMembers, kLibrary);
        w.MemberReference(5);
        w.MemberReference(6);
        w.MemberReference(7);
      })) {
    return false;
  }
  int32_t n = 0;
  if (!ClassArray(in, 3, "ChunkData", n)) return false;
  // Keeps 9 + 2k and 8 + 2k within int32 for every chunk, so the arithmetic in the loop below
  // cannot overflow.
  if (n > (std::numeric_limits<int32_t>::max() - 9) / 2) return false;  // ids past int32
  constexpr size_t kChunkValues = 3 * 4 + 1;  // x, y, z, isEmpty: not used when opening
  // Nothing is allocated for the claimed number of chunks; a count that is too high fails when the
  // records run out.
  for (int32_t k = 0; k < n; ++k) {
    const bool first = k == 0;
    if (!in.Expect([&](NrbfWriter& w) {
          if (first) {
            w.ClassWithMembersAndTypes(-8, "ChunkData", kChunkMembers, kLibrary);
          } else {
            w.ClassWithId(-(8 + 2 * k), -8);
          }
          w.MemberReference(9 + 2 * k);
        }) ||
        !in.Take(kChunkValues)) {
      return false;
    }
  }
  if (!SingleArray(in, 5, palette.r) || !SingleArray(in, 6, palette.g) || !SingleArray(in, 7, palette.b))
    return false;

  std::vector<ProjectFile::Voxel> batch;
  constexpr size_t kBatch = 4096;
  batch.reserve(kBatch);
  // Held in 64 bits so that counting below the int32 minimum can be noticed before the cast, not
  // wrapped.
  int64_t nextId = -(8 + 2 * int64_t(n));
  int32_t voxelClassId = 0;
  for (int32_t k = 0; k < n; ++k) {
    int32_t m = 0;
    if (!ClassArray(in, 9 + 2 * int64_t(k), "VoxelData", m)) return false;
    for (int32_t i = 0; i < m; ++i, --nextId) {
      if (nextId < std::numeric_limits<int32_t>::min()) return false;
      const int32_t id = int32_t(nextId);
      if (voxelClassId == 0) {
        if (!in.Expect(
                [&](NrbfWriter& w) { w.ClassWithMembersAndTypes(id, "VoxelData", kVoxelMembers, kLibrary); }))
          return false;
        voxelClassId = id;
      } else {
        // Later voxels are compared field by field in place, which spares building a writer for
        // each of them.
        const uint8_t* p = in.Take(9);
        int32_t object = 0, metadata = 0;
        if (!p || p[0] != uint8_t(nrbf::RecordType::ClassWithId)) return false;
        std::memcpy(&object, p + 1, 4);
        std::memcpy(&metadata, p + 5, 4);
        if (object != id || metadata != voxelClassId) return false;
      }
      const uint8_t* values = in.Take(6 * 4);
      if (!values) return false;
      ProjectFile::Voxel& v = batch.emplace_back();
      // The copy below needs ProjectFile::Voxel to hold x, y, z, r, g, b in the stream's order.
      // The assertion guards the size but not the order.
      static_assert(sizeof v == 6 * 4, "six floats as stored");
      std::memcpy(&v, values, sizeof v);
      // Batches run across chunk borders: 10000 voxels arrive as 4096, 4096 and 1808. The storage
      // is reused, so the sink must not keep views into it.
      if (batch.size() == kBatch) {
        if (!voxels(batch)) return false;
        batch.clear();
      }
    }
  }
  // The remaining voxels are handed over after the end marker has been seen, so a stream cut short
  // before it fails without delivering them.
  const uint8_t* end = in.Take(1);
  if (!end || *end != uint8_t(nrbf::RecordType::MessageEnd)) return false;
  return batch.empty() || voxels(batch);
}

bool ProjectCodec::ReadFileStreamed(const std::string& file, uint64_t maxBytes, ProjectFile::Palette& palette,
                                    const VoxelSink& voxels) {
  // Tested before opening, so that a file over the limit is not read at all.
  if (!RegularFileUpTo(file, maxBytes)) return false;
  std::ifstream in(file, std::ios::binary);
  return in && ReadStreamed(in, palette, voxels);
}

// Looks at the header, library and root record alone, hence no size limit. True does not promise
// that the rest can be read.
bool ProjectCodec::LeadsAsVoxelProject(const std::string& file) {
  if (!RegularFileUpTo(file, std::numeric_limits<uint64_t>::max())) return false;
  std::ifstream stream(file, std::ios::binary);
  StreamCursor in(stream);
  return stream && Lead(in);
}

}  // namespace vw
