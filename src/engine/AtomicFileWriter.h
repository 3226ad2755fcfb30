// The editor's one way of replacing a file: the bytes go to a temporary file beside the
// target, which is flushed to the device and renamed onto the target only on Commit. A writer
// destroyed (or failed) before Commit removes its temporary file, so the previous file, if
// any, stays as it was. Stream through it when the output is too large to assemble in memory;
// FileSystem::WriteFileAtomic is the one-call form for a buffer.
//
// What the replacement keeps:
// - A symbolic link at the path (or a chain of them) stays a link: the file it finally names
//   is replaced, and the temporary file lies in that file's folder, so the rename is atomic.
//   A dangling link creates the file it names.
// - A file that exists keeps its permission bits, and its owner and group as far as the
//   process may set them. A new file gets 0666 less the umask.
// - Only a regular file (or nothing) may stand at the target: a folder, FIFO, device or socket
//   is refused before anything is written.
//
// The temporary file is named kTemporaryPrefix + process id + "-" + 8 hex digits + ".tmp"
// (at most 28 bytes), so any name the file system allows for the target can be saved. While
// it is written only its owner can read it. Open also removes stale temporary files of that
// pattern from the folder it writes into: regular files that are older than the running
// process and whose process is gone (a save killed half-way). Nothing else is touched.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vw {

class AtomicFileWriter {
 public:
  static constexpr std::string_view kTemporaryPrefix = ".vw-";

  AtomicFileWriter() = default;
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // Each step returns false after a failure, with an explanation in `error`; later steps
  // then fail too.
  bool Open(const std::string& path, std::string* error = nullptr);
  bool Write(const void* data, size_t size, std::string* error = nullptr);
  // Overwrites bytes already written, `offset` bytes from the start; later writes still go
  // to the end. For headers whose sizes are known only once what follows has been written.
  bool WriteAt(uint64_t offset, const void* data, size_t size, std::string* error = nullptr);
  // Gives the file the target's mode and owner, flushes it to the device, closes it and
  // renames it onto the target: Finish, then Place.
  bool Commit(std::string* error = nullptr);
  // The two halves of Commit, for a set of files replaced together (AtomicFileSet): Finish
  // flushes and closes the temporary file, which stays until Place renames it onto the target
  // (or the writer is destroyed).
  bool Finish(std::string* error = nullptr);
  bool Place(std::string* error = nullptr);
  // The file that Place replaces (links followed).
  const std::string& target() const { return target_; }

  // True when `name` (a file name without folder) follows the temporary pattern; `pid` gets
  // the process id it carries.
  static bool IsTemporaryName(std::string_view name, pid_t* pid = nullptr);
  // Removes the stale temporary files of `folder` (see above); returns how many went.
  static int RemoveStaleTemporaries(const std::string& folder);

 private:
  // At `offset`, or at the end when it is negative.
  bool Put(const void* data, size_t size, off_t offset, std::string* error);
  void Discard();

  std::string path_;    // as given, for messages
  std::string target_;  // the file that is replaced, links followed
  std::string tmp_;
  int fd_ = -1;
  bool finished_ = false;  // between Finish and Place
  // The existing target's mode and owner, applied to the temporary file on Commit.
  bool keepTarget_ = false;
  mode_t mode_ = 0;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
};

}  // namespace vw
