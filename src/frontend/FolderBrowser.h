// What the file picker shows and decides, without its widgets: the entries of one folder,
// folders first and then the files of the kind asked for, each group sorted by name, dot
// files left out, a page of `pageSize` rows at a time; and what a typed name means there.
//
// The folder shown is always absolute and normalised, without a trailing slash (but "/"),
// and its entries are the ones listed when it was opened: a folder that cannot be listed is
// refused and what was shown stays.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/FilePicker.h"

namespace vw {

class FolderBrowser {
 public:
  struct Entry {
    std::string name;
    bool folder = false;
  };

  // What confirming a typed name did.
  struct Outcome {
    enum class Kind {
      Ignored,       // nothing was typed
      OpenedFolder,  // the name is a folder, now shown
      Refused,       // `text` says why: a file to load that does not exist, a folder that cannot be listed
      Chosen,        // `text` is the chosen path
    };
    Kind kind = Kind::Ignored;
    std::string text;
  };

  explicit FolderBrowser(size_t pageSize) : pageSize_(pageSize > 0 ? pageSize : 1) {}

  // The kinds of file listed from the next Open on: extensions such as ".project" (the dot
  // may be left out), compared without regard to case; none lists every file.
  void SetExtensions(std::vector<std::string> extensions);
  // Lists `folder` (a relative one against the working folder) from its first page; false,
  // with the reason in `error`, when it cannot be listed.
  bool Open(const std::string& folder, std::string& error);
  bool OpenParent(std::string& error);
  // The user's home folder ($HOME, "/" without one).
  static std::string Home();

  const std::string& folder() const { return folder_; }
  const std::vector<Entry>& entries() const { return entries_; }
  size_t pageSize() const { return pageSize_; }
  // Index of the first entry on the page shown.
  size_t first() const { return first_; }
  // The entry in `row` (0 at the top) of the page shown, or null below the last entry.
  const Entry* Row(size_t row) const;
  // Move a page on or back; the last and first pages stay where they are.
  void NextPage();
  void PreviousPage();

  // Confirms the name `typed`, relative to the folder shown or an absolute path. The name of
  // an existing folder opens it, in either mode; in load mode anything but an existing file
  // is refused. A chosen path's folder is shown afterwards (or, if it cannot be listed, the
  // folder shown stays), so the next request starts there.
  Outcome Confirm(const std::string& typed, FilePickerRequest::Mode mode);

 private:
  bool Shows(const std::string& file) const;
  size_t pageSize_;
  std::vector<std::string> extensions_;
  std::string folder_;
  std::vector<Entry> entries_;
  size_t first_ = 0;
};

}  // namespace vw
