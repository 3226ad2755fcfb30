// Parses an MS-NRBF stream into a flat object graph, and helps codecs map that graph onto
// their records by class and member names.
//
// The input is untrusted. Every length and count is checked against the bytes that remain
// before anything is allocated, and the graph built from a stream of n bytes holds at most n
// member values, so memory stays proportional to the input. Records nest at most kMaxDepth
// levels. What the parser accepts: the header, BinaryLibrary, ClassWithMembersAndTypes,
// SystemClassWithMembersAndTypes, ClassWithId, BinaryObjectString, MemberReference,
// ObjectNull, ObjectNullMultiple(256), BinaryArray (one dimension, lower bound 0),
// ArraySinglePrimitive, ArraySingleObject, ArraySingleString and MessageEnd; anything else
// is refused. References may point forward; they are resolved when a codec follows them.
//
// Names, strings and primitive arrays are views into the input, which must outlive the
// reader. Main thread only, like everything else; a reader is used once.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "nrbf/NrbfFormat.h"

namespace vw {

class NrbfReader {
 public:
  static constexpr int kMaxDepth = 64;

  enum class Kind : uint8_t { Class, String, PrimitiveArray, ReferenceArray };

  struct Member {
    std::string_view name;
    nrbf::BinaryType type = nrbf::BinaryType::Primitive;
    nrbf::PrimitiveType primitive = nrbf::PrimitiveType::None;  // Primitive, PrimitiveArray
    std::string_view className;                                 // Class, SystemClass
  };

  struct ClassInfo {
    std::string_view name;
    uint32_t firstMember = 0;
    uint32_t memberCount = 0;
    // Bytes of the values when every member is a primitive of fixed size (records of such
    // classes are read in one step); 0 otherwise.
    uint32_t flatBytes = 0;
  };

  // A member value or an array element. A member of primitive type holds the value's bits;
  // any other value is null, a reference by object id, or an object that was written inline.
  class Value {
   public:
    enum class Ref : uint8_t { Null = 0, Id = 1, Inline = 2 };

    constexpr Value() = default;
    static constexpr Value Primitive(uint64_t bits) { return Value(bits); }
    static constexpr Value Reference(int32_t id) { return Value((uint64_t(Ref::Id) << 32) | uint32_t(id)); }
    static constexpr Value Inline(uint32_t index) { return Value((uint64_t(Ref::Inline) << 32) | index); }

    Ref RefKind() const { return Ref(bits_ >> 32); }
    bool IsNull() const { return bits_ == 0; }
    int32_t Id() const { return int32_t(uint32_t(bits_)); }
    uint32_t Index() const { return uint32_t(bits_); }

    float AsSingle() const {
      uint32_t b = uint32_t(bits_);
      float f;
      std::memcpy(&f, &b, 4);
      return f;
    }
    int32_t AsInt32() const { return int32_t(uint32_t(bits_)); }
    bool AsBoolean() const { return bits_ != 0; }
    uint64_t Bits() const { return bits_; }

   private:
    explicit constexpr Value(uint64_t bits) : bits_(bits) {}
    uint64_t bits_ = 0;
  };

  struct Object {
    Kind kind = Kind::Class;
    nrbf::PrimitiveType primitive = nrbf::PrimitiveType::None;  // PrimitiveArray: element type
    nrbf::BinaryType elementType = nrbf::BinaryType::Object;    // ReferenceArray: declared type
    int32_t id = 0;
    // Class: index of its class; ReferenceArray: index of the declared element class name
    // (kNoName when the elements are not of a named class).
    uint32_t info = 0;
    // Class, ReferenceArray: index of the first value; String, PrimitiveArray and classes
    // with flatBytes: byte offset of the data in the input.
    uint32_t first = 0;
    // Class: members; ReferenceArray, PrimitiveArray: elements; String: bytes.
    uint32_t count = 0;
  };
  static constexpr uint32_t kNoName = UINT32_MAX;

  // Parses the stream up to its MessageEnd; bytes after it are ignored. False, with a
  // message in `error`, when the stream is malformed or uses what this reader refuses.
  bool Parse(std::span<const uint8_t> bytes, std::string& error);

