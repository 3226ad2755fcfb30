// Constants of MS-NRBF, the .NET binary serialization format, shared by NrbfWriter and
// NrbfReader. Everything in a stream is little-endian; strings are UTF-8 behind a length in
// 7-bit groups (low group first, high bit set while more follow).
//
// Pitfalls worth knowing:
// - Object ids and library ids share one counter in streams from the reference writer, and
//   objects of value types (structs) get negative ids.
// - A class record may be written in full once (ClassWithMembersAndTypes) and then reused by
//   later objects through ClassWithId, whose metadata id is the object id of the full record.
// - Members of struct type are written inline, in the middle of their owner's values;
//   members of class or array type are references to records that follow later.
#pragma once

#include <cstdint>
#include <string_view>

namespace vw::nrbf {

enum class RecordType : uint8_t {
  SerializedStreamHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembers = 2,
  ClassWithMembers = 3,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  MemberPrimitiveTyped = 8,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
  ArraySinglePrimitive = 15,
  ArraySingleObject = 16,
  ArraySingleString = 17,
  MethodCall = 21,
  MethodReturn = 22,
};

enum class BinaryType : uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

enum class PrimitiveType : uint8_t {
  None = 0,
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
  Null = 17,
  String = 18,
};

enum class BinaryArrayType : uint8_t {
  Single = 0,
  Jagged = 1,
  Rectangular = 2,
  SingleOffset = 3,
  JaggedOffset = 4,
  RectangularOffset = 5,
};

// Size in bytes of a primitive value of fixed size; 0 for Char and Decimal (variable length)
// and for codes that are not value types.
constexpr int PrimitiveSize(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte:
      return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16:
      return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single:
      return 4;
    case PrimitiveType::Double:
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime:
      return 8;
    default:
      return 0;
  }
}

// The library display name that this editor writes into its streams. Readers ignore library
// names: files written elsewhere carry the name of the library that defined their classes.
inline constexpr std::string_view kDefaultLibraryName =
    "Voxelwright, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

}  // namespace vw::nrbf
