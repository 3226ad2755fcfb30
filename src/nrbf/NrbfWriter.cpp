/*
 * Serialises stream records by appending their bytes to one growing buffer. Each record method
 * writes a one-byte record type and then the fields in a fixed order, so its statements are the
 * layout and cannot be swapped. Bytes already written are not revisited, which is why counts and
 * lengths go out ahead of the items they describe.
 */
#include "nrbf/NrbfWriter.h"

namespace vw {

using nrbf::BinaryType;
using nrbf::RecordType;

void NrbfWriter::String(std::string_view text) {
  uint8_t prefix[5];
  int n = 0;
  uint32_t length = uint32_t(text.size());
  // The length goes out in 7-bit groups, lowest first, with the high bit set while more follow:
  // 300 becomes 0xAC 0x02. The body runs at least once, so empty text still gets its single 0
  // byte, and 32 bits need at most five groups.
  do {
    uint8_t group = length & 0x7f;
    length >>= 7;
    prefix[n++] = length ? (group | 0x80) : group;
  } while (length);
  uint8_t* p = Grow(n + text.size());
  std::memcpy(p, prefix, n);
  // An empty view may hold a null pointer, which memcpy must not be given.
  if (!text.empty()) std::memcpy(p + n, text.data(), text.size());
}

void NrbfWriter::Header(int32_t rootId) {
  Grow(1)[0] = uint8_t(RecordType::SerializedStreamHeader);
  Int32(rootId);
  Int32(-1);
  Int32(1);
  Int32(0);
}

void NrbfWriter::Library(int32_t libraryId, std::string_view name) {
  Grow(1)[0] = uint8_t(RecordType::BinaryLibrary);
  Int32(libraryId);
  String(name);
}

void NrbfWriter::ClassWithMembersAndTypes(int32_t objectId, std::string_view className,
                                          std::span<const Member> members, int32_t libraryId) {
  Grow(1)[0] = uint8_t(RecordType::ClassWithMembersAndTypes);
  Int32(objectId);
  String(className);
  Int32(int32_t(members.size()));
  // Three passes, because the layout keeps all names together, then all type bytes, then the extra
  // type data; a reader matches them up by position alone.
  for (const Member& m : members) String(m.name);
  for (const Member& m : members) Grow(1)[0] = uint8_t(m.type);
  for (const Member& m : members) {
    switch (m.type) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray:
        Grow(1)[0] = uint8_t(m.primitive);
        break;
      case BinaryType::SystemClass:
        String(m.className);
        break;
      case BinaryType::Class:
        String(m.className);
        Int32(m.libraryId);
        break;
      default:
        break;
    }
  }
  Int32(libraryId);
}

void NrbfWriter::ObjectString(int32_t objectId, std::string_view text) {
  Grow(1)[0] = uint8_t(RecordType::BinaryObjectString);
  Int32(objectId);
  String(text);
}

void NrbfWriter::ClassArray(int32_t objectId, int32_t length, std::string_view className, int32_t libraryId) {
  Grow(1)[0] = uint8_t(RecordType::BinaryArray);
  Int32(objectId);
  Grow(1)[0] = uint8_t(nrbf::BinaryArrayType::Single);
  Int32(1);  // rank
  Int32(length);
  Grow(1)[0] = uint8_t(BinaryType::Class);
  String(className);
  Int32(libraryId);
}

void NrbfWriter::SingleArray(int32_t objectId, std::span<const float> values) {
  Grow(1)[0] = uint8_t(RecordType::ArraySinglePrimitive);
  Int32(objectId);
  Int32(int32_t(values.size()));
  Grow(1)[0] = uint8_t(nrbf::PrimitiveType::Single);
  Singles(values);
}

}  // namespace vw
