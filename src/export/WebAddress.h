// The check an address from outside (a setting, a server's answer) must pass before it is
// fetched or handed to the platform's opener.
#pragma once

#include <string_view>

namespace vw {

class WebAddress {
 public:
  // "http://" or "https://" (any case), then a host starting with a letter, digit or "[",
  // and only printable ASCII that a URI may hold: no blanks, control characters, quotes,
  // "<", ">", "\", "^", "`", "{", "|" or "}". No user information ("name@" or
  // "name:password@" before the host), which can make an address look like another host's.
  static bool IsAbsoluteHttp(std::string_view address);
};

}  // namespace vw
