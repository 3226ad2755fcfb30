#include "engine/AtomicFileWriter.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

#include "engine/FileSystem.h"

namespace vw {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr int kMaxLinkHops = 40;
// Bytes handed to the device at a time, and how far behind the writer it may fall before the
// writer waits for it.
constexpr off_t kHandOnBytes = off_t{8} << 20;
constexpr off_t kInFlightBytes = 4 * kHandOnBytes;

void SetError(std::string* error, const std::string& what) {
  if (error) *error = what;
}
std::string Errno(const std::string& what, const std::string& path, int code = errno) {
  return what + " " + path + ": " + std::strerror(code);
}

// Seconds since the epoch at which the running process started: the boot time (whole
// seconds, rounded down) plus the process's start in clock ticks after boot. Never later
// than the true start; 0 when the kernel does not say.
int64_t ReadProcessStart() {
  std::ifstream stat("/proc/self/stat");
  std::string line;
  if (!std::getline(stat, line)) return 0;
  // The command name in parentheses may hold blanks; the fields after it are plain.
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(line.substr(close + 1));
  std::string field;
  // Fields 3 (state) .. 22 (start time); the 20th after the name is the start.
  for (int i = 0; i < 20 && fields >> field; ++i) {
  }
  uint64_t ticks = 0;
  if (std::from_chars(field.data(), field.data() + field.size(), ticks).ec != std::errc()) return 0;
  std::ifstream kernel("/proc/stat");
  while (std::getline(kernel, line)) {
    if (line.rfind("btime ", 0) != 0) continue;
    const int64_t boot = std::atoll(line.c_str() + 6);
    const long hz = ::sysconf(_SC_CLK_TCK);
    return boot > 0 && hz > 0 ? boot + static_cast<int64_t>(ticks / static_cast<uint64_t>(hz)) : 0;
  }
  return 0;
}

int64_t ProcessStart() {
  static const int64_t start = ReadProcessStart();
  return start;
}

// Follows a chain of symbolic links at `path` to the file it finally names (which need not
// exist). False when the chain does not end.
bool FollowLinks(const std::string& path, std::string& target) {
  fs::path p = path;
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      target = p.string();
      return true;
    }
    std::error_code ec;
    fs::path next = fs::read_symlink(p, ec);
    if (ec) {
      target = p.string();
      return true;
    }
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  return false;
}

std::string FolderOf(const std::string& file) {
  const fs::path folder = fs::path(file).parent_path();
  return folder.empty() ? "." : folder.string();
}

}  // namespace

bool AtomicFileWriter::IsTemporaryName(std::string_view name, pid_t* pid) {
  if (name.size() <= kTemporaryPrefix.size() + kTemporarySuffix.size()) return false;
  if (name.substr(0, kTemporaryPrefix.size()) != kTemporaryPrefix) return false;
  if (name.substr(name.size() - kTemporarySuffix.size()) != kTemporarySuffix) return false;
  name.remove_prefix(kTemporaryPrefix.size());
  name.remove_suffix(kTemporarySuffix.size());
  const size_t dash = name.find('-');
  if (dash == 0 || dash == std::string_view::npos || name.size() - dash - 1 != 8) return false;
  pid_t id = 0;
  const auto [end, ec] = std::from_chars(name.data(), name.data() + dash, id);
  if (ec != std::errc() || end != name.data() + dash || id <= 0) return false;
  for (char c : name.substr(dash + 1))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  if (pid) *pid = id;
  return true;
}

int AtomicFileWriter::RemoveStaleTemporaries(const std::string& folder) {
  const int64_t start = ProcessStart();
  if (start <= 0) return 0;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    pid_t pid = 0;
    if (!IsTemporaryName(entry->d_name, &pid)) continue;
    struct stat st;
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_mtim.tv_sec >= start) continue;
    // A writer that still runs may yet rename its file; only a dead one's is litter.
    if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
    if (::unlinkat(::dirfd(dir), entry->d_name, 0) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

void AtomicFileWriter::Discard() {
  finished_ = false;
  blockUsed_ = 0;
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!tmp_.empty()) {
    ::unlink(tmp_.c_str());
    tmp_.clear();
  }
}

bool AtomicFileWriter::Open(const std::string& path, std::string* error) {
  Discard();
  path_ = path;
  keepTarget_ = false;
  blockUsed_ = 0;
  written_ = handedOn_ = released_ = 0;
  rolling_ = true;
  if (fs::path(path).filename().empty()) {
    SetError(error, "not a file name: " + path);
    return false;
  }
  if (!FollowLinks(path, target_)) {
    SetError(error, Errno("cannot write", path, ELOOP));
    return false;
  }
  struct stat st;
  if (::stat(target_.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      SetError(error, "cannot write " + path + ": it is " + FileSystem::KindOf(st.st_mode));
      return false;
    }
    keepTarget_ = true;
    mode_ = st.st_mode & 07777;
    uid_ = st.st_uid;
    gid_ = st.st_gid;
  }
  const std::string folder = FolderOf(target_);
  std::random_device random;
  for (int attempt = 0; attempt < 8 && fd_ < 0; ++attempt) {
    char name[48];
    std::snprintf(name, sizeof name, "%.*s%d-%08x%.*s", int(kTemporaryPrefix.size()), kTemporaryPrefix.data(),
                  int(::getpid()), unsigned(random()), int(kTemporarySuffix.size()), kTemporarySuffix.data());
    tmp_ = folder + "/" + name;
    // Private while it is written; Commit gives it the target's mode.
    fd_ = ::open(tmp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, keepTarget_ ? 0600 : 0666);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    SetError(error, Errno("cannot write", path));
    tmp_.clear();
    return false;
  }
  RemoveStaleTemporaries(folder);
  return true;
}

