#include "engine/AtomicFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>

namespace vw {

namespace {
void SetError(std::string* error, const std::string& what) {
  if (error) *error = what;
}
std::string Errno(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}
}  // namespace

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
  if (std::filesystem::path(path).filename().empty()) {
    SetError(error, "not a file name: " + path);
    return false;
  }
  std::random_device rd;
  std::string tmp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(rd() % 1000000);
  fd_ = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    SetError(error, Errno("cannot write", path));
    return false;
  }
  tmp_ = tmp;
  return true;
}

bool AtomicFileWriter::Write(const void* data, size_t size, std::string* error) {
  if (fd_ < 0) {
    SetError(error, "cannot write " + path_ + ": not open");
    return false;
  }
  const auto* p = static_cast<const uint8_t*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd_, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      SetError(error, Errno("cannot write", path_));
      Discard();
      return false;
    }
    p += n;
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
  if (::rename(tmp_.c_str(), path_.c_str()) != 0) {
    SetError(error, Errno("cannot replace", path_));
    Discard();
    return false;
  }
  tmp_.clear();
  return true;
}

}  // namespace vw
