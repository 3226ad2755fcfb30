/*
 * Wraps POSIX calls and std::filesystem so that a failed file operation comes back as false plus a
 * message. SetError drops the message when the caller passes no string. ReadFile checks type and
 * size before it reads, collects the bytes in a local buffer and hands them over only on success;
 * ReadTextFile builds on it. Writing is left to AtomicFileWriter.
 */
#include "engine/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/AtomicFileWriter.h"

namespace vw {

namespace fs = std::filesystem;

namespace {
void SetError(std::string* error, const std::string& what) {
  if (error) *error = what;
}
// Must run before any other call that may change errno, so callers build the message ahead of
// close.
std::string Errno(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}
}  // namespace

bool FileSystem::Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

bool FileSystem::IsDirectory(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool FileSystem::CreateDirectories(const std::string& path, std::string* error) {
  std::error_code ec;
  fs::create_directories(path, ec);
  // Judged by ec because create_directories also returns false when the folder already exists,
  // which counts as success here.
  if (ec) {
    SetError(error, "cannot create folder " + path + ": " + ec.message());
    return false;
  }
  return true;
}

const char* FileSystem::KindOf(unsigned mode) {
  if (S_ISREG(mode)) return "a regular file";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

bool FileSystem::ReadFile(const std::string& path, std::vector<uint8_t>& out, std::string* error,
                          uint64_t maxBytes) {
  // The type is known before opening, so a device is never opened; the open itself does not
  // wait (a FIFO without a writer), and the descriptor is checked again in case the name
  // was swapped in between.
  struct stat named;
  if (::stat(path.c_str(), &named) != 0) {
    SetError(error, Errno("cannot open", path));
    return false;
  }
  if (!S_ISREG(named.st_mode)) {
    SetError(error, "cannot read " + path + ": it is " + KindOf(named.st_mode) + ", not a file");
    return false;
  }
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    SetError(error, Errno("cannot open", path));
    return false;
  }
  // Zeroed so that KindOf gets a defined mode when fstat fails.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    SetError(error, "cannot read " + path + ": it is " + KindOf(st.st_mode) + ", not a file");
    ::close(fd);
    return false;
  }
  // The limit is inclusive: with maxBytes 10, a 10-byte file passes and an 11-byte one is refused.
  if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    SetError(error, "file too large: " + path + " (" + std::to_string(st.st_size) + " bytes, at most " +
                        std::to_string(maxBytes) + ")");
    return false;
  }
  std::vector<uint8_t> data;
  // Only a hint: the loop goes on until read returns 0, whatever size was seen at open.
  data.reserve(static_cast<size_t>(st.st_size));
  uint8_t buf[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      // A signal interrupted the read before any byte arrived, so it is tried again.
      if (errno == EINTR) continue;
      SetError(error, Errno("cannot read", path));
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    // A file that grows while it is read is held to the same limit.
    if (data.size() + static_cast<size_t>(n) > maxBytes) {
      SetError(error, "file too large: " + path);
      ::close(fd);
      return false;
    }
    data.insert(data.end(), buf, buf + n);
  }
  ::close(fd);
  // Reached only after a complete read, so a failure leaves the caller's buffer as it was.
  out = std::move(data);
  return true;
}

bool FileSystem::ReadTextFile(const std::string& path, std::string& out, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!ReadFile(path, bytes, error)) return false;
  out.assign(bytes.begin(), bytes.end());
  return true;
}

bool FileSystem::WriteFileAtomic(const std::string& path, const void* data, size_t size, std::string* error) {
  AtomicFileWriter file;
  // Each step runs only if the one before succeeded, so Commit is not reached after a failed Open
  // or Write.
  return file.Open(path, error) && file.Write(data, size, error) && file.Commit(error);
}

bool FileSystem::ListDirectory(const std::string& path, std::vector<std::string>& folders,
                               std::vector<std::string>& files, std::string* error) {
  folders.clear();
  files.clear();
  std::error_code ec;
  fs::directory_iterator it(path, ec), end;
  if (ec) {
    SetError(error, "cannot list " + path + ": " + ec.message());
    return false;
  }
  for (; it != end; it.increment(ec)) {
    if (ec) break;
    std::error_code dec;
    // An entry whose type cannot be read lands among the files.
    if (it->is_directory(dec))
      folders.push_back(it->path().filename().string());
    else
      files.push_back(it->path().filename().string());
  }
  // The iterator's order is unspecified. The sort compares bytes, so "B" comes before "a".
  std::sort(folders.begin(), folders.end());
  std::sort(files.begin(), files.end());
  return true;
}

}  // namespace vw
