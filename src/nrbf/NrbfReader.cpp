/*
 * Parses a .NET binary stream held in memory into flat tables of objects, classes, members and
 * values, then answers typed questions about them. NrbfParser walks the records once, recursing
 * into objects written in place, and stores references as plain ids that Resolve looks up later,
 * so they may point forward. Strings, primitive arrays and objects made only of fixed-size
 * primitives are not copied while parsing but kept as byte offsets into the input. Malformed input
 * ends the parse with a message and an emptied reader. ReadText and ReadSingles charge their
 * copies to one allowance, and ClassBinding maps expected members to where a class keeps them.
 */
#include "nrbf/NrbfReader.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <limits>

namespace vw {

using nrbf::BinaryArrayType;
using nrbf::BinaryType;
using nrbf::PrimitiveType;
using nrbf::RecordType;

namespace {

// PrimitiveValue relies on this as well: it copies a short value into the first bytes of a zeroed
// 64-bit word, and only in this byte order are those the low ones.
static_assert(std::endian::native == std::endian::little, "values are read as stored");

// Gives null for a byte that is no record kind, which lets Object tell an unknown tag from a known
// record in the wrong place.
const char* RecordName(uint8_t tag) {
  switch (RecordType(tag)) {
    case RecordType::SerializedStreamHeader:
      return "SerializedStreamHeader";
    case RecordType::ClassWithId:
      return "ClassWithId";
    case RecordType::SystemClassWithMembers:
      return "SystemClassWithMembers";
    case RecordType::ClassWithMembers:
      return "ClassWithMembers";
    case RecordType::SystemClassWithMembersAndTypes:
      return "SystemClassWithMembersAndTypes";
    case RecordType::ClassWithMembersAndTypes:
      return "ClassWithMembersAndTypes";
    case RecordType::BinaryObjectString:
      return "BinaryObjectString";
    case RecordType::BinaryArray:
      return "BinaryArray";
    case RecordType::MemberPrimitiveTyped:
      return "MemberPrimitiveTyped";
    case RecordType::MemberReference:
      return "MemberReference";
    case RecordType::ObjectNull:
      return "ObjectNull";
    case RecordType::MessageEnd:
      return "MessageEnd";
    case RecordType::BinaryLibrary:
      return "BinaryLibrary";
    case RecordType::ObjectNullMultiple256:
      return "ObjectNullMultiple256";
    case RecordType::ObjectNullMultiple:
      return "ObjectNullMultiple";
    case RecordType::ArraySinglePrimitive:
      return "ArraySinglePrimitive";
    case RecordType::ArraySingleObject:
      return "ArraySingleObject";
    case RecordType::ArraySingleString:
      return "ArraySingleString";
    case RecordType::MethodCall:
      return "MethodCall";
    case RecordType::MethodReturn:
      return "MethodReturn";
  }
  return nullptr;
}

// Accepts codes 17 and 18 although they have no fixed size; TypeInfo and PrimitiveArray refuse
// those where actual values would have to be read.
bool IsPrimitiveCode(uint8_t code) { return code >= 1 && code <= 18 && code != 4; }

// Indexed by the type's code. The "?" fills the unused code 4, so that Decimal and the names after
// it sit at their own codes.
const char* PrimitiveName(PrimitiveType type) {
  static const char* const kNames[] = {
      "None",  "Boolean", "Byte",     "Char",     "?",      "Decimal", "Double", "Int16", "Int32", "Int64",
      "SByte", "Single",  "TimeSpan", "DateTime", "UInt16", "UInt32",  "UInt64", "Null",  "String"};
  uint8_t code = uint8_t(type);
  return code < std::size(kNames) ? kNames[code] : "?";
}

}  // namespace

// One pass over the stream. Every read checks the bytes left first; a failure records the
// offset where it happened.
class NrbfParser {
 public:
  NrbfParser(NrbfReader& r, std::string& error) : r_(r), error_(error) {
    begin_ = r.bytes_.data();
    p_ = begin_;
    end_ = begin_ + r.bytes_.size();
    slotsLeft_ = r.bytes_.size();
  }

