/*
 * Routes the command line to one of three ends: a project command that needs no display, a printed
 * help or version text, or the application, whose Run result becomes the exit code.
 */
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/Application.h"
#include "frontend/AppOptions.h"
#include "scenes/ProjectCli.h"

int main(int argc, char** argv) {
  // Commands for scripts run headless: no window, no display needed.
  if (argc > 1 && vw::ProjectCli::Handles(argv[1])) {
    // Starts at argv[1], so element 0 is the command and not the program name.
    const std::vector<std::string> args(argv + 1, argv + argc);
    return vw::ProjectCli::Run(args, std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1);
  }
  vw::AppOptions options;
  std::string error;
  if (!options.Parse(argc, argv, error)) {
    std::fprintf(stderr, "voxelwright: %s\n%s", error.c_str(), vw::AppOptions::Usage().c_str());
    return 2;
  }
  if (options.help || options.version) {
    std::cout << (options.help ? vw::AppOptions::Help() : vw::AppOptions::Version() + "\n");
    return 0;
  }
  return vw::Application(options).Run();
}
