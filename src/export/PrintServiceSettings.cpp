/*
 * Settings are gathered from the environment first and the JSON file second, the file filling in
 * only an endpoint or key that is still empty. Loading reports trouble to the log and returns what
 * it has, so Problem must be asked before UploadUrl is used. Addresses are built from the endpoint
 * without its trailing slashes, with the key percent-encoded for sending and starred out for
 * display.
 */
#include "export/PrintServiceSettings.h"

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "export/WebAddress.h"

namespace vw {

namespace {

constexpr const char* kEndpointVariable = "VOXELWRIGHT_PRINT_ENDPOINT";
constexpr const char* kKeyVariable = "VOXELWRIGHT_PRINT_KEY";

// An unset variable reads as an empty string, since std::string must not be built from getenv's
// null; Load thus treats unset and empty alike.
std::string Environment(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::string TrimmedEndpoint(std::string endpoint) {
  while (!endpoint.empty() && endpoint.back() == '/') endpoint.pop_back();
  return endpoint;
}

std::string PercentEncoded(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Bytes are read unsigned, or one above 0x7F could turn negative and index outside kHex. A
  // slash, 0x2F, gives 0x2F >> 4 = 2 and 0x2F & 15 = 15, hence "%2F".
  for (unsigned char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

void ReplaceAll(std::string& text, const std::string& what, std::string_view with) {
  if (what.empty()) return;
  // The search resumes behind the inserted text, so a replacement that itself contains `what`
  // cannot keep the loop going forever.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

}  // namespace

PrintServiceSettings PrintServiceSettings::Load(const std::string& dataFolder) {
  PrintServiceSettings s;
  s.endpoint = Environment(kEndpointVariable);
  s.privateKey = Environment(kKeyVariable);

  const std::string path = dataFolder + "/" + kFileName;
  if (!FileSystem::Exists(path)) return s;
  std::vector<uint8_t> bytes;
  std::string error;
  if (!FileSystem::ReadFile(path, bytes, &error, 64 * 1024)) {
    Log::Error("Cannot read the print service settings: " + error);
    return s;
  }
  nlohmann::json json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  // With exceptions turned off, malformed text parses to a discarded value, which is not an object
  // either, so this one test covers both cases.
  if (!json.is_object()) {
    Log::Error("The print service settings " + path + " are not a JSON object");
    return s;
  }
  auto take = [&](const char* member, std::string& into) {
    auto it = json.find(member);
    if (it == json.end()) return;
    if (it->is_string()) {
      if (into.empty()) into = it->get<std::string>();
    } else {
      Log::Error(std::string("The member \"") + member + "\" of " + path + " is not a string");
    }
  };
  take("endpoint", s.endpoint);
  take("privateKey", s.privateKey);
  auto seconds = [&](const char* member, double& into) {
    auto it = json.find(member);
    if (it == json.end()) return;
    if (!it->is_number()) {
      Log::Error(std::string("The member \"") + member + "\" of " + path + " is not a number of seconds");
      return;
    }
    const double value = it->get<double>();
    into = std::clamp(value, kTimeoutRange[0], kTimeoutRange[1]);
    // clamp returns an in-range value unchanged, so a difference means it was outside: 0 becomes
    // 0.1 and 5000 becomes 3600, each with a warning.
    if (into != value)
      Log::Warning(std::string("The member \"") + member + "\" of " + path +
                   " is outside 0.1 to 3600 seconds");
  };
  seconds("connectTimeout", s.connectTimeout);
  seconds("totalTimeout", s.totalTimeout);
  return s;
}

std::string PrintServiceSettings::Problem() const {
  auto hint = [](const char* variable, const char* member) {
    return std::string(" (set ") + variable + ", or \"" + member + "\" in " + kFileName +
           " in the data folder)";
  };
  if (endpoint.empty())
    return "No print service endpoint is configured" + hint(kEndpointVariable, "endpoint");
  const std::string e = TrimmedEndpoint(endpoint);
  // The path and query are appended, so the endpoint must not carry a query or fragment.
  if (!WebAddress::IsAbsoluteHttp(e) || e.find_first_of("?#") != std::string::npos)
    return "The print service endpoint is not an http or https address" + hint(kEndpointVariable, "endpoint");
  if (privateKey.empty()) return "No print service key is configured" + hint(kKeyVariable, "privateKey");
  return {};
}

std::string PrintServiceSettings::UploadUrl() const {
  return TrimmedEndpoint(endpoint) + kPath + "?private-key=" + PercentEncoded(privateKey);
}

std::string PrintServiceSettings::MaskedUrl() const {
  return TrimmedEndpoint(endpoint) + kPath + "?private-key=***";
}

std::string PrintServiceSettings::Mask(std::string text) const {
  // The key may turn up raw or as it stands in the upload address: "a b" is also sought as
  // "a%20b". An empty key leaves the text alone.
  ReplaceAll(text, privateKey, "***");
  ReplaceAll(text, PercentEncoded(privateKey), "***");
  return text;
}

}  // namespace vw
