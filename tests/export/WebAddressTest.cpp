#include <gtest/gtest.h>

#include "export/WebAddress.h"

namespace vw {
namespace {

TEST(WebAddress, OnlyAbsoluteHttpAddresses) {
  struct Case {
    const char* address;
    bool ok;
  };
  const Case cases[] = {
      {"https://print.example/order/42?a=1&b=%20", true},
      {"http://127.0.0.1:8080/x", true},
      {"HTTPS://Print.Example", true},
      {"http://[::1]/", true},
      {"https://", false},
      {"https:///path", false},
      {"http://:80/", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"ftp://print.example/", false},
      {"//print.example/", false},
      {"/order/42", false},
      {"-a https://print.example", false},
      {" https://print.example", false},
      {"https://print.example/a b", false},
      {"https://print.example/\n", false},
      {"https://print.example/\"; rm", false},
      {"https://print.example/|x", false},
      {"https://print.example/\xc3\xa9", false},
      {"", false},
      {"http://name@host/", false},
      {"https://user:secret@print.example", false},
      {"https://print.example@evil.example/order", false},
      {"https://print.example/order?by=me@example", true},  // in the query: no user information
      {"https://print.example/a/b@c", true},
      {"https://print.example#me@x", true},
  };
  for (const auto& c : cases) EXPECT_EQ(WebAddress::IsAbsoluteHttp(c.address), c.ok) << c.address;
}

}  // namespace
}  // namespace vw
