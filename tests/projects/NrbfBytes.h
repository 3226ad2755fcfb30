// Hand assembly of MS-NRBF bytes for tests, independent of NrbfWriter: golden streams and
// malformed ones.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace vw::test {

struct Bytes {
  std::vector<uint8_t> b;

  Bytes& U8(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  Bytes& I32(int32_t v) {
    uint8_t raw[4];
    std::memcpy(raw, &v, 4);
    b.insert(b.end(), raw, raw + 4);
    return *this;
  }
  Bytes& F32(float v) {
    int32_t bits;
    std::memcpy(&bits, &v, 4);
    return I32(bits);
  }
  // Length-prefixed UTF-8 (lengths below 128 only, which tests keep to).
  Bytes& Str(std::string_view s) {
    U8(uint8_t(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  Bytes& Header(int32_t root) { return U8(0).I32(root).I32(-1).I32(1).I32(0); }
  Bytes& Library(int32_t id, std::string_view name) { return U8(12).I32(id).Str(name); }
  Bytes& Ref(int32_t id) { return U8(9).I32(id); }
  Bytes& End() { return U8(11); }
};

}  // namespace vw::test
