/*
 * Checks an address from front to back without changing or decoding it: the scheme, the first
 * character of the host, the part before the path, then each character of the whole.
 */
#include "export/WebAddress.h"

namespace vw {

namespace {
// lowerPrefix must be in lower case already, as only s is lowered.
bool StartsWithNoCase(std::string_view s, std::string_view lowerPrefix) {
  if (s.size() < lowerPrefix.size()) return false;
  for (size_t i = 0; i < lowerPrefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lowerPrefix[i]) return false;
  }
  return true;
}
}  // namespace

bool WebAddress::IsAbsoluteHttp(std::string_view address) {
  // Index of the first character after the scheme, 0 when neither scheme matches.
  const size_t host = StartsWithNoCase(address, "https://")  ? 8
                      : StartsWithNoCase(address, "http://") ? 7
                                                             : 0;
  if (host == 0 || host >= address.size()) return false;
  const char first = address[host];
  if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z') || (first >= '0' && first <= '9') ||
        first == '['))
    return false;
  const std::string_view authority = address.substr(host, address.find_first_of("/?#", host) - host);
  if (authority.find('@') != std::string_view::npos) return false;
  for (unsigned char c : address) {
    if (c <= 0x20 || c >= 0x7f) return false;
    switch (c) {
      case '"':
      case '<':
      case '>':
      case '\\':
      case '^':
      case '`':
      case '{':
      case '|':
      case '}':
        return false;
      default:
        break;
    }
  }
  return true;
}

}  // namespace vw
