/*
 * Turns the list into an NRBF stream and back. Write puts out the array, then references to its
 * entries, then the entries themselves, numbering ids by hand so that the early references meet
 * the later records. Read goes the other way through NrbfReader, checking the class and members of
 * each entry, and fills a local list that replaces the caller's only when every entry has passed.
 */
#include "projects/RecentsCodec.h"

#include <unordered_map>

#include "nrbf/NrbfReader.h"
#include "nrbf/NrbfWriter.h"

namespace vw {

using nrbf::BinaryType;
using nrbf::PrimitiveType;

std::vector<uint8_t> RecentsCodec::Write(const List& list, std::string_view libraryName) {
  constexpr int32_t kLibrary = 2;
  using M = NrbfWriter::Member;
  const M members[] = {{"name", BinaryType::String},
                       {"path", BinaryType::String},
                       {"date", BinaryType::String},
                       {"voxels", BinaryType::Primitive, PrimitiveType::Int32}};
  NrbfWriter w;
  w.Header(1);
  w.Library(kLibrary, libraryName);
  w.ClassArray(1, int32_t(kEntries), "ProjectInfo", kLibrary);
  // These references name records that follow later; the loop below must give its entries the same
  // ids, 3 + i.
  for (size_t i = 0; i < kEntries; ++i) w.MemberReference(int32_t(3 + i));

  // The reference serializer draws one id for every string member it meets, except when the
  // member holds the very text object of the member before; a text written before is then
  // referred to, and its drawn id goes unused.
  std::unordered_map<std::string_view, int32_t> written;
  int32_t nextId = int32_t(3 + kEntries);
  const std::string* previous = nullptr;
  // The views in written and the pointer in previous refer to the strings of list itself, so text
  // must not be given a temporary. For the texts a, b, a the ids are 13 and 14, then a reference
  // to 13 with 15 left unused; the next new text gets 16. A text equal to the one just before it
  // uses up no id.
  auto text = [&](const std::string& s) {
    if (previous && *previous == s) {
      w.MemberReference(written[s]);
      return;
    }
    previous = &s;
    auto [it, fresh] = written.emplace(s, nextId);
    if (fresh) {
      w.ObjectString(nextId, s);
    } else {
      w.MemberReference(it->second);
    }
    ++nextId;
  };
  for (size_t i = 0; i < kEntries; ++i) {
    const ProjectInfo& info = list[i];
    if (i == 0) {
      // Entry 0 carries the class description under id 3, which the other entries refer to, so it
      // has to be written first.
      w.ClassWithMembersAndTypes(3, "ProjectInfo", members, kLibrary);
    } else {
      w.ClassWithId(int32_t(3 + i), 3);
    }
    text(info.name);
    text(info.path);
    text(info.date);
    w.Int32(info.voxels);
  }
  w.MessageEnd();
  return w.Take();
}

bool RecentsCodec::Read(std::span<const uint8_t> bytes, List& out, std::string& error) {
  NrbfReader reader;
  if (!reader.Parse(bytes, error)) return false;
  const NrbfReader::Object* array;
  if (!reader.ReadClassArray(NrbfReader::Value::Inline(reader.Root()), "ProjectInfo", "the root object",
                             array, error)) {
    return false;
  }
  // Checked before the loop, which indexes exactly kEntries values.
  if (array->count != kEntries) {
    error = "the recent-projects list has " + std::to_string(array->count) + " entries, not " +
            std::to_string(kEntries);
    return false;
  }
  NrbfReader::ClassBinding entryClass("ProjectInfo",
                                      {{"name"}, {"path"}, {"date"}, {"voxels", PrimitiveType::Int32}});
  List list;
  std::span<const NrbfReader::Value> values = reader.Values(*array);
  for (size_t i = 0; i < kEntries; ++i) {
    uint32_t index;
    if (!reader.Resolve(values[i], "a recent-projects entry", index, error)) return false;
    const NrbfReader::Object& entry = reader.At(index);
    // Get's numbers 0 to 3 follow the member order given to entryClass, not the order in the
    // stream.
    if (!entryClass.Bind(reader, entry, "a recent-projects entry", error)) return false;
    ProjectInfo& info = list[i];
    if (!reader.ReadText(entryClass.Get(reader, entry, 0), "an entry's name", info.name, error) ||
        !reader.ReadText(entryClass.Get(reader, entry, 1), "an entry's path", info.path, error) ||
        !reader.ReadText(entryClass.Get(reader, entry, 2), "an entry's date", info.date, error)) {
      return false;
    }
    info.voxels = entryClass.Get(reader, entry, 3).AsInt32();
  }
  out = std::move(list);
  return true;
}

}  // namespace vw
