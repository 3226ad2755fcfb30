// Several files replaced as one set, through AtomicFileWriter: after Commit either every file
// of the set holds its new bytes, or (on failure) every one holds what it held before.
//
// Commit first writes and flushes every member's temporary file, so that nothing is replaced
// until all the bytes are on the device; then it keeps each existing target under a hard link
// beside it (named like a temporary file, so that one a crash leaves is cleared as such) and
// renames the members onto their targets in the order they were added. A link at a member's
// path stays a link: the file it names is replaced, as AtomicFileWriter does. When a
// rename fails, the members already renamed are put back from their links (or removed where
// there was no file before), so the set reads as it did. No temporary file or link stays
// behind either way.
//
// What this cannot promise: the renames are one after another, so a reader that opens the
// files during those few system calls, or a crash between them, can find new members beside
// old ones (each file itself is always whole, old or new).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/AtomicFileWriter.h"

namespace vw {

class AtomicFileSet {
 public:
  // Opens the next member; its bytes go through the returned writer (owned by the set), or
  // null with `error` set when its temporary file cannot be made.
  AtomicFileWriter* Add(const std::string& path, std::string* error = nullptr);
  // A member with all its bytes at once.
  bool Add(const std::string& path, const void* data, size_t size, std::string* error = nullptr);

  // Replaces every member's target, or none (see above). The set is spent either way.
  bool Commit(std::string* error = nullptr);

 private:
  std::vector<std::unique_ptr<AtomicFileWriter>> members_;
};

}  // namespace vw