  // Index of the root object (after a successful Parse).
  uint32_t Root() const { return root_; }
  const Object& At(uint32_t index) const { return objects_[index]; }
  size_t ObjectCount() const { return objects_.size(); }
  const ClassInfo& ClassOf(const Object& object) const { return classes_[object.info]; }
  std::span<const Member> MembersOf(const ClassInfo& info) const {
    return {members_.data() + info.firstMember, info.memberCount};
  }
  std::span<const Value> Values(const Object& object) const {
    return {values_.data() + object.first, object.count};
  }
  std::string_view Text(const Object& string) const {
    return {reinterpret_cast<const char*>(bytes_.data()) + string.first, string.count};
  }
  const uint8_t* Data(const Object& primitiveArray) const { return bytes_.data() + primitiveArray.first; }
  std::string_view ElementClass(const Object& array) const {
    return array.info == kNoName ? std::string_view() : arrayClassNames_[array.info];
  }
  // A short description of an object for messages: its class name, "a string", "an array
  // of Single", ...
  std::string Describe(const Object& object) const;

  // The object a non-null value designates, or false with an error naming `what`.
  bool Resolve(Value value, std::string_view what, uint32_t& index, std::string& error) const;

  // Codecs materialise records from the graph; a stream that refers to the same large object
  // many times could make that output far larger than the stream. Each materialised byte is
  // charged against an allowance proportional to the input; false with an error when it
  // runs out.
  bool Charge(uint64_t bytes, std::string& error);

  // Typed readers for the values that the editor's graphs hold. A null value reads as empty.
  bool ReadText(Value value, std::string_view what, std::string& out, std::string& error);
  bool ReadSingles(Value value, std::string_view what, std::vector<float>& out, std::string& error);
  // The array of elements of class `elementClass` that `value` designates, or nullptr for a
  // null value.
  bool ReadClassArray(Value value, std::string_view elementClass, std::string_view what, const Object*& array,
                      std::string& error) const;

  // Recognises the objects of one expected class and finds its members by name, in whatever
  // order the stream lists them. A stream must give exactly the expected members; a member
  // expected with a primitive type must be declared with that type, the others must not be
  // primitive.
  class ClassBinding {
   public:
    struct Expected {
      std::string_view name;
      nrbf::PrimitiveType primitive = nrbf::PrimitiveType::None;  // None: not a primitive
    };
    ClassBinding(std::string_view className, std::initializer_list<Expected> members);

    // Checks that `object` is of this class (false with an error naming `what` otherwise).
    bool Bind(const NrbfReader& reader, const Object& object, std::string_view what, std::string& error);
    // The value of expected member `member` of an object that Bind accepted.
    Value Get(const NrbfReader& reader, const Object& object, size_t member) const {
      if (!flat_) return reader.values_[object.first + slots_[member]];
      const uint8_t* at = reader.bytes_.data() + object.first + slots_[member];
      if (sizes_[member] == 4) {  // the common case, as a plain load
        uint32_t bits;
        std::memcpy(&bits, at, 4);
        return Value::Primitive(bits);
      }
      uint64_t bits = 0;
      std::memcpy(&bits, at, sizes_[member]);
      return Value::Primitive(bits);
    }

   private:
    std::string_view className_;
    std::vector<Expected> members_;
    uint32_t boundClass_ = UINT32_MAX;  // the class record that slots_ describes
    // Per expected member: its place among the values, or for a flat class its byte offset
    // in the record (and its size).
    std::vector<uint32_t> slots_;
    std::vector<uint8_t> sizes_;
    bool flat_ = false;
  };

 private:
  friend class NrbfParser;

  bool Register(int32_t id, uint32_t index);
  bool Lookup(int32_t id, uint32_t& index) const;

  std::span<const uint8_t> bytes_;
  std::vector<Object> objects_;
  std::vector<ClassInfo> classes_;
  std::vector<Member> members_;
  std::vector<Value> values_;
  std::vector<std::string_view> arrayClassNames_;
  std::unordered_set<int32_t> libraries_;
  // Object ids up to denseLimit_ in magnitude (all of them in streams from real writers) map
  // through a table; others through a hash map.
  std::vector<uint32_t> denseIds_;
  std::unordered_map<int32_t, uint32_t> sparseIds_;
  int64_t denseLimit_ = 0;
  uint64_t allowance_ = 0;
  uint32_t root_ = 0;
};

}  // namespace vw
