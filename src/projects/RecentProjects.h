// The recent-projects list: ten entries, most recent first, kept in "recent.dat" in the
// persistent data folder (see RecentsCodec) and shown in `slots`.
//
// A file that cannot be read as such a list (or a folder, FIFO or device in its place) leaves
// the slots and the file untouched, with a failure among the messages of Services. Writes go to a temporary
// file renamed into place, so an interrupted write keeps the previous list.
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "projects/ProjectInfo.h"
#include "projects/RecentsCodec.h"

namespace vw {

class GameObject;
class RecentSlot;

class RecentProjects : public Component {
 public:
  static constexpr const char* kFileName = "recent.dat";

  // Set in the scene.
  GameObject* emptyPlaceholder = nullptr;
  std::vector<RecentSlot*> slots;

  // Reads the file (creating a fresh one when it is missing) and fills the slots.
  void Refresh();
  // Puts `info` at the top: an entry of the same path (exact comparison) leaves its place
  // and the entries above it move down one; otherwise every entry moves down one and the
  // last drops out. The list stays most recent first. The slots show the new order at the
  // next Refresh.
  void AddRecent(const ProjectInfo& info);

  std::string FilePath() const;
  // The list as the file holds it; false (error logged) when it cannot be read.
  bool ReadList(RecentsCodec::List& list) const;
  // The list after AddRecent's reordering.
  static void Insert(RecentsCodec::List& list, const ProjectInfo& info);

 protected:
  // The list is current whenever it is shown.
  void OnEnable() override { Refresh(); }

 private:
  bool WriteList(const RecentsCodec::List& list) const;
  void Show(const RecentsCodec::List& list);
};

}  // namespace vw