  bool Run() {
    int32_t rootId = 0;
    if (!Header(rootId)) return false;
    for (;;) {
      // Kept from before the tag is read, so that an error names the byte where the record starts.
      const uint8_t* at = p_;
      uint8_t tag = 0;
      if (!U8(tag)) return Fail("the stream ends before its MessageEnd record");
      // Ends the walk; bytes after this record are not looked at.
      if (tag == uint8_t(RecordType::MessageEnd)) break;
      if (tag == uint8_t(RecordType::BinaryLibrary)) {
        if (!Library()) return false;
        continue;
      }
      uint32_t index = 0;
      if (!Object(tag, at, 0, index)) return false;
    }
    // Looked up only after the walk, because the header names the root before any object has been
    // read.
    if (!r_.Lookup(rootId, r_.root_))
      return Fail("the root object " + std::to_string(rootId) + " is missing");
    return true;
  }

 private:
  using Value = NrbfReader::Value;
  using Kind = NrbfReader::Kind;

  size_t Offset(const uint8_t* at) const { return size_t(at - begin_); }
  size_t Left() const { return size_t(end_ - p_); }

  // Returns false, as FailAt and Truncated do, so that a caller can report and leave in one
  // statement.
  bool Fail(const std::string& message) {
    error_ = message;
    return false;
  }
  bool FailAt(const uint8_t* at, const std::string& message) {
    return Fail(message + " (at byte " + std::to_string(Offset(at)) + ")");
  }
  bool Truncated() { return FailAt(p_, "the stream is truncated"); }

  // Sets no message at the end of the input, which lets Run and Header word their own; Byte is the
  // variant that reports truncation.
  bool U8(uint8_t& v) {
    if (p_ == end_) return false;
    v = *p_++;
    return true;
  }
  bool I32(int32_t& v) {
    // Compares what is left rather than moving p_ first, so p_ never passes end_.
    if (Left() < 4) return Truncated();
    std::memcpy(&v, p_, 4);
    p_ += 4;
    return true;
  }
  bool Byte(uint8_t& v) { return U8(v) || Truncated(); }
  // A length that must be 0 or more.
  bool Count(uint32_t& v, const char* what) {
    // Remembered so that a negative count is reported at its own position, not after it.
    const uint8_t* at = p_;
    int32_t n = 0;
    if (!I32(n)) return false;
    if (n < 0) return FailAt(at, std::string("negative ") + what + " " + std::to_string(n));
    v = uint32_t(n);
    return true;
  }
  bool String(std::string_view& out) {
    const uint8_t* at = p_;
    uint32_t length = 0;
    for (int shift = 0;; shift += 7) {
      uint8_t b = 0;
      if (!Byte(b)) return false;
      // The fifth byte may add only three bits, since 28 + 3 = 31. A set high bit also exceeds
      // 0x07, so the loop ends here at the latest.
      if (shift == 28 && b > 0x07) return FailAt(at, "a string length does not fit 31 bits");
      // Low groups come first: bytes 0xAC 0x02 give 44 + (2 << 7) = 300.
      length |= uint32_t(b & 0x7f) << shift;
      if (!(b & 0x80)) break;
    }
    if (length > Left())
      return FailAt(at, "a string of " + std::to_string(length) + " bytes runs past the end");
    // A view into the input, not a copy; a length of 0 gives an empty view.
    out = {reinterpret_cast<const char*>(p_), length};
    p_ += length;
    return true;
  }
  // Reserves `n` value slots, charged against the stream's size: every value occupies at
  // least one byte of a well-formed stream, so a count beyond that is a lie.
  bool Slots(uint32_t n, const uint8_t* at, uint32_t& first) {
    // Left alone would let each nested array claim almost the whole stream again. slotsLeft_ is
    // shared by all records and never refunded, so a stream of 1000 bytes gets at most 1000 slots
    // in total.
    if (n > slotsLeft_ || n > Left()) {
      return FailAt(at, "a record declares " + std::to_string(n) + " values, more than the stream holds");
    }
    slotsLeft_ -= n;
    first = uint32_t(r_.values_.size());
    // New slots start out as null values. The resize may move the vector, so callers keep the
    // index `first` and no pointer.
    r_.values_.resize(r_.values_.size() + n);
    return true;
  }

