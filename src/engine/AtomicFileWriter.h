// The editor's one way of replacing a file: the bytes go to a temporary file beside the
// target, which is flushed to the device and renamed onto the target only on Commit. A writer
// destroyed (or failed) before Commit removes its temporary file, so the previous file, if
// any, stays as it was. Stream through it when the output is too large to assemble in memory;
// FileSystem::WriteFileAtomic is the one-call form for a buffer.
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
