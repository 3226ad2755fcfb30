// A zip archive streamed into a file, one entry after another, as 3MF packages are laid out:
// every entry deflated (zlib, level 1, raw 32 kB window), stamped with the zero DOS time,
// with zip64 sizes in its local header (patched in once the entry is done, so no data
// descriptor follows it) and zip64 sizes and offset in the central directory, closed by the
// zip64 end records. The same entries give the same bytes, however their data is split
// between calls to Add.
//
// The file is replaced atomically on Commit; a writer destroyed before, or after a failure,
// leaves the previous file as it was. Each step returns false after a failure, with the
// reason in `error`; later steps then fail too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AtomicFileWriter.h"

namespace vw {

class ZipWriter {
 public:
  ZipWriter();
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  bool Open(const std::string& path, std::string* error);
  // Starts the entry `name`, ending the one before if it is still open.
  bool Begin(const std::string& name, std::string* error);
  // More of the open entry's data; `crc` is its CRC-32 (zlib's crc32), made where the data was.
  bool Add(std::string_view data, uint32_t crc, std::string* error);
  bool Add(std::string_view data, std::string* error);
  // Ends the open entry, writes the directory and replaces the file.
  bool Commit(std::string* error);

 private:
  struct Entry {
    std::string name;
    uint64_t offset = 0, size = 0, packed = 0;
    uint32_t crc = 0;
  };
  struct Stream;

  bool End(std::string* error);
  bool Deflate(std::string_view data, bool finish, std::string* error);
  bool Put(const std::vector<uint8_t>& bytes, std::string* error);

  AtomicFileWriter file_;
  uint64_t written_ = 0;
  bool failed_ = false;
  std::vector<Entry> entries_;
  std::unique_ptr<Stream> stream_;  // the open entry's deflater, when one is open
};

}  // namespace vw
