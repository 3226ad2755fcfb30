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
  // Flushes to the device, closes and renames the temporary file onto the target: Finish,
  // then Place.
  bool Commit(std::string* error = nullptr);
  // The two halves of Commit, for a set of files replaced together (AtomicFileSet): Finish
  // flushes and closes the temporary file, which stays until Place renames it onto the target
  // (or the writer is destroyed).
  bool Finish(std::string* error = nullptr);
  bool Place(std::string* error = nullptr);
  // The file that Place replaces.
  const std::string& target() const { return path_; }

 private:
  void Discard();

  std::string path_;
  std::string tmp_;
  int fd_ = -1;
  bool finished_ = false;
};

}  // namespace vw
