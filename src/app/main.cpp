#include <cstdio>

#include "app/AppOptions.h"
#include "app/Application.h"

int main(int argc, char** argv) {
  vw::AppOptions options;
  std::string error;
  if (!options.Parse(argc, argv, error)) {
    std::fprintf(stderr, "voxelwright: %s\n%s", error.c_str(), vw::AppOptions::Usage());
    return 2;
  }
  return vw::Application(options).Run();
}