  bool Header(int32_t& rootId) {
    uint8_t tag = 0;
    if (!U8(tag)) return Fail("the stream is empty");
    if (tag != uint8_t(RecordType::SerializedStreamHeader)) {
      return FailAt(begin_, "the stream does not start with a SerializedStreamHeader record");
    }
    int32_t headerId = 0, major = 0, minor = 0;
    // headerId is read only to step past it; the root id and the version are what matter here.
    if (!I32(rootId) || !I32(headerId) || !I32(major) || !I32(minor)) return false;
    if (major != 1 || minor != 0) {
      return FailAt(begin_,
                    "unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
    }
    if (rootId == 0) return FailAt(begin_, "the header names no root object");
    return true;
  }

  bool Library() {
    // The caller has already consumed the tag, so the record starts one byte back.
    const uint8_t* at = p_ - 1;
    int32_t id = 0;
    std::string_view name;
    if (!I32(id) || !String(name)) return false;
    // Only the id is kept, for KnownLibrary to check later references; the name is read to get
    // past it.
    if (!r_.libraries_.insert(id).second)
      return FailAt(at, "library " + std::to_string(id) + " is defined twice");
    return true;
  }
  bool KnownLibrary(int32_t id, const uint8_t* at) {
    if (r_.libraries_.count(id)) return true;
    return FailAt(at,
                  "a record refers to library " + std::to_string(id) + ", which is not defined before it");
  }

  bool NewObject(int32_t id, const uint8_t* at, NrbfReader::Object object, uint32_t& index) {
    if (id == 0) return FailAt(at, "an object has id 0");
    // The index is the object's place in the table once pushed. Callers create an object before
    // reading its nested ones, so an owner comes before what is written inside it.
    index = uint32_t(r_.objects_.size());
    object.id = id;
    // Registers before the push, so that an id already in use leaves the object table as it was.
    if (!r_.Register(id, index)) return FailAt(at, "object id " + std::to_string(id) + " is defined twice");
    r_.objects_.push_back(object);
    return true;
  }

  // The type information of one member or of array elements.
  bool TypeInfo(BinaryType type, NrbfReader::Member& m, int32_t* libraryId) {
    const uint8_t* at = p_;
    m.type = type;
    switch (type) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray: {
        uint8_t code = 0;
        if (!Byte(code)) return false;
        if (!IsPrimitiveCode(code)) return FailAt(at, "unknown primitive type " + std::to_string(code));
        m.primitive = PrimitiveType(code);
        // Only inline values need a fixed size. A member typed as a primitive array is a reference
        // to another record, so a declared array of Char passes here and fails only if such an
        // array is actually read.
        if (type == BinaryType::Primitive && nrbf::PrimitiveSize(m.primitive) == 0) {
          return FailAt(at,
                        std::string("values of type ") + PrimitiveName(m.primitive) + " are not supported");
        }
        return true;
      }
      case BinaryType::SystemClass:
        return String(m.className);
      case BinaryType::Class: {
        int32_t lib = 0;
        if (!String(m.className) || !I32(lib)) return false;
        if (libraryId) *libraryId = lib;
        return KnownLibrary(lib, at);
      }
      case BinaryType::String:
      case BinaryType::Object:
      case BinaryType::ObjectArray:
      case BinaryType::StringArray:
        return true;
    }
    // Reached for a byte outside the enumeration, since each known type returns from the switch.
    return FailAt(at, "unknown binary type " + std::to_string(int(type)));
  }

  bool ClassRecord(bool system, const uint8_t* at, int depth, uint32_t& index) {
    int32_t id = 0;
    std::string_view name;
    uint32_t count = 0;
    if (!I32(id) || !String(name) || !Count(count, "member count")) return false;
    // Each member needs a name and a type byte at least.
    if (count > Left() / 2)
      return FailAt(at, "class " + std::string(name) + " declares more members than fit");
    NrbfReader::ClassInfo info;
    info.name = name;
    info.firstMember = uint32_t(r_.members_.size());
    info.memberCount = count;
    r_.members_.resize(r_.members_.size() + count);
    // Stays valid through this method, because members_ does not grow again until ClassObject
    // reads nested records.
    NrbfReader::Member* members = r_.members_.data() + info.firstMember;
    for (uint32_t i = 0; i < count; ++i) {
      if (!String(members[i].name)) return false;
    }
    if (Left() < count) return Truncated();
    // The type bytes of all members stand together, followed by the extra details of those that
    // have some. The start is remembered and p_ moved on, so that TypeInfo finds each member's
    // details in turn.
    const uint8_t* types = p_;
    p_ += count;
    for (uint32_t i = 0; i < count; ++i) {
      if (!TypeInfo(BinaryType(types[i]), members[i], nullptr)) return false;
    }
    // System classes carry no library id, so reading one here would swallow the first bytes of
    // their values.
    if (!system) {
      const uint8_t* libAt = p_;
      int32_t lib = 0;
      if (!I32(lib) || !KnownLibrary(lib, libAt)) return false;
    }
    uint32_t flat = 0;
    for (uint32_t i = 0; i < count; ++i) {
      // A single member of another type makes the whole layout not flat. Int32 and two Singles
      // give 12 bytes, while a class without members gives 0 and takes the general path.
      if (members[i].type != BinaryType::Primitive) {
        flat = 0;
        break;
      }
      flat += uint32_t(nrbf::PrimitiveSize(members[i].primitive));
    }
    info.flatBytes = flat;
    uint32_t classIndex = uint32_t(r_.classes_.size());
    r_.classes_.push_back(info);
    return ClassObject(id, classIndex, at, depth, index);
  }

