#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "export/PrintServiceSettings.h"
#include "support/TempFolder.h"

namespace vw {
namespace {

// Sets (or clears) an environment variable for the lifetime of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(PrintServiceSettings, EnvironmentFirstThenTheDataFolderFile) {
  struct Case {
    const char* name;
    const char* envEndpoint;
    const char* envKey;
    const char* file;  // nullptr: no file
    const char* endpoint;
    const char* key;
    int errors;
  };
  const Case cases[] = {
      {"nothing anywhere", nullptr, nullptr, nullptr, "", "", 0},
      {"environment", "https://env.example", "envkey",
       R"({"endpoint":"https://f.example","privateKey":"fk"})", "https://env.example", "envkey", 0},
      {"file", nullptr, nullptr, R"({"endpoint":"https://f.example","privateKey":"fk"})", "https://f.example",
       "fk", 0},
      {"each on its own", "https://env.example", "", R"({"endpoint":"https://f.example","privateKey":"fk"})",
       "https://env.example", "fk", 0},
      {"not JSON", nullptr, nullptr, "endpoint=https://f.example", "", "", 1},
      {"not an object", nullptr, nullptr, R"(["https://f.example"])", "", "", 1},
      {"member not a string", nullptr, nullptr, R"({"endpoint":"https://f.example","privateKey":12})",
       "https://f.example", "", 1},
  };
  for (const auto& c : cases) {
    ScopedEnv endpoint("VOXELWRIGHT_PRINT_ENDPOINT", c.envEndpoint);
    ScopedEnv key("VOXELWRIGHT_PRINT_KEY", c.envKey);
    TempFolder data;
    if (c.file) {
      ASSERT_TRUE(FileSystem::WriteTextFileAtomic(data.Path(PrintServiceSettings::kFileName), c.file));
    }
    LogCapture log;
    PrintServiceSettings s = PrintServiceSettings::Load(data.Dir());
    EXPECT_EQ(s.endpoint, c.endpoint) << c.name;
    EXPECT_EQ(s.privateKey, c.key) << c.name;
    EXPECT_EQ(log.ErrorCount(), c.errors) << c.name;
  }
}

// The time limits come from the file only; what is not a number of seconds keeps its
// default, what is out of range its nearest end, each with a log line.
TEST(PrintServiceSettings, TimeLimitsFromTheFile) {
  struct Case {
    const char* name;
    const char* members;
    double connect, total;
    int errors, warnings;
  };
  const Case cases[] = {
      {"defaults", "", 10, 120, 0, 0},
      {"given", R"(, "connectTimeout": 2.5, "totalTimeout": 30)", 2.5, 30, 0, 0},
      {"not numbers", R"(, "connectTimeout": "5", "totalTimeout": null)", 10, 120, 2, 0},
      {"out of range", R"(, "connectTimeout": 0, "totalTimeout": 1e9)", 0.1, 3600, 0, 2},
  };
  ScopedEnv endpoint("VOXELWRIGHT_PRINT_ENDPOINT", "https://env.example");
  ScopedEnv key("VOXELWRIGHT_PRINT_KEY", "envkey");
  for (const auto& c : cases) {
    TempFolder data;
    ASSERT_TRUE(FileSystem::WriteTextFileAtomic(
        data.Path(PrintServiceSettings::kFileName),
        std::string(R"({"endpoint": "https://f.example")") + c.members + "}"));
    LogCapture log;
    const PrintServiceSettings s = PrintServiceSettings::Load(data.Dir());
    EXPECT_EQ(s.endpoint, "https://env.example") << c.name;
    EXPECT_DOUBLE_EQ(s.connectTimeout, c.connect) << c.name;
    EXPECT_DOUBLE_EQ(s.totalTimeout, c.total) << c.name;
    EXPECT_EQ(log.ErrorCount(), c.errors) << c.name;
    EXPECT_EQ(log.Count(LogLevel::Warning), c.warnings) << c.name;
  }
}

TEST(PrintServiceSettings, ProblemsNameWhatToSet) {
  struct Case {
    const char* endpoint;
    const char* key;
    const char* problem;  // fragment; "" for none
  };
  const Case cases[] = {
      {"https://print.example", "0123456789abcde", ""},
      {"http://127.0.0.1:8080/", "k", ""},
      {"", "k", "VOXELWRIGHT_PRINT_ENDPOINT"},
      {"https://print.example", "", "VOXELWRIGHT_PRINT_KEY"},
      {"ftp://print.example", "k", "not an http or https address"},
      {"https://print.example/?x=1", "k", "not an http or https address"},
      {"https://print.example/#top", "k", "not an http or https address"},
      {"print.example", "k", "not an http or https address"},
      {"https://me@print.example", "k", "not an http or https address"},
  };
  for (const auto& c : cases) {
    PrintServiceSettings s{c.endpoint, c.key};
    const std::string problem = s.Problem();
    if (*c.problem == 0) {
      EXPECT_EQ(problem, "") << c.endpoint;
    } else {
      EXPECT_NE(problem.find(c.problem), std::string::npos) << c.endpoint << ": " << problem;
      EXPECT_NE(problem.find("print-service.json"), std::string::npos) << problem;
    }
  }
}

TEST(PrintServiceSettings, UploadAddressAndItsMaskedForm) {
  PrintServiceSettings s{"https://print.example//", "0123456789abcde"};
  EXPECT_EQ(s.UploadUrl(), "https://print.example/api/v2/printable-packs?private-key=0123456789abcde");
  EXPECT_EQ(s.MaskedUrl(), "https://print.example/api/v2/printable-packs?private-key=***");
  EXPECT_EQ(s.Mask("failed for key=0123456789abcde!"), "failed for key=***!");

  // A key is a query value: characters that would end or change the query are encoded.
  PrintServiceSettings odd{"http://h", "a&b=c d#"};
  EXPECT_EQ(odd.UploadUrl(), "http://h/api/v2/printable-packs?private-key=a%26b%3Dc%20d%23");
  EXPECT_EQ(odd.Mask("GET /?private-key=a%26b%3Dc%20d%23 and a&b=c d#"), "GET /?private-key=*** and ***");
}

}  // namespace
}  // namespace vw
