// Streams a file into place with the same guarantee as FileSystem::WriteFileAtomic: the
// bytes go to a temporary file beside the target, which replaces the target only on Commit.
// A writer destroyed (or failed) before Commit removes its temporary file, so the previous
// file, if any, stays as it was. For outputs too large to assemble in memory first.
#pragma once

#include <cstddef>
#include <string>

namespace vw {

class AtomicFileWriter {
 public:
  AtomicFileWriter() = default;
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // Each step returns false after a failure, with an explanation in `error`; later steps
  // then fail too.
  bool Open(const std::string& path, std::string* error = nullptr);
  bool Write(const void* data, size_t size, std::string* error = nullptr);
  // Flushes to the device, closes and renames the temporary file onto the target.
  bool Commit(std::string* error = nullptr);

 private:
  void Discard();

  std::string path_;
  std::string tmp_;
  int fd_ = -1;
};

}  // namespace vw
