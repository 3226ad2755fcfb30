#include "engine/AtomicFileSet.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "engine/Log.h"

namespace vw {

AtomicFileWriter* AtomicFileSet::Add(const std::string& path, std::string* error) {
  auto writer = std::make_unique<AtomicFileWriter>();
  if (!writer->Open(path, error)) return nullptr;
  members_.push_back(std::move(writer));
  return members_.back().get();
}

bool AtomicFileSet::Add(const std::string& path, const void* data, size_t size, std::string* error) {
  AtomicFileWriter* writer = Add(path, error);
  return writer && writer->Write(data, size, error);
}

bool AtomicFileSet::Commit(std::string* error) {
  std::vector<std::unique_ptr<AtomicFileWriter>> members = std::move(members_);
  members_.clear();
  for (auto& m : members)
    if (!m->Finish(error)) return false;

  // The old files, kept under a second name until every new one is in place.
  std::vector<std::string> kept(members.size());
  auto dropKept = [&] {
    for (const std::string& k : kept)
      if (!k.empty()) ::unlink(k.c_str());
  };
  std::random_device rd;
  for (size_t i = 0; i < members.size(); ++i) {
    const std::string& target = members[i]->target();
    struct stat st;
    // Only a regular file can be kept by a link; whatever else stands there makes its rename
    // fail, which puts the earlier members back.
    if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // Named like a writer's temporary file, so that one left by a crash is cleared as such.
    const std::filesystem::path folder = std::filesystem::path(target).parent_path();
    char name[48];
    std::snprintf(name, sizeof name, "%.*s%d-%08x.tmp", int(AtomicFileWriter::kTemporaryPrefix.size()),
                  AtomicFileWriter::kTemporaryPrefix.data(), int(::getpid()), unsigned(rd()));
    const std::string link = (folder.empty() ? std::filesystem::path(name) : folder / name).string();
    if (::link(target.c_str(), link.c_str()) != 0) {
      if (error) *error = "cannot keep " + target + " while replacing it: " + std::strerror(errno);
      dropKept();
      return false;
    }
    kept[i] = link;
  }

  for (size_t i = 0; i < members.size(); ++i) {
    if (members[i]->Place(error)) continue;
    for (size_t j = i; j-- > 0;) {
      const std::string& target = members[j]->target();
      const bool restored =
          kept[j].empty() ? ::unlink(target.c_str()) == 0 : ::rename(kept[j].c_str(), target.c_str()) == 0;
      if (!restored) {
        // The old file stays under its second name rather than being lost.
        Log::Error("Cannot put back " + target + " after a failed replacement (" + std::strerror(errno) +
                   (kept[j].empty() ? std::string(")") : "); the old file is " + kept[j]));
      }
      kept[j].clear();
    }
    dropKept();
    return false;
  }
  dropKept();
  return true;
}

}  // namespace vw