  bool ClassWithId(const uint8_t* at, int depth, uint32_t& index) {
    int32_t id = 0, metadataId = 0;
    if (!I32(id) || !I32(metadataId)) return false;
    uint32_t source = 0;
    // The metadata id is an object's id, not a class's. Any earlier object of the class will do,
    // including one that came from ClassWithId itself, since each keeps its class index in `info`.
    if (!r_.Lookup(metadataId, source) || r_.objects_[source].kind != Kind::Class) {
      return FailAt(at, "object " + std::to_string(id) + " refers to class layout " +
                            std::to_string(metadataId) + ", which no earlier class record defines");
    }
    return ClassObject(id, r_.objects_[source].info, at, depth, index);
  }

  bool ClassObject(int32_t id, uint32_t classIndex, const uint8_t* at, int depth, uint32_t& index) {
    // A copy: nested records may grow the class table.
    const NrbfReader::ClassInfo info = r_.classes_[classIndex];
    NrbfReader::Object object;
    object.kind = Kind::Class;
    object.info = classIndex;
    object.count = info.memberCount;
    if (info.flatBytes) {
      // Nothing nested can follow: the values stay in the input, read when asked for.
      if (Left() < info.flatBytes) return Truncated();
      // For a flat class `first` is a byte offset into the input; otherwise it is an index into
      // values_. The class's flatBytes tells which, so both must be read together.
      object.first = uint32_t(Offset(p_));
      p_ += info.flatBytes;
      return NewObject(id, at, object, index);
    }
    if (!Slots(info.memberCount, at, object.first)) return false;
    // Registered before the members are read, so that an object nested among them can already
    // reuse this class layout through ClassWithId.
    if (!NewObject(id, at, object, index)) return false;
    // Members are re-fetched each time: nested records may grow these vectors.
    for (uint32_t i = 0; i < info.memberCount; ++i) {
      const NrbfReader::Member m = r_.members_[info.firstMember + i];
      Value v;
      if (m.type == BinaryType::Primitive) {
        if (!PrimitiveValue(m.primitive, v)) return false;
      } else {
        uint32_t nulls = 0;
        const uint8_t* valueAt = p_;
        if (!Element(depth + 1, v, nulls)) return false;
        // A member takes exactly one value, so a run is refused here even when its length is 1;
        // only arrays accept runs.
        if (nulls) return FailAt(valueAt, "a run of nulls stands in for a member value");
      }
      // Stored by index after the nested read, which may have moved values_.
      r_.values_[object.first + i] = v;
    }
    return true;
  }

  bool PrimitiveValue(PrimitiveType type, Value& v) {
    // Never 0 here, because TypeInfo has refused members whose type has no fixed size.
    int size = nrbf::PrimitiveSize(type);
    if (Left() < size_t(size)) return Truncated();
    uint64_t bits = 0;
    // The upper bytes stay 0 and no sign is extended: an Int16 of -1 is stored as 0xFFFF, so
    // whoever reads it must narrow it to its own type first.
    std::memcpy(&bits, p_, size);
    p_ += size;
    v = Value::Primitive(bits);
    return true;
  }

  // A member value or an array element: a reference, a null (or a run of `nulls` nulls,
  // only in arrays), or an object written in place.
  bool Element(int depth, Value& v, uint32_t& nulls) {
    nulls = 0;
    for (;;) {
      const uint8_t* at = p_;
      uint8_t tag = 0;
      if (!Byte(tag)) return false;
      switch (RecordType(tag)) {
        case RecordType::BinaryLibrary:
          // A library may be defined just before the value that needs it. It is no value itself,
          // so the loop goes on to the next record.
          if (!Library()) return false;
          continue;
        case RecordType::MemberReference: {
          int32_t id = 0;
          if (!I32(id)) return false;
          if (id == 0) return FailAt(at, "a reference to object id 0");
          // The id is not looked up here, because the object it names may come later in the
          // stream.
          v = Value::Reference(id);
          return true;
        }
        case RecordType::ObjectNull:
          v = Value();
          return true;
        case RecordType::ObjectNullMultiple256: {
          uint8_t n = 0;
          if (!Byte(n)) return false;
          if (n == 0) return FailAt(at, "an empty run of nulls");
          // Tells the caller how many slots the run covers; 0 means that `v` holds a single value.
          nulls = n;
          v = Value();
          return true;
        }
        case RecordType::ObjectNullMultiple: {
          int32_t n = 0;
          if (!I32(n)) return false;
          if (n <= 0) return FailAt(at, "a run of " + std::to_string(n) + " nulls");
          nulls = uint32_t(n);
          v = Value();
          return true;
        }
        default: {
          uint32_t index = 0;
          // Any other tag must begin an object written in place. It gets its own entry in the
          // object table, and the value keeps that index rather than an id.
          if (!Object(tag, at, depth, index)) return false;
          v = Value::Inline(index);
          return true;
        }
      }
    }
  }

