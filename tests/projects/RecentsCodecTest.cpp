/*
 * Pins the byte layout of the recent-projects list and what the reader accepts. The writing tests
 * build the expected stream by hand with Bytes and compare it whole, so a change in record order
 * or id numbering fails them. The reading tests go the other way: they feed streams laid out
 * differently from the writer's, which must still load, and streams of the wrong shape, which must
 * be refused without touching the caller's list.
 */
#include <gtest/gtest.h>

#include "NrbfBytes.h"
#include "nrbf/NrbfWriter.h"
#include "projects/RecentsCodec.h"

namespace vw {
namespace {

using test::Bytes;

constexpr std::string_view kLib = "Lib, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// The array record, its ten references and the first entry's class record.
Bytes Preamble() {
  Bytes b;
  b.Header(1).Library(2, kLib);
  b.U8(7).I32(1).U8(0).I32(1).I32(10).U8(4).Str("ProjectInfo").I32(2);
  // The array is object 1 and the library 2, so the ten entries take 3 to 12 and the first text
  // gets 13.
  for (int32_t id = 3; id <= 12; ++id) b.Ref(id);
  b.U8(5).I32(3).Str("ProjectInfo").I32(4).Str("name").Str("path").Str("date").Str("voxels");
  b.U8(1).U8(1).U8(1).U8(0).U8(8).I32(2);
  return b;
}

TEST(RecentsCodec, FreshListIsOneEmptyStringReferencedThirtyTimes) {
  Bytes want = Preamble();
  want.U8(6).I32(13).Str("").Ref(13).Ref(13).I32(0);
  // The later entries name object 3 as the source of their class layout instead of repeating it.
  // Ten entries of three texts make thirty uses: one written out and 29 references.
  for (int32_t id = 4; id <= 12; ++id) want.U8(1).I32(id).I32(3).Ref(13).Ref(13).Ref(13).I32(0);
  want.End();
  EXPECT_EQ(RecentsCodec::Write(RecentsCodec::List{}, kLib), want.b);
}

TEST(RecentsCodec, NewTextsTakeIdsInTheOrderWritten) {
  RecentsCodec::List list;
  list[0] = {"a.project", "/d/a.project", "03-07-2024", 1234};
  list[1] = {"a.project", "/e/a.project", "03-07-2024", 5};
  Bytes want = Preamble();
  want.U8(6).I32(13).Str("a.project").U8(6).I32(14).Str("/d/a.project").U8(6).I32(15).Str("03-07-2024");
  want.I32(1234);
  // Referring back to an earlier text still uses up an id, unless the text is the one just
  // written.
  want.U8(1).I32(4).I32(3).Ref(13).U8(6).I32(17).Str("/e/a.project").Ref(15).I32(5);
  // Entry 1 used up 16 on its repeated name and 18 on its repeated date, which is why its path is
  // 17 and the empty text here is 19.
  want.U8(1).I32(5).I32(3).U8(6).I32(19).Str("").Ref(19).Ref(19).I32(0);
  for (int32_t id = 6; id <= 12; ++id) want.U8(1).I32(id).I32(3).Ref(19).Ref(19).Ref(19).I32(0);
  want.End();
  EXPECT_EQ(RecentsCodec::Write(list, kLib), want.b);
}

TEST(RecentsCodec, RoundTripsAndKeepsCase) {
  RecentsCodec::List list;
  // The first two entries differ by the case of one letter, so folding case would make their paths
  // equal.
  list[0] = {"Box.project", "/m/Box.project", "12-31-2025", 7};
  list[1] = {"box.project", "/m/box.project", "01-01-2026", -1};
  // The last place in the list, with a non-ASCII name, an empty date and the largest 32-bit count.
  list[9] = {"ü.project", "/m/ü.project", "", 2147483647};
  RecentsCodec::List back;
  std::string error;
  ASSERT_TRUE(RecentsCodec::Read(RecentsCodec::Write(list, kLib), back, error)) << error;
  EXPECT_EQ(back, list);
}

TEST(RecentsCodec, ReadsSeparateStringObjectsAndNulls) {
  using nrbf::BinaryType;
  using M = NrbfWriter::Member;
  // The members stand in the reverse of the writer's order, so the reader has to match them by
  // name and not by position.
  const M members[] = {{"voxels", BinaryType::Primitive, nrbf::PrimitiveType::Int32},
                       {"date", BinaryType::String},
                       {"path", BinaryType::String},
                       {"name", BinaryType::String}};
  NrbfWriter w;
  w.Header(-5);
  w.Library(9, "x");
  w.ClassArray(-5, 10, "ProjectInfo", 9);
  // Each entry carries its own full class record and its own text objects, with nothing shared.
  // The ids stay distinct: entry 3 is object 103, with texts 206 and 207.
  for (int i = 0; i < 10; ++i) {
    w.ClassWithMembersAndTypes(100 + i, "ProjectInfo", members, 9);
    w.Int32(i);
    w.ObjectNull();
    const char path[] = {'p', char('0' + i), 0};
    w.ObjectString(200 + 2 * i, path);
    w.ObjectString(201 + 2 * i, "n");
  }
  w.MessageEnd();
  RecentsCodec::List back;
  std::string error;
  ASSERT_TRUE(RecentsCodec::Read(w.Bytes(), back, error)) << error;
  // For i = 3 the stream held 3, a null, "p3" and "n"; the null date reads as an empty string.
  EXPECT_EQ(back[3], ProjectInfo("n", "p3", "", 3));
}

TEST(RecentsCodec, RefusesOtherGraphs) {
  // Nine entries.
  Bytes nine;
  nine.Header(1).Library(2, kLib).U8(7).I32(1).U8(0).I32(1).I32(9).U8(4).Str("ProjectInfo").I32(2);
  // These entries are null too, yet the error expected below is about the count, so the length has
  // to be judged before the entries.
  for (int i = 0; i < 9; ++i) nine.U8(10);
  nine.End();
  // A null entry.
  std::vector<uint8_t> withNull = RecentsCodec::Write({}, kLib);
  Bytes nullEntry;
  nullEntry.Header(1).Library(2, kLib).U8(7).I32(1).U8(0).I32(1).I32(10).U8(4).Str("ProjectInfo").I32(2);
  for (int i = 0; i < 10; ++i) nullEntry.U8(10);
  nullEntry.End();
  // A project file's root.
  Bytes project;
  // The root is a single class object here, so it fails on its kind before entries come into
  // question.
  project.Header(1).Library(2, kLib).U8(5).I32(1).Str("MeshBuilder+ProjectData").I32(0).I32(2).End();

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* fragment;
  };
  const Case cases[] = {
      {"nine entries", nine.b, "9 entries"},
      {"null entries", nullEntry.b, "is null"},
      {"project file", project.b, "not an array of ProjectInfo"},
      {"truncated", std::vector<uint8_t>(withNull.begin(), withNull.end() - 3), "truncated"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecentsCodec::List out;
    // A marker in the output: a reader that filled the list as it went, or cleared it first, would
    // lose it when the stream turns out bad.
    out[0].path = "kept";
    std::string error;
    EXPECT_FALSE(RecentsCodec::Read(c.bytes, out, error));
    EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    EXPECT_EQ(out[0].path, "kept");
  }
}

}  // namespace
}  // namespace vw
