// The recent-projects file: one MS-NRBF stream whose root is an array of exactly ten
// "ProjectInfo" records, most recent first.
//
// Write emits the reference serializer's records and ids: the array 1, library 2, entries 3
// to 12 (the first with its members and types, the others ClassWithId), strings from 13 on
// in the order written. Equal texts are taken to be one text object: written once and
// referred to afterwards, as the reference serializer does for a fresh list, whose thirty
// strings are one empty string. Read accepts any well-formed stream of that graph (equal
// texts in separate objects included) and refuses others.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "projects/ProjectInfo.h"

namespace vw {

class RecentsCodec {
 public:
  static constexpr size_t kEntries = 10;
  using List = std::array<ProjectInfo, kEntries>;

  static std::vector<uint8_t> Write(const List& list, std::string_view libraryName);
  // On failure `out` is left as it was.
  static bool Read(std::span<const uint8_t> bytes, List& out, std::string& error);
};

}  // namespace vw
