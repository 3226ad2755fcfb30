// Runs one piece of work in a child process and reports how long it took and how much memory
// it held at its peak, so that a benchmark's peak is its own and not that of whatever the
// benchmark process built before.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace vw::bench {

struct ChildResult {
  bool ok = false;
  double seconds = 0;
  double startBytes = 0;  // resident when the work began (the process, `prepare` included)
  double peakBytes = 0;   // resident at the peak of the work
};

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM").
inline double StatusBytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const size_t n = std::strlen(field);
  while (std::getline(status, line))
    if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':')
      return std::stod(line.substr(n + 1)) * 1024.0;
  return 0;
}

// `work` returns false on failure. It runs after `prepare` (not timed, but its memory counts
// towards the start), both in the child.
template <class Prepare, class Work>
ChildResult RunInChild(Prepare&& prepare, Work&& work) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid < 0) return {};
  if (pid == 0) {
    close(fds[0]);
    auto&& context = prepare();
    // The high-water mark restarts from what is resident now.
    { std::ofstream("/proc/self/clear_refs") << "5"; }
    const double start = StatusBytes("VmRSS");
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = work(context);
    const auto t1 = std::chrono::steady_clock::now();
    ChildResult r{ok, std::chrono::duration<double>(t1 - t0).count(), start, StatusBytes("VmHWM")};
    (void)!write(fds[1], &r, sizeof r);
    _exit(0);
  }
  close(fds[1]);
  ChildResult r;
  if (read(fds[0], &r, sizeof r) != static_cast<ssize_t>(sizeof r)) r = {};
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return r;
}

}  // namespace vw::bench
