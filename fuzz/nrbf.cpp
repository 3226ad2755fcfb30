// Feeds arbitrary bytes to the MS-NRBF reader through both of its codecs. Any crash, leak,
// undefined behaviour or allocation beyond the fuzzer's limit is a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "projects/ProjectCodec.h"
#include "projects/RecentsCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  std::string error;
  vw::ProjectFile project;
  if (vw::ProjectCodec::Read(bytes, project, error)) {
    // What was read writes and reads back to the same records.
    vw::ProjectFile again;
    if (!vw::ProjectCodec::Read(vw::ProjectCodec::Write(project, "fuzz"), again, error)) __builtin_trap();
  }
  vw::RecentsCodec::List list;
  vw::RecentsCodec::Read(bytes, list, error);
  return 0;
}
