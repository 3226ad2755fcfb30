// Puts the process under a locale whose decimal separator is a comma, for as long as it
// lives: the C locale through de_DE.UTF-8 (compiled with localedef into a temporary folder
// when the system lacks it) and the C++ global locale through a numpunct facet, which works
// everywhere. Both are restored afterwards.
#pragma once

#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <locale>
#include <string>

namespace vw {

class LocaleGuard {
 public:
  LocaleGuard() : savedCpp_(std::locale()) {
    if (const char* c = std::setlocale(LC_ALL, nullptr)) savedC_ = c;
  }
  ~LocaleGuard() {
    std::locale::global(savedCpp_);
    std::setlocale(LC_ALL, savedC_.c_str());
    if (!folder_.empty()) {
      ::unsetenv("LOCPATH");
      std::error_code ec;
      std::filesystem::remove_all(folder_, ec);
    }
  }
  LocaleGuard(const LocaleGuard&) = delete;
  LocaleGuard& operator=(const LocaleGuard&) = delete;

  // True once the C++ global locale uses a comma; the C locale follows when it can.
  bool UseDecimalComma() {
    std::locale::global(std::locale(std::locale::classic(), new Comma));
    cChanged_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr || CompileAndSet();
    return std::use_facet<std::numpunct<char>>(std::locale()).decimal_point() == ',';
  }
  bool cLocaleChanged() const { return cChanged_; }

 private:
  struct Comma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
  };

  bool CompileAndSet() {
    folder_ = std::filesystem::temp_directory_path() / ("vw-locale-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    std::string command =
        "localedef -i de_DE -f UTF-8 '" + (folder_ / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return false;
    ::setenv("LOCPATH", folder_.c_str(), 1);
    return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  }

  std::locale savedCpp_;
  std::string savedC_;
  std::filesystem::path folder_;
  bool cChanged_ = false;
};

}  // namespace vw