  bool Object(uint8_t tag, const uint8_t* at, int depth, uint32_t& index) {
    // Top-level records have depth 0 and each Element call adds one. The limit keeps input with
    // endless nesting from using up the call stack.
    if (depth > NrbfReader::kMaxDepth) {
      return FailAt(at,
                    "records are nested more than " + std::to_string(NrbfReader::kMaxDepth) + " levels deep");
    }
    switch (RecordType(tag)) {
      case RecordType::ClassWithMembersAndTypes:
        return ClassRecord(false, at, depth, index);
      case RecordType::SystemClassWithMembersAndTypes:
        return ClassRecord(true, at, depth, index);
      case RecordType::ClassWithId:
        return ClassWithId(at, depth, index);
      case RecordType::BinaryObjectString: {
        int32_t id = 0;
        std::string_view text;
        if (!I32(id) || !String(text)) return false;
        NrbfReader::Object object;
        object.kind = Kind::String;
        // The offset is worked out from the view itself, since p_ already stands behind the text.
        object.first = uint32_t(Offset(reinterpret_cast<const uint8_t*>(text.data())));
        object.count = uint32_t(text.size());
        return NewObject(id, at, object, index);
      }
      case RecordType::ArraySinglePrimitive: {
        int32_t id = 0;
        uint32_t length = 0;
        if (!I32(id) || !Count(length, "array length")) return false;
        NrbfReader::Member m;
        if (!TypeInfo(BinaryType::Primitive, m, nullptr)) return false;
        return PrimitiveArray(id, length, m.primitive, at, index);
      }
      case RecordType::ArraySingleObject:
      case RecordType::ArraySingleString: {
        int32_t id = 0;
        uint32_t length = 0;
        if (!I32(id) || !Count(length, "array length")) return false;
        // These two records carry no type information, so the element type follows from the tag.
        BinaryType type =
            tag == uint8_t(RecordType::ArraySingleObject) ? BinaryType::Object : BinaryType::String;
        return ReferenceArray(id, length, type, NrbfReader::kNoName, at, depth, index);
      }
      case RecordType::BinaryArray:
        return BinaryArray(at, depth, index);
      default:
        break;
    }
    const char* name = RecordName(tag);
    // A tag with a name is a real record kind that can't begin an object here, such as a reference
    // at the top level, and gets the other message.
    if (!name) return FailAt(at, "unknown record kind " + std::to_string(tag));
    return FailAt(at, std::string("unexpected record ") + name);
  }

  bool BinaryArray(const uint8_t* at, int depth, uint32_t& index) {
    int32_t id = 0;
    uint8_t shape = 0;
    int32_t rank = 0;
    if (!I32(id) || !Byte(shape) || !I32(rank)) return false;
    auto arrayType = BinaryArrayType(shape);
    bool offset = arrayType == BinaryArrayType::SingleOffset || arrayType == BinaryArrayType::JaggedOffset;
    bool single = offset || arrayType == BinaryArrayType::Single || arrayType == BinaryArrayType::Jagged;
    // A jagged array passes: it has one dimension, and its elements are arrays in records of their
    // own.
    if (!single || rank != 1) {
      return FailAt(at, "only one-dimensional arrays are supported (array type " + std::to_string(shape) +
                            ", rank " + std::to_string(rank) + ")");
    }
    uint32_t length = 0;
    if (!Count(length, "array length")) return false;
    // Only the offset shapes store a lower bound, and with rank 1 there is just one. It has to be
    // read even though 0 is the only value accepted, or the type byte after it would be misread.
    if (offset) {
      const uint8_t* boundAt = p_;
      int32_t lowerBound = 0;
      if (!I32(lowerBound)) return false;
      if (lowerBound != 0) return FailAt(boundAt, "arrays with a lower bound other than 0 are not supported");
    }
    uint8_t type = 0;
    if (!Byte(type)) return false;
    NrbfReader::Member m;
    if (!TypeInfo(BinaryType(type), m, nullptr)) return false;
    if (m.type == BinaryType::Primitive) return PrimitiveArray(id, length, m.primitive, at, index);
    uint32_t name = NrbfReader::kNoName;
    if (m.type == BinaryType::Class || m.type == BinaryType::SystemClass) {
      // The object keeps only this index in `info`, where a class object keeps its class index.
      // Arrays whose elements are not typed by a class have kNoName instead.
      name = uint32_t(r_.arrayClassNames_.size());
      r_.arrayClassNames_.push_back(m.className);
    }
    return ReferenceArray(id, length, m.type, name, at, depth, index);
  }

