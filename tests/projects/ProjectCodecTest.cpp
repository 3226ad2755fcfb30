/*
 * Pins the project format from both directions. Write is compared byte for byte with streams
 * assembled by hand, and Read is given its output, other layouts of the same object graph, cut or
 * altered copies and streams built to exhaust it. ReadStreamed, which hands voxels on in batches,
 * is held to a weaker rule: it may refuse what Read accepts, but what it accepts Read must accept
 * with the same result. The helpers build the inputs and flatten chunks so that the two readers
 * can be compared.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "NrbfBytes.h"
#include "nrbf/NrbfFormat.h"
#include "nrbf/NrbfWriter.h"
#include "projects/ProjectCodec.h"

namespace vw {
namespace {

using nrbf::BinaryType;
using nrbf::PrimitiveType;
using test::Bytes;
using Voxel = ProjectFile::Voxel;

constexpr std::string_view kLib = "Lib, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// Covers what a small model can vary: a chunk of two voxels, one with none, a negative position
// and a palette of two colours kept as parallel r, g and b arrays.
ProjectFile Sample() {
  ProjectFile p;
  p.chunks.push_back({{{1, 2, 3, 0.8f, 0.5f, 0.25f}, {2, 2, 3, 1, 0, 0}}, 0, 0, 0, false});
  p.chunks.push_back({{}, 14, 0, -14, false});
  p.chunks.push_back({{{-20, 5, 0, 0, 0, 1}}, -14, 0, 0, false});
  p.palette = {{1, 0.5f}, {0, 0.5f}, {0.25f, 0.5f}};
  return p;
}

// The records up to the chunk array, shared by the golden streams below.
Bytes Preamble(int32_t chunkCount) {
  Bytes b;
  b.Header(1).Library(2, kLib);
  // The root class has id 1. Both type bytes come first, then each type's own details, here a
  // class name and library id 2, and last the library id of the root class itself.
  b.U8(5).I32(1).Str("MeshBuilder+ProjectData").I32(2).Str("chunks").Str("palette");
  b.U8(4).U8(4).Str("ChunkData[]").I32(2).Str("PaletteData").I32(2).I32(2);
  // The chunk array is only referenced here and follows as object 3, while the palette is a value
  // type and is written in place with a negative id.
  b.Ref(3);
  b.U8(5).I32(-4).Str("PaletteData").I32(3).Str("r").Str("g").Str("b").U8(7).U8(7).U8(7).U8(11).U8(11).U8(11);
  b.I32(2).Ref(5).Ref(6).Ref(7);
  // After the kind byte come id 3, the array shape, the rank, the length and the element type. The
  // length sits 10 bytes into the record (1 + 4 + 1 + 4), which a later test relies on.
  b.U8(7).I32(3).U8(0).I32(1).I32(chunkCount).U8(4).Str("ChunkData").I32(2);
  return b;
}

// What a streamed read hands on, as one project of a single chunk (opening uses no more).
struct Streamed {
  bool read = false;
  ProjectFile::Palette palette;
  std::vector<Voxel> voxels;
};

Streamed ReadStreamed(std::span<const uint8_t> bytes) {
  // Building the string from two iterators keeps the zero bytes, at which a C string would end.
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  Streamed s;
  s.read = ProjectCodec::ReadStreamed(in, s.palette, [&](std::span<const Voxel> batch) {
    s.voxels.insert(s.voxels.end(), batch.begin(), batch.end());
    return true;
  });
  return s;
}

// Flattens chunk by chunk, the order in which a streamed read delivers voxels without telling
// where a chunk ends.
std::vector<Voxel> AllVoxels(const ProjectFile& p) {
  std::vector<Voxel> all;
  for (const ProjectFile::Chunk& c : p.chunks) all.insert(all.end(), c.voxels.begin(), c.voxels.end());
  return all;
}

TEST(ProjectCodec, WritesTheGoldenStreamOfAnEmptyModel) {
  ProjectFile p;
  p.palette = {{1}, {0.5f}, {0}};
  Bytes want = Preamble(0);
  want.U8(15).I32(5).I32(1).U8(11).F32(1);
  want.U8(15).I32(6).I32(1).U8(11).F32(0.5f);
  want.U8(15).I32(7).I32(1).U8(11).F32(0);
  want.End();
  EXPECT_EQ(ProjectCodec::Write(p, kLib), want.b);
}

TEST(ProjectCodec, WritesTheGoldenStreamOfTwoChunks) {
  ProjectFile p;
  p.chunks.push_back({{{1, 2, 3, 0.5f, 0.5f, 0.5f}, {4, 5, 6, 1, 1, 1}}, 0, 0, 0, false});
  p.chunks.push_back({{{14, 0, 0, 0, 0, 0}}, 14, 0, 0, false});
  Bytes want = Preamble(2);
  // Ids come from one running count, negative for values written in place: 3 the chunk list, -4
  // the palette, 5 to 7 its arrays, -8 the first chunk, 9 its voxels, -10 the second chunk, 11 its
  // voxels, and -12 to -14 the voxels themselves.
  want.U8(5).I32(-8).Str("ChunkData").I32(5).Str("voxels").Str("x").Str("y").Str("z").Str("isEmpty");
  want.U8(4).U8(0).U8(0).U8(0).U8(0).Str("VoxelData[]").I32(2).U8(11).U8(11).U8(11).U8(1).I32(2);
  want.Ref(9).F32(0).F32(0).F32(0).U8(0);
  want.U8(1).I32(-10).I32(-8).Ref(11).F32(14).F32(0).F32(0).U8(0);
  // The referenced arrays follow in the order of their ids, which puts the palette's 5, 6 and 7
  // before the voxel arrays 9 and 11. The default palette still gives three arrays, of length 0.
  for (int32_t id : {5, 6, 7}) want.U8(15).I32(id).I32(0).U8(11);
  want.U8(7).I32(9).U8(0).I32(1).I32(2).U8(4).Str("VoxelData").I32(2);
  want.U8(5).I32(-12).Str("VoxelData").I32(6);
  for (const char* m : {"x", "y", "z", "r", "g", "b"}) want.Str(m);
  for (int i = 0; i < 6; ++i) want.U8(0);
  for (int i = 0; i < 6; ++i) want.U8(11);
  want.I32(2);
  for (float f : {1.f, 2.f, 3.f, .5f, .5f, .5f}) want.F32(f);
  want.U8(1).I32(-13).I32(-12);
  for (float f : {4.f, 5.f, 6.f, 1.f, 1.f, 1.f}) want.F32(f);
  want.U8(7).I32(11).U8(0).I32(1).I32(1).U8(4).Str("VoxelData").I32(2);
  // The description of a voxel is shared across arrays too: this one sits in array 11 and points
  // back to -12 in array 9.
  want.U8(1).I32(-14).I32(-12);
  for (float f : {14.f, 0.f, 0.f, 0.f, 0.f, 0.f}) want.F32(f);
  want.End();
  EXPECT_EQ(ProjectCodec::Write(p, kLib), want.b);
}

TEST(ProjectCodec, RoundTrips) {
  struct Case {
    const char* name;
    ProjectFile project;
  };
  ProjectFile uneven;
  uneven.palette = {{1, 2, 3}, {}, {0.5f}};
  ProjectFile onlyEmptyChunks;
  onlyEmptyChunks.chunks.resize(3);
  const Case cases[] = {{"empty", {}},
                        {"sample", Sample()},
                        {"uneven palette", uneven},
                        {"chunks without voxels", onlyEmptyChunks}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = ProjectCodec::Write(c.project, kLib);
    ProjectFile back;
    std::string error;
    ASSERT_TRUE(ProjectCodec::Read(bytes, back, error)) << error;
    EXPECT_EQ(back, c.project);
  }
}

TEST(ProjectCodec, IgnoresTheLibraryNameAndBytesAfterTheEnd) {
  std::vector<uint8_t> bytes = ProjectCodec::Write(Sample(), "Assembly-CSharp, Version=0.0.0.0");
  // The reader stops at the end record, so what follows it does not count as damage.
  bytes.insert(bytes.end(), {0xde, 0xad, 0xbe, 0xef});
  ProjectFile back;
  std::string error;
  ASSERT_TRUE(ProjectCodec::Read(bytes, back, error)) << error;
  EXPECT_EQ(back, Sample());
}

// Streams of the same graph as another writer might lay it out: other ids, full class
// records throughout, members in another order, arrays referenced rather than inline,
// records in another order, a shared voxel array.
TEST(ProjectCodec, ReadsOtherLayoutsOfTheSameGraph) {
  using M = NrbfWriter::Member;
  const M root[] = {{"palette", BinaryType::Class, PrimitiveType::None, "PaletteData", 7},
                    {"chunks", BinaryType::Class, PrimitiveType::None, "ChunkData[]", 7}};
  const M palette[] = {{"b", BinaryType::PrimitiveArray, PrimitiveType::Single},
                       {"r", BinaryType::PrimitiveArray, PrimitiveType::Single},
                       {"g", BinaryType::PrimitiveArray, PrimitiveType::Single}};
  const M chunk[] = {{"isEmpty", BinaryType::Primitive, PrimitiveType::Boolean},
                     {"x", BinaryType::Primitive, PrimitiveType::Single},
                     {"y", BinaryType::Primitive, PrimitiveType::Single},
                     {"z", BinaryType::Primitive, PrimitiveType::Single},
                     {"voxels", BinaryType::Object}};
  const M voxel[] = {{"r", BinaryType::Primitive, PrimitiveType::Single},
                     {"g", BinaryType::Primitive, PrimitiveType::Single},
                     {"b", BinaryType::Primitive, PrimitiveType::Single},
                     {"x", BinaryType::Primitive, PrimitiveType::Single},
                     {"y", BinaryType::Primitive, PrimitiveType::Single},
                     {"z", BinaryType::Primitive, PrimitiveType::Single}};
  NrbfWriter w;
  w.Header(100);
  w.Library(7, "Other");
  // The voxel array first, its elements as separate objects referenced by id.
  w.ClassArray(50, 2, "VoxelData", 7);
  // Objects 60 and 61 are defined only after this array, so the reader has to resolve references
  // forward.
  w.MemberReference(60);
  w.MemberReference(61);
  w.ClassWithMembersAndTypes(60, "VoxelData", voxel, 7);
  w.Singles(std::vector<float>{0.1f, 0.2f, 0.3f, 1, 2, 3});
  w.ClassWithMembersAndTypes(61, "VoxelData", voxel, 7);  // full record again
  w.Singles(std::vector<float>{0.4f, 0.5f, 0.6f, 4, 5, 6});
  w.ClassWithMembersAndTypes(100, "MeshBuilder+ProjectData", root, 7);
  w.ClassWithMembersAndTypes(-1, "PaletteData", palette, 7);
  // The b array stands in place, r points to object 21 near the very end of the stream, and g is
  // null, which must read as an empty channel.
  w.SingleArray(20, std::vector<float>{0.25f});
  w.MemberReference(21);
  w.ObjectNull();  // no green array
  w.ClassArray(30, 2, "ChunkData", 7);
  for (int i = 0; i < 2; ++i) {
    w.ClassWithMembersAndTypes(-10 - i, "ChunkData", chunk, 7);
    w.Boolean(false);
    // The x of chunk i is i, which shows below that each chunk kept its own position although the
    // voxels are shared.
    w.Singles(std::vector<float>{float(i), 0, 0});
    w.MemberReference(50);  // both chunks share one array
  }
  w.SingleArray(21, std::vector<float>{1.0f});
  w.MessageEnd();

  ProjectFile back;
  std::string error;
  ASSERT_TRUE(ProjectCodec::Read(w.Bytes(), back, error)) << error;
  ASSERT_EQ(back.chunks.size(), 2u);
  const std::vector<Voxel> voxels = {{1, 2, 3, 0.1f, 0.2f, 0.3f}, {4, 5, 6, 0.4f, 0.5f, 0.6f}};
  EXPECT_EQ(back.chunks[0].voxels, voxels);
  EXPECT_EQ(back.chunks[1].voxels, voxels);
  EXPECT_EQ(back.chunks[1].x, 1);
  EXPECT_EQ(back.palette.r, std::vector<float>{1.0f});
  EXPECT_TRUE(back.palette.g.empty());
  EXPECT_EQ(back.palette.b, std::vector<float>{0.25f});
  EXPECT_FALSE(ReadStreamed(w.Bytes()).read);  // left to Read
}

TEST(ProjectCodec, StreamsWhatItWritesAsReadReadsIt) {
  ProjectFile many;  // more voxels than one batch, over two chunks
  many.chunks.resize(2);
  // Even numbers go to the first chunk and odd ones to the second, 4500 each, so a batch that is
  // lost, doubled or out of order shows in x.
  for (int i = 0; i < 9000; ++i) many.chunks[i % 2].voxels.push_back({float(i), 0, 0, 0.5f, 0, 1});
  ProjectFile onlyEmptyChunks;
  onlyEmptyChunks.chunks.resize(3);
  const std::pair<const char*, ProjectFile> cases[] = {
      {"empty", {}}, {"sample", Sample()}, {"chunks without voxels", onlyEmptyChunks}, {"many", many}};
  for (const auto& [name, project] : cases) {
    SCOPED_TRACE(name);
    const Streamed s = ReadStreamed(ProjectCodec::Write(project, kLib));
    ASSERT_TRUE(s.read);
    EXPECT_EQ(s.palette, project.palette);
    EXPECT_EQ(s.voxels, AllVoxels(project));
  }
}

// A streamed read takes a stream only where Read takes it and gives the same: every
// truncation and every byte of the sample changed (other writers' layouts are left to Read,
// see above).
TEST(ProjectCodec, StreamsOnlyWhatReadTakesAlike) {
  const std::vector<uint8_t> bytes = ProjectCodec::Write(Sample(), kLib);
  for (size_t n = 0; n < bytes.size(); ++n) EXPECT_FALSE(ReadStreamed({bytes.data(), n}).read) << n;
  size_t streamed = 0;
  // Each byte is altered in three ways, its lowest bit, its highest bit and all bits, each time on
  // a fresh copy so that changes do not add up.
  for (size_t at = 0; at < bytes.size(); ++at)
    for (uint8_t flip : {0x01, 0x80, 0xff}) {
      std::vector<uint8_t> changed = bytes;
      changed[at] ^= flip;
      const Streamed s = ReadStreamed(changed);
      if (!s.read) continue;
      ++streamed;
      ProjectFile back;
      std::string error;
      ASSERT_TRUE(ProjectCodec::Read(changed, back, error)) << at << ": " << error;
      EXPECT_EQ(s.palette, back.palette) << at;
      EXPECT_EQ(s.voxels, AllVoxels(back)) << at;
    }
  // A reader that refused everything would pass the loop, so some altered streams must get
  // through.
  EXPECT_GT(streamed, 0u);  // the values and the library name are free
}

TEST(ProjectCodec, RefusesEveryTruncation) {
  const std::vector<uint8_t> bytes = ProjectCodec::Write(Sample(), kLib);
  for (size_t n = 0; n < bytes.size(); ++n) {
    ProjectFile out = Sample();
    // With a third red value out differs from the stream's own content, so a failed read that
    // stored part of it, or reset out, would show.
    out.palette.r.push_back(9);
    const ProjectFile before = out;
    std::string error;
    EXPECT_FALSE(ProjectCodec::Read({bytes.data(), n}, out, error)) << n;
    EXPECT_FALSE(error.empty()) << n;
    EXPECT_EQ(out, before) << n;
  }
}

// Replaces the bytes at `at` of a valid stream.
std::vector<uint8_t> Patched(std::vector<uint8_t> bytes, size_t at, std::initializer_list<uint8_t> with) {
  std::copy(with.begin(), with.end(), bytes.begin() + at);
  return bytes;
}

size_t Find(const std::vector<uint8_t>& bytes, std::string_view text) {
  // A text that is not found gives bytes.size(), so offsets built on the result are valid only
  // when the text is there.
  auto it = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
  return size_t(it - bytes.begin());
}

TEST(ProjectCodec, RefusesForeignAndHostileStreams) {
  const std::vector<uint8_t> good = ProjectCodec::Write(Sample(), kLib);
  const size_t rootName = Find(good, "MeshBuilder+ProjectData");
  // The trailing 2 is the low byte of the library id and picks the array record, as ChunkData[]
  // and the chunk's class record continue differently. Stepping back 16 covers kind 1, id 4, shape
  // 1, rank 4, length 4, element type 1 and the name's length byte 1.
  const size_t chunkArray = Find(good, "ChunkData\x02") - 16;  // the BinaryArray record of the chunks
  ASSERT_EQ(good[chunkArray], 7);

  // A unit-editor project: root class "Data".
  Bytes unit;
  unit.Header(1).Library(2, kLib).U8(5).I32(1).Str("Data").I32(1).Str("units").U8(2).I32(2).U8(10).End();

  // Records nested far deeper than any real graph: arrays of objects inside each other.
  Bytes deep;
  deep.Header(1);
  for (int i = 0; i < 200; ++i) deep.U8(16).I32(i + 1).I32(1);
  deep.U8(10).End();

  // A voxel list that is the chunk list itself.
  Bytes cyclic = Preamble(1);
  cyclic.U8(5).I32(-8).Str("ChunkData").I32(5).Str("voxels").Str("x").Str("y").Str("z").Str("isEmpty");
  cyclic.U8(4).U8(0).U8(0).U8(0).U8(0).Str("VoxelData[]").I32(2).U8(11).U8(11).U8(11).U8(1).I32(2);
  // The chunk's voxels point at object 3, the chunk list. The element type gives it away, so the
  // message speaks of the type and not of a cycle.
  cyclic.Ref(3).F32(0).F32(0).F32(0).U8(0);
  for (int32_t id : {5, 6, 7}) cyclic.U8(15).I32(id).I32(0).U8(11);
  cyclic.End();

  // A chunk list that claims two billion elements.
  std::vector<uint8_t> huge = Patched(good, chunkArray + 10, {0xff, 0xff, 0xff, 0x7f});

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* fragment;  // expected in the message
  };
  // The patched offsets follow the layout: byte 9 is the low byte of the version, after the kind
  // byte and two ids of 4 bytes, and overwriting the M of the root name gives XeshBuilder.
  const Case cases[] = {
      {"empty", {}, "empty"},
      {"not a stream", {'h', 'e', 'l', 'l', 'o'}, "SerializedStreamHeader"},
      {"unit-editor project", unit.b, "Data"},
      {"other root class", Patched(good, rootName, {'X'}), "XeshBuilder"},
      {"unknown record kind", Patched(good, chunkArray, {0x42}), "unknown record kind 66"},
      {"method call record", Patched(good, chunkArray, {21}), "MethodCall"},
      {"count larger than the file", huge, "more than the stream holds"},
      {"deep nesting", deep.b, "nested"},
      {"cyclic reference", cyclic.b, "not an array of VoxelData"},
      {"no message end", std::vector<uint8_t>(good.begin(), good.end() - 1), "MessageEnd"},
      {"version 2", Patched(good, 9, {2}), "version"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProjectFile out;
    std::string error;
    EXPECT_FALSE(ProjectCodec::Read(c.bytes, out, error));
    EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
  }
}

// A stream that names one voxel array from many chunks would otherwise turn a small file
// into a huge model.
TEST(ProjectCodec, RefusesAmplifyingReferences) {
  using M = NrbfWriter::Member;
  const M root[] = {{"chunks", BinaryType::Object}, {"palette", BinaryType::Object}};
  const M chunk[] = {{"voxels", BinaryType::Object},
                     {"x", BinaryType::Primitive, PrimitiveType::Single},
                     {"y", BinaryType::Primitive, PrimitiveType::Single},
                     {"z", BinaryType::Primitive, PrimitiveType::Single},
                     {"isEmpty", BinaryType::Primitive, PrimitiveType::Boolean}};
  const M voxel[] = {{"x", BinaryType::Primitive, PrimitiveType::Single},
                     {"y", BinaryType::Primitive, PrimitiveType::Single},
                     {"z", BinaryType::Primitive, PrimitiveType::Single},
                     {"r", BinaryType::Primitive, PrimitiveType::Single},
                     {"g", BinaryType::Primitive, PrimitiveType::Single},
                     {"b", BinaryType::Primitive, PrimitiveType::Single}};
  // 20000 chunks of 20000 voxels make 400 million voxels, 9.6 GB at six floats each, from a stream
  // of about 640 KB: 5 bytes per voxel reference and 27 per chunk.
  constexpr int kVoxels = 20000, kChunks = 20000;
  NrbfWriter w;
  w.Header(1);
  w.Library(2, kLib);
  w.ClassWithMembersAndTypes(1, "MeshBuilder+ProjectData", root, 2);
  w.MemberReference(3);
  w.ObjectNull();
  w.ClassArray(4, kVoxels, "VoxelData", 2);
  w.ClassWithMembersAndTypes(-1, "VoxelData", voxel, 2);
  w.Singles(std::vector<float>(6, 0.0f));
  for (int i = 1; i < kVoxels; ++i) w.MemberReference(-1);
  w.ClassArray(3, kChunks, "ChunkData", 2);
  w.ClassWithMembersAndTypes(-2, "ChunkData", chunk, 2);
  w.MemberReference(4);
  w.Singles(std::vector<float>(3, 0.0f));
  w.Boolean(false);
  for (int i = 1; i < kChunks; ++i)
    w.ClassWithId(-2 - i, -2), w.MemberReference(4), w.Singles(std::vector<float>(3, 0.0f)), w.Boolean(false);
  w.MessageEnd();
  ProjectFile out;
  std::string error;
  EXPECT_FALSE(ProjectCodec::Read(w.Bytes(), out, error));
  EXPECT_NE(error.find("too much memory"), std::string::npos) << error;
}

}  // namespace
}  // namespace vw
