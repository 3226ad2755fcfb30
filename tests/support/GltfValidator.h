// The Khronos glTF validator (npm gltf-validator), which scripts/setup installs into
// build/tools, run by node on one file.
#pragma once

#include <filesystem>
#include <regex>
#include <string>

#include "support/RunCommand.h"

namespace vw {

struct GltfReport {
  bool ran = false;
  int errors = -1, warnings = -1, infos = -1, hints = -1;
  std::string output;  // the whole report, for failure messages
};

// The validator's modules folder, or empty when it is not installed.
inline std::string GltfValidatorPath() {
  const std::string modules = VW_TOOLS_DIR "/node_modules";
  return std::filesystem::exists(modules + "/gltf-validator/package.json") ? modules : std::string();
}

inline std::string GltfValidatorMissing() {
  return "the glTF validator is not in " VW_TOOLS_DIR
         ": scripts/setup installs it with npm, which was not reachable";
}

inline GltfReport ValidateGltf(const std::string& file) {
  GltfReport report;
  CommandResult r = RunCommand("node '" VW_SOURCE_DIR "/tests/support/validate-gltf.js' '" +
                               GltfValidatorPath() + "' '" + file + "'");
  report.output = r.output;
  if (r.status != 0) return report;
  auto count = [&](const char* key) {
    std::smatch m;
    return std::regex_search(r.output, m, std::regex(std::string("\"") + key + "\":([0-9]+)"))
               ? std::stoi(m[1])
               : -1;
  };
  report.errors = count("errors");
  report.warnings = count("warnings");
  report.infos = count("infos");
  report.hints = count("hints");
  report.ran = report.errors >= 0;
  return report;
}

}  // namespace vw
