// The one place where the editor touches files. Codecs work on memory buffers; these calls
// move the bytes. Failures return false and leave an explanation in `error`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vw {

class FileSystem {
 public:
  static bool Exists(const std::string& path);
  static bool IsDirectory(const std::string& path);
  static bool CreateDirectories(const std::string& path, std::string* error = nullptr);

  // Reads the whole of a regular file; refuses anything else (a folder, a FIFO, a device, a
  // socket) before reading a byte, without waiting on it, and files larger than maxBytes.
  static bool ReadFile(const std::string& path, std::vector<uint8_t>& out, std::string* error = nullptr,
                       uint64_t maxBytes = 1ull << 32);
  static bool ReadTextFile(const std::string& path, std::string& out, std::string* error = nullptr);

  // The whole of `data` through one AtomicFileWriter: a failed write leaves any previous
  // file as it was.
  static bool WriteFileAtomic(const std::string& path, const void* data, size_t size,
                              std::string* error = nullptr);
  static bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& data,
                              std::string* error = nullptr) {
    return WriteFileAtomic(path, data.data(), data.size(), error);
  }
  static bool WriteTextFileAtomic(const std::string& path, const std::string& text,
                                  std::string* error = nullptr) {
    return WriteFileAtomic(path, text.data(), text.size(), error);
  }

  // What a file of this st_mode is, for messages: "a folder", "a FIFO (named pipe)",
  // "a device", "a socket", "a regular file" or "not a regular file".
  static const char* KindOf(unsigned mode);

  // Entries of a folder (names only), folders first, each group sorted by name.
  static bool ListDirectory(const std::string& path, std::vector<std::string>& folders,
                            std::vector<std::string>& files, std::string* error = nullptr);
};

}  // namespace vw
