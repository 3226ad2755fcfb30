#include "engine/AtomicFileWriter.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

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
  return Put(data, size, -1, error);
}

bool AtomicFileWriter::WriteAt(uint64_t offset, const void* data, size_t size, std::string* error) {
  return Put(data, size, static_cast<off_t>(offset), error);
}

bool AtomicFileWriter::Put(const void* data, size_t size, off_t offset, std::string* error) {
  if (fd_ < 0) {
    SetError(error, "cannot write " + path_ + ": not open");
    return false;
  }
  const auto* p = static_cast<const uint8_t*>(data);
  while (size > 0) {
    ssize_t n = offset < 0 ? ::write(fd_, p, size) : ::pwrite(fd_, p, size, offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      SetError(error, Errno("cannot write", path_));
      Discard();
      return false;
    }
    p += n;
    if (offset >= 0) offset += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool AtomicFileWriter::Commit(std::string* error) { return Finish(error) && Place(error); }

bool AtomicFileWriter::Finish(std::string* error) {
  if (fd_ < 0) {
    SetError(error, "cannot write " + path_ + ": not open");
    return false;
  }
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
