/*
 * Works on the recents file afresh in each operation: the whole list is read from disk and no copy
 * is held between calls. Refresh creates a missing file, then reads and shows it. AddRecent goes
 * through Refresh first, so the file exists before the list is read, reordered and written back. A
 * step that fails ends the operation.
 */
#include "projects/RecentProjects.h"

#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/GameObject.h"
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
    engine().services().messages.Failure("Cannot read the recent-projects file " + path + ": " + error);
    return false;
  }
  if (!RecentsCodec::Read(bytes, list, error)) {
    engine().services().messages.Failure("The recent-projects file " + path +
                                         " is not a list of projects: " + error);
    return false;
  }
  return true;
}

bool RecentProjects::WriteList(const RecentsCodec::List& list) const {
  const std::string path = FilePath();
  std::string error;
  if (!engine().services().EnsureDataFolder()) return false;
  if (!FileSystem::WriteFileAtomic(path, RecentsCodec::Write(list, nrbf::kDefaultLibraryName), &error)) {
    engine().services().messages.Failure("Cannot write the recent-projects file " + path + ": " + error);
    return false;
  }
  return true;
}

void RecentProjects::Show(const RecentsCodec::List& list) {
  // The placeholder starts visible and goes at the first entry with a path, so it stays only when
  // no shown entry has one.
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
  if (!FileSystem::Exists(FilePath())) {
    if (!WriteList(RecentsCodec::List{})) return;
  }
  RecentsCodec::List list;
  if (ReadList(list)) Show(list);
}

void RecentProjects::Insert(RecentsCodec::List& list, const ProjectInfo& info) {
  // The entries above the project's old place (or all but the last, for a new one) move down
  // one, so the list stays in the order of the saves.
  size_t from = list.size() - 1;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].path == info.path) {
      from = i;
      break;
    }
  }
  // Copies from the bottom up, so no entry is overwritten before it has moved: with the path found
  // at 3, entries 2, 1 and 0 go to 3, 2 and 1, and info takes place 0.
  for (size_t i = from; i > 0; --i) list[i] = list[i - 1];
  list[0] = info;
}

void RecentProjects::AddRecent(const ProjectInfo& info) {
  Refresh();
  // Refresh returns no result, so a file it could not create is noticed here.
  if (!FileSystem::Exists(FilePath())) return;
  RecentsCodec::List list;
  if (!ReadList(list)) return;
  Insert(list, info);
  WriteList(list);
}

}  // namespace vw