  bool PrimitiveArray(int32_t id, uint32_t length, PrimitiveType type, const uint8_t* at, uint32_t& index) {
    int size = nrbf::PrimitiveSize(type);
    if (size == 0) return FailAt(at, std::string("arrays of ") + PrimitiveName(type) + " are not supported");
    // Multiplied in 64 bits, because 2^30 elements of 8 bytes make 2^33, which would wrap to 0 in
    // 32 bits and pass.
    if (uint64_t(length) * uint64_t(size) > Left()) {
      return FailAt(at, "an array of " + std::to_string(length) + " elements runs past the end");
    }
    NrbfReader::Object object;
    object.kind = Kind::PrimitiveArray;
    object.primitive = type;
    // The elements stay in the input, so this is a byte offset and no value slots are charged.
    object.first = uint32_t(Offset(p_));
    object.count = length;
    p_ += size_t(length) * size;
    return NewObject(id, at, object, index);
  }

  bool ReferenceArray(int32_t id, uint32_t length, BinaryType type, uint32_t name, const uint8_t* at,
                      int depth, uint32_t& index) {
    NrbfReader::Object object;
    object.kind = Kind::ReferenceArray;
    object.elementType = type;
    object.info = name;
    object.count = length;
    // Slots are taken before any element is read, so they stay contiguous even when nested objects
    // take slots of their own.
    if (!Slots(length, at, object.first)) return false;
    if (!NewObject(id, at, object, index)) return false;
    for (uint32_t i = 0; i < length;) {
      const uint8_t* valueAt = p_;
      Value v;
      uint32_t nulls = 0;
      if (!Element(depth + 1, v, nulls)) return false;
      // i is below length, so the subtraction can't wrap. In an array of 10 with i at 7, a run of
      // 3 fits and a run of 4 is refused.
      if (nulls > length - i) return FailAt(valueAt, "a run of nulls runs past the end of its array");
      if (nulls) {
        i += nulls;  // the slots are null already
      } else {
        r_.values_[object.first + i] = v;
        ++i;
      }
    }
    return true;
  }