bool AtomicFileWriter::Write(const void* data, size_t size, std::string* error) {
  if (fd_ < 0) {
    SetError(error, "cannot write " + path_ + ": not open");
    return false;
  }
  if (!block_) block_ = std::make_unique_for_overwrite<uint8_t[]>(kBlockBytes);
  const auto* p = static_cast<const uint8_t*>(data);
  if (blockUsed_ > 0 || size < kBlockBytes) {
    const size_t n = std::min(size, kBlockBytes - blockUsed_);
    std::memcpy(block_.get() + blockUsed_, p, n);
    blockUsed_ += n;
    p += n;
    size -= n;
    if (blockUsed_ < kBlockBytes) return true;
    if (!Put(block_.get(), kBlockBytes, -1, error)) return false;
    blockUsed_ = 0;
  }
  const size_t whole = size / kBlockBytes * kBlockBytes;
  if (!Put(p, whole, -1, error)) return false;
  std::memcpy(block_.get(), p + whole, size - whole);
  blockUsed_ = size - whole;
  return true;
}

bool AtomicFileWriter::WriteAt(uint64_t offset, const void* data, size_t size, std::string* error) {
  if (fd_ < 0) {
    SetError(error, "cannot write " + path_ + ": not open");
    return false;
  }
  if (offset + size > static_cast<uint64_t>(written_) + blockUsed_) {
    SetError(error, "cannot write " + path_ + ": past what has been written");
    Discard();
    return false;
  }
  // What is still in the block is patched there, the rest in the file.
  const auto* p = static_cast<const uint8_t*>(data);
  const size_t inFile = offset < static_cast<uint64_t>(written_)
                            ? std::min(size, static_cast<size_t>(static_cast<uint64_t>(written_) - offset))
                            : 0;
  if (!Put(p, inFile, static_cast<off_t>(offset), error)) return false;
  if (inFile < size)
    std::memcpy(block_.get() + (offset + inFile - static_cast<uint64_t>(written_)), p + inFile,
                size - inFile);
  return true;
}

bool AtomicFileWriter::Put(const uint8_t* p, size_t size, off_t offset, std::string* error) {
  while (size > 0) {
    // A large buffer goes in pieces, so that it is handed on as it is copied.
    const size_t piece = std::min(size, static_cast<size_t>(kHandOnBytes));
    ssize_t n = offset < 0 ? ::write(fd_, p, piece) : ::pwrite(fd_, p, piece, offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      SetError(error, Errno("cannot write", path_));
      Discard();
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
    if (offset >= 0) {
      offset += n;
      continue;
    }
    written_ += n;
    if (written_ - handedOn_ >= kHandOnBytes && !HandOn(error)) return false;
  }
  return true;
}

bool AtomicFileWriter::HandOn(std::string* error) {
  if (!rolling_) return true;
  if (::sync_file_range(fd_, handedOn_, written_ - handedOn_, SYNC_FILE_RANGE_WRITE) != 0) {
    if (errno == EINVAL || errno == ESPIPE || errno == ENOSYS || errno == EOPNOTSUPP) {
      rolling_ = false;
      return true;
    }
    SetError(error, Errno("cannot write", path_));
    Discard();
    return false;
  }
  handedOn_ = written_;
  const off_t settled = handedOn_ - kInFlightBytes;
  if (settled <= released_) return true;
  // A failure found here is not found again by the final flush: it fails the write now.
  constexpr unsigned kOnTheDevice =
      SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
  if (::sync_file_range(fd_, released_, settled - released_, kOnTheDevice) != 0) {
    SetError(error, Errno("cannot write", path_));
    Discard();
    return false;
  }
  ::posix_fadvise(fd_, released_, settled - released_, POSIX_FADV_DONTNEED);
  released_ = settled;
  return true;
}

bool AtomicFileWriter::Commit(std::string* error) { return Finish(error) && Place(error); }

bool AtomicFileWriter::Finish(std::string* error) {
  if (fd_ < 0) {
    SetError(error, "cannot write " + path_ + ": not open");
    return false;
  }
  if (blockUsed_ > 0 && !Put(block_.get(), blockUsed_, -1, error)) return false;
  blockUsed_ = 0;
  int fd = fd_;
  fd_ = -1;
  if (keepTarget_) {
    // The owner first: changing it may clear set-id bits that the mode then restores. A
    // process that may not give the file away keeps at least the group where it can.
    // Failing both, the file stays the process's own; the mode is kept all the same.
    const bool owned = ::fchown(fd, uid_, gid_) == 0 || ::fchown(fd, static_cast<uid_t>(-1), gid_) == 0;
    (void)owned;
    if (::fchmod(fd, mode_) != 0) {
      SetError(error, Errno("cannot write", path_));
      ::close(fd);
      Discard();
      return false;
    }
  }
  if (::fsync(fd) != 0) {
    SetError(error, Errno("cannot write", path_));
    ::close(fd);
    Discard();
    return false;
  }
  if (::close(fd) != 0) {
    SetError(error, Errno("cannot write", path_));
    Discard();
    return false;
  }
  finished_ = true;
  return true;
}

bool AtomicFileWriter::Place(std::string* error) {
  if (!finished_) {
    SetError(error, "cannot write " + path_ + ": not open");
    return false;
  }
  finished_ = false;
  if (::rename(tmp_.c_str(), target_.c_str()) != 0) {
    SetError(error, Errno("cannot replace", path_));
    Discard();
    return false;
  }
  tmp_.clear();
  // The rename itself reaches the device with the folder.
  const int folder = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return true;
}

}  // namespace vw
