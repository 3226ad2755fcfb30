#include "projects/RecentProjects.h"

#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/LogCollector.h"
#include "engine/Services.h"
#include "nrbf/NrbfFormat.h"
#include "projects/ProjectPath.h"
#include "projects/RecentSlot.h"

namespace vw {

std::string RecentProjects::FilePath() const {
  return engine().services().persistentDataPath + "/" + kFileName;
}

bool RecentProjects::ReadList(RecentsCodec::List& list) const {
  const std::string path = FilePath();
  std::vector<uint8_t> bytes;
  std::string error;
  if (!FileSystem::ReadFile(path, bytes, &error, 64u << 20)) {
    Log::Error("Cannot read the recent-projects file " + path + ": " + error);
    return false;
  }
  if (!RecentsCodec::Read(bytes, list, error)) {
    Log::Error("The recent-projects file " + path + " is not a list of projects: " + error);
    return false;
  }
  return true;
}

bool RecentProjects::WriteList(const RecentsCodec::List& list) const {
  const std::string path = FilePath();
  std::string error;
  if (!engine().services().EnsureDataFolder()) return false;
  if (!FileSystem::WriteFileAtomic(path, RecentsCodec::Write(list, nrbf::kDefaultLibraryName), &error)) {
    Log::Error("Cannot write the recent-projects file " + path + ": " + error);
    return false;
  }
  return true;
}

void RecentProjects::Show(const RecentsCodec::List& list) {
  if (emptyPlaceholder) emptyPlaceholder->SetActive(true);
  for (size_t i = 0; i < list.size() && i < slots.size(); ++i) {
    RecentSlot* slot = slots[i];
    if (!slot) continue;
    const ProjectInfo& entry = list[i];
    if (entry.path.empty()) {
      slot->Hide();
      continue;
    }
    if (emptyPlaceholder) emptyPlaceholder->SetActive(false);
    slot->Set(std::string(ProjectPath::LastPart(entry.path)), entry.date, entry.voxels, entry.path);
  }
}

void RecentProjects::Refresh() {
  // A list that cannot be kept is worth a warning, never a failure of what asked for it.
  LogCollector problems;
  if (FileSystem::Exists(FilePath()) || WriteList(RecentsCodec::List{})) {
    RecentsCodec::List list;
    if (ReadList(list)) Show(list);
  }
  problems.Post(engine().services().messages, false, "");
}

void RecentProjects::Insert(RecentsCodec::List& list, const ProjectInfo& info) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].path == info.path) {
      list[i] = list[0];
      list[0] = info;
      return;
    }
  }
  for (size_t i = list.size() - 1; i > 0; --i) list[i] = list[i - 1];
  list[0] = info;
}

void RecentProjects::AddRecent(const ProjectInfo& info) {
  Refresh();
  if (!FileSystem::Exists(FilePath())) return;
  LogCollector problems;
  RecentsCodec::List list;
  if (ReadList(list)) {
    Insert(list, info);
    WriteList(list);
  }
  problems.Post(engine().services().messages, false, "");
}

}  // namespace vw
