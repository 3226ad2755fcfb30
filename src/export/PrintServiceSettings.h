// Where the print service takes uploads, and the private key it wants. Both are deployment
// settings and nothing is built in: each comes from its environment variable
// (VOXELWRIGHT_PRINT_ENDPOINT, VOXELWRIGHT_PRINT_KEY) or else from the file
// print-service.json in the persistent data folder:
//
//   {"endpoint": "https://print.example", "privateKey": "0123456789abcde",
//    "connectTimeout": 10, "totalTimeout": 120}
//
// The time limits of an upload, in seconds, come from the file alone and are optional: the
// connection must stand within connectTimeout and the whole answer be in within totalTimeout
// (from the start). A value that is not a number is logged and left at its default; one
// outside kTimeoutRange is logged and brought to its nearest end.
//
// The key travels in the query of the upload address but is never logged or shown: use
// MaskedUrl() (and Mask()) for anything that reaches the log.
#pragma once

#include <string>

namespace vw {

class PrintServiceSettings {
 public:
  static constexpr const char* kFileName = "print-service.json";
  static constexpr const char* kPath = "/api/v2/printable-packs";

  // Scheme and host of the service's web interface, such as "https://print.example".
  std::string endpoint;
  std::string privateKey;
  static constexpr double kDefaultConnectTimeout = 10;
  static constexpr double kDefaultTotalTimeout = 120;
  static constexpr double kTimeoutRange[2] = {0.1, 3600};
  double connectTimeout = kDefaultConnectTimeout;  // seconds
  double totalTimeout = kDefaultTotalTimeout;      // seconds

  // Reads the settings; a settings file that exists but cannot be read is logged as an error
  // and counts as absent.
  static PrintServiceSettings Load(const std::string& dataFolder);

  // Empty when the settings can be used; otherwise what is missing or wrong and where to set
  // it (never the key itself).
  std::string Problem() const;

  // endpoint (without trailing slashes) + kPath + "?private-key=" + the key, percent-encoded
  // where it is not a plain letter, digit or "-._~". Only for settings without a Problem().
  std::string UploadUrl() const;
  // The same address with the key shown as "***".
  std::string MaskedUrl() const;
  // `text` with every occurrence of the key replaced by "***".
  std::string Mask(std::string text) const;
};

}  // namespace vw