  NrbfReader& r_;
  std::string& error_;
  const uint8_t* begin_;
  // The next unread byte. It only moves forward, between begin_ and end_.
  const uint8_t* p_;
  const uint8_t* end_;
  // Value slots that the rest of the stream may still claim; see Slots.
  size_t slotsLeft_;
};

bool NrbfReader::Parse(std::span<const uint8_t> bytes, std::string& error) {
  *this = NrbfReader();
  // Offsets, counts and table indices are stored in 32 bits, so a larger stream could not be
  // addressed.
  if (bytes.size() >= std::numeric_limits<uint32_t>::max()) {
    error = "the stream is larger than 4 GiB";
    return false;
  }
  bytes_ = bytes;
  // Ids up to this distance from 0 are kept in a vector, others in a map. A stream of 4000 bytes
  // has the limit 1016, so a huge id can't make the vector huge.
  denseLimit_ = int64_t(bytes.size() / 4) + 16;
  // The budget that Charge draws on: a stream of 4000 bytes allows copies of 36096 bytes in all.
  allowance_ = uint64_t(bytes.size()) * 8 + 4096;
  // Room for a stream made of small class records, as project files are, so that large
  // files do not grow these tables step by step. Pages that are not used are never touched.
  objects_.reserve(bytes.size() / 16);
  values_.reserve(bytes.size() / 4);
  // Must come after bytes_ is set, because the parser's constructor takes its pointers and slot
  // budget from it.
  NrbfParser parser(*this, error);
  if (!parser.Run()) {
    *this = NrbfReader();
    return false;
  }
  return true;
}

// Returns false when the id is taken. Id 0 has no key of its own, so NewObject has to refuse it
// before calling.
bool NrbfReader::Register(int32_t id, uint32_t index) {
  int64_t wide = id;
  if (wide >= -denseLimit_ && wide <= denseLimit_) {
    // Interleaves the signs so that small ids of either sign stay near the front: 1, -1, 2, -2
    // become 0, 1, 2, 3. Lookup computes the same key, and the two must change together.
    size_t key = wide > 0 ? size_t(wide - 1) * 2 : size_t(-wide - 1) * 2 + 1;
    if (key >= denseIds_.size()) {
      size_t limit = size_t(denseLimit_) * 2;
      // Doubles to keep growth cheap, but stops at the limit. The largest key, for the lowest id
      // allowed, is twice denseLimit_ less one, so the cap still has room for it.
      denseIds_.resize(std::min(std::max(key + 1, denseIds_.size() * 2), limit), 0);
    }
    if (denseIds_[key]) return false;
    // Stored one higher, so that 0 can mark an id not in use; Lookup takes the one off again.
    denseIds_[key] = index + 1;
    return true;
  }
  return sparseIds_.emplace(id, index).second;
}

bool NrbfReader::Lookup(int32_t id, uint32_t& index) const {
  int64_t wide = id;
  if (wide >= -denseLimit_ && wide <= denseLimit_) {
    // Id 0 is inside the dense range but has no key, so it is turned away before one is computed.
    if (id == 0) return false;
    size_t key = wide > 0 ? size_t(wide - 1) * 2 : size_t(-wide - 1) * 2 + 1;
    if (key >= denseIds_.size() || !denseIds_[key]) return false;
    index = denseIds_[key] - 1;
    return true;
  }
  auto it = sparseIds_.find(id);
  if (it == sparseIds_.end()) return false;
  index = it->second;
  return true;
}

// Words an object for error messages, as the part that follows "is".
std::string NrbfReader::Describe(const Object& object) const {
  switch (object.kind) {
    case Kind::Class:
      return "an object of class " + std::string(ClassOf(object).name);
    case Kind::String:
      return "a string";
    case Kind::PrimitiveArray:
      return std::string("an array of ") + PrimitiveName(object.primitive);
    case Kind::ReferenceArray:
      if (object.info != kNoName) return "an array of " + std::string(ElementClass(object));
      return object.elementType == BinaryType::String ? "an array of strings" : "an array of objects";
  }
  return "an object";
}

// Turns a value into an object index. An inline value carries the index itself, while an id is
// looked up now that the whole stream has been read. Null counts as an error, so callers that
// accept null test for it first.
bool NrbfReader::Resolve(Value value, std::string_view what, uint32_t& index, std::string& error) const {
  switch (value.RefKind()) {
    case Value::Ref::Inline:
      index = value.Index();
      return true;
    case Value::Ref::Id:
      if (Lookup(value.Id(), index)) return true;
      error =
          std::string(what) + " refers to object " + std::to_string(value.Id()) + ", which the stream lacks";
      return false;
    default:
      error = std::string(what) + " is null";
      return false;
  }
}

// Many references may name one large object, and each read copies it again. For a stream of
// 1,000,000 bytes the allowance is 8,004,096, so a string of 900,000 bytes can be read eight times
// but not nine.
bool NrbfReader::Charge(uint64_t bytes, std::string& error) {
  // Compared before subtracting, since the unsigned allowance would wrap.
  if (bytes <= allowance_) {
    allowance_ -= bytes;
    return true;
  }
  error = "the stream refers to its objects so often that reading it would take too much memory";
  return false;
}

bool NrbfReader::ReadText(Value value, std::string_view what, std::string& out, std::string& error) {
  out.clear();
  // Null is accepted and reads as empty text, so the caller can't tell it from an empty string.
  if (value.IsNull()) return true;
  uint32_t index = 0;
  if (!Resolve(value, what, index, error)) return false;
  const Object& object = objects_[index];
  if (object.kind != Kind::String) {
    error = std::string(what) + " is " + Describe(object) + ", not a string";
    return false;
  }
  // Charged before the copy, so a refused read takes no memory.
  if (!Charge(object.count, error)) return false;
  out.assign(Text(object));
  return true;
}

bool NrbfReader::ReadSingles(Value value, std::string_view what, std::vector<float>& out,
                             std::string& error) {
  out.clear();
  if (value.IsNull()) return true;
  uint32_t index = 0;
  if (!Resolve(value, what, index, error)) return false;
  const Object& object = objects_[index];
  if (object.kind != Kind::PrimitiveArray || object.primitive != PrimitiveType::Single) {
    error = std::string(what) + " is " + Describe(object) + ", not an array of Single";
    return false;
  }
  if (!Charge(uint64_t(object.count) * 4, error)) return false;
  out.resize(object.count);
  // Copied bytewise because the offset in the input need not be a multiple of 4. An empty array
  // skips the call, as data() may then be null.
  if (object.count) std::memcpy(out.data(), Data(object), size_t(object.count) * 4);
  return true;
}

// Hands out a pointer into the object table instead of copying, so nothing is charged and a later
// Parse makes it invalid. On a null value it returns true with `array` null, which the caller must
// check.
bool NrbfReader::ReadClassArray(Value value, std::string_view elementClass, std::string_view what,
                                const Object*& array, std::string& error) const {
  array = nullptr;
  if (value.IsNull()) return true;
  uint32_t index = 0;
  if (!Resolve(value, what, index, error)) return false;
  const Object& object = objects_[index];
  bool isArray = object.kind == Kind::ReferenceArray;
  bool typed = isArray && object.info != kNoName && ElementClass(object) == elementClass;
  // An array declared with plain Object elements passes whatever it holds, so the class of each
  // element is still to be checked, for instance by Bind.
  if (!isArray || !(typed || object.elementType == BinaryType::Object)) {
    error = std::string(what) + " is " + Describe(object) + ", not an array of " + std::string(elementClass);
    return false;
  }
  array = &object;
  return true;
}

NrbfReader::ClassBinding::ClassBinding(std::string_view className, std::initializer_list<Expected> members)
    : className_(className), members_(members), slots_(members.size()) {}

bool NrbfReader::ClassBinding::Bind(const NrbfReader& reader, const Object& object, std::string_view what,
                                    std::string& error) {
  // Objects of a class already matched skip the name search. The class index has meaning only
  // within one parsed stream, so a binding must not be carried over to another.
  if (object.kind == Kind::Class && object.info == boundClass_) return true;
  if (object.kind != Kind::Class || reader.ClassOf(object).name != className_) {
    error = std::string(what) + " is " + reader.Describe(object) + ", not an object of class " +
            std::string(className_);
    return false;
  }
  const ClassInfo& info = reader.ClassOf(object);
  std::span<const Member> members = reader.MembersOf(info);
  // The number of members must agree exactly, not just cover the expected ones.
  if (members.size() != members_.size()) {
    error = "class " + std::string(className_) + " has " + std::to_string(members.size()) + " members, not " +
            std::to_string(members_.size());
    return false;
  }
  for (size_t e = 0; e < members_.size(); ++e) {
    const Expected& want = members_[e];
    // The stream may list members in any order, so they are matched by name; the size serves as
    // the mark for not found.
    size_t found = members.size();
    for (size_t m = 0; m < members.size(); ++m) {
      if (members[m].name == want.name) {
        found = m;
        break;
      }
    }
    if (found == members.size()) {
      error = "class " + std::string(className_) + " lacks the member " + std::string(want.name);
      return false;
    }
    const Member& have = members[found];
    bool primitive = have.type == BinaryType::Primitive;
    // An expected type of None stands for any member that is not primitive. What it refers to is
    // checked only when the value is read.
    if (want.primitive == PrimitiveType::None ? primitive
                                              : (!primitive || have.primitive != want.primitive)) {
      error =
          "member " + std::string(className_) + "." + std::string(want.name) + " is not of the expected type";
      return false;
    }
    // Maps the place in the expected list to the place in the stream's class, which is also the
    // value's distance from the object's first slot.
    slots_[e] = uint32_t(found);
  }
  flat_ = info.flatBytes != 0;
  sizes_.assign(members_.size(), 0);
  if (flat_) {
    for (size_t e = 0; e < members_.size(); ++e) {
      const uint32_t found = slots_[e];
      uint32_t offset = 0;
      // Flat objects have no slots, so the place becomes a byte offset: after an Int32 and a
      // Single, the third member starts at 8. The members before it are summed in stream order,
      // not in the expected one.
      for (uint32_t m = 0; m < found; ++m) offset += uint32_t(nrbf::PrimitiveSize(members[m].primitive));
      slots_[e] = offset;
      sizes_[e] = uint8_t(nrbf::PrimitiveSize(members[found].primitive));
    }
  }
  boundClass_ = object.info;
  return true;
}

}  // namespace vw
