// Appends MS-NRBF records to a memory buffer. The writer knows record layouts, not graphs:
// the caller emits records in stream order and chooses every object id, so that a codec can
// reproduce the reference writer's streams byte for byte. Values of a class record's
// members follow the record, written with the value calls (Single, Int32, Boolean) or as
// further records (MemberReference, ObjectString, ObjectNull, an inline class record).
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "nrbf/NrbfFormat.h"

namespace vw {

class NrbfWriter {
 public:
  static_assert(std::endian::native == std::endian::little, "values are copied as stored");

  // One member of a class record, with the type information that ClassWithMembersAndTypes
  // carries for it.
  struct Member {
    std::string_view name;
    nrbf::BinaryType type = nrbf::BinaryType::Primitive;
    nrbf::PrimitiveType primitive = nrbf::PrimitiveType::None;  // Primitive, PrimitiveArray
    std::string_view className = {};                            // Class, SystemClass
    int32_t libraryId = 0;                                      // Class
  };

  void Reserve(size_t bytes) { out_.reserve(bytes); }
  const std::vector<uint8_t>& Bytes() const { return out_; }
  std::vector<uint8_t> Take() { return std::move(out_); }

  // SerializedStreamHeader with header id -1 and version 1.0.
  void Header(int32_t rootId);
  void Library(int32_t libraryId, std::string_view name);
  void ClassWithMembersAndTypes(int32_t objectId, std::string_view className, std::span<const Member> members,
                                int32_t libraryId);
  void ClassWithId(int32_t objectId, int32_t metadataId) {
    uint8_t* p = Grow(9);
    p[0] = uint8_t(nrbf::RecordType::ClassWithId);
    std::memcpy(p + 1, &objectId, 4);
    std::memcpy(p + 5, &metadataId, 4);
  }
  // BinaryObjectString: `text` is stored as given (UTF-8).
  void ObjectString(int32_t objectId, std::string_view text);
  void MemberReference(int32_t idRef) {
    uint8_t* p = Grow(5);
    p[0] = uint8_t(nrbf::RecordType::MemberReference);
    std::memcpy(p + 1, &idRef, 4);
  }
  void ObjectNull() { Grow(1)[0] = uint8_t(nrbf::RecordType::ObjectNull); }
  // BinaryArray of one dimension, lower bound 0, whose elements are of a user class. The
  // elements follow as records (inline structs, references or nulls).
  void ClassArray(int32_t objectId, int32_t length, std::string_view className, int32_t libraryId);
  // ArraySinglePrimitive of Single, values included.
  void SingleArray(int32_t objectId, std::span<const float> values);
  void MessageEnd() { Grow(1)[0] = uint8_t(nrbf::RecordType::MessageEnd); }

  void Single(float v) { std::memcpy(Grow(4), &v, 4); }
  void Int32(int32_t v) { std::memcpy(Grow(4), &v, 4); }
  void Boolean(bool v) { Grow(1)[0] = v ? 1 : 0; }
  // Several Single values in a row, as the members of an all-Single class follow its record.
  void Singles(std::span<const float> values) {
    if (!values.empty()) std::memcpy(Grow(values.size() * 4), values.data(), values.size() * 4);
  }

 private:
  uint8_t* Grow(size_t n) {
    size_t at = out_.size();
    out_.resize(at + n);
    return out_.data() + at;
  }
  void String(std::string_view text);

  std::vector<uint8_t> out_;
};

}  // namespace vw
