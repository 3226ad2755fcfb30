/*
 * Lists a folder into memory and answers paging questions from that list. Open does the reading
 * and replaces folder_, entries_ and first_ together once the whole listing has worked; OpenParent
 * and Confirm go through it. SetExtensions changes only the filter, so the entries shown stay as
 * they are until another Open.
 */
#include "frontend/FolderBrowser.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace vw {

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string text) {
  // tolower needs a value that fits unsigned char; a negative char would be undefined behaviour.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

std::string FolderBrowser::Home() {
  const char* home = std::getenv("HOME");
  return home && *home ? home : "/";
}

bool FolderBrowser::Open(const std::string& folder, std::string& error) {
  std::error_code ec;
  fs::path path = fs::absolute(fs::path(folder), ec).lexically_normal();
  if (ec) path = fs::path(folder);
  std::string text = path.string();
  // Normalising "/a/b/" keeps its last slash, and parent_path would then give "/a/b" instead of
  // "/a".
  if (text.size() > 1 && text.back() == '/') text.pop_back();
  std::vector<Entry> found;
  fs::directory_iterator it(path, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    // A code of its own, so an entry whose type cannot be read counts as a file and does not end
    // the loop through ec.
    std::error_code kind;
    const bool isFolder = it->is_directory(kind);
    if (isFolder || Shows(name)) found.push_back({name, isFolder});
  }
  if (ec) {
    error = "Cannot open " + text + ": " + ec.message();
    return false;
  }
  std::sort(found.begin(), found.end(),
            [](const Entry& a, const Entry& b) { return a.folder != b.folder ? a.folder : a.name < b.name; });
  folder_ = text;
  entries_ = std::move(found);
  first_ = 0;
  return true;
}

bool FolderBrowser::Shows(const std::string& file) const {
  if (extensions_.empty()) return true;
  const std::string extension = Lower(fs::path(file).extension().string());
  return std::find(extensions_.begin(), extensions_.end(), extension) != extensions_.end();
}

void FolderBrowser::SetExtensions(std::vector<std::string> extensions) {
  for (std::string& e : extensions) {
    e = Lower(std::move(e));
    // An empty string stays empty and matches files without an extension.
    if (!e.empty() && e[0] != '.') e.insert(e.begin(), '.');
  }
  extensions_ = std::move(extensions);
}

bool FolderBrowser::OpenParent(std::string& error) {
  return Open(fs::path(folder_).parent_path().string(), error);
}

const FolderBrowser::Entry* FolderBrowser::Row(size_t row) const {
  return row < pageSize_ && first_ + row < entries_.size() ? &entries_[first_ + row] : nullptr;
}

void FolderBrowser::NextPage() {
  // With 25 entries and pages of 10, first_ goes 0, 10, 20 and stays there, as 30 is past the end.
  if (first_ + pageSize_ < entries_.size()) first_ += pageSize_;
}

void FolderBrowser::PreviousPage() { first_ = first_ >= pageSize_ ? first_ - pageSize_ : 0; }

FolderBrowser::Outcome FolderBrowser::Confirm(const std::string& typed, FilePickerRequest::Mode mode) {
  using Kind = Outcome::Kind;
  if (typed.empty()) return {};
  // A typed ".." leads to the parent, since Open normalises the joined path.
  const fs::path chosen = typed[0] == '/' ? fs::path(typed) : fs::path(folder_) / typed;
  std::error_code ec;
  std::string error;
  if (fs::is_directory(chosen, ec)) {
    if (!Open(chosen.string(), error)) return {Kind::Refused, error};
    return {Kind::OpenedFolder, {}};
  }
  if (mode == FilePickerRequest::Mode::Load && !fs::is_regular_file(chosen, ec))
    return {Kind::Refused, "No such file: " + chosen.string()};
  Open(chosen.parent_path().string(), error);
  return {Kind::Chosen, chosen.string()};
}

}  // namespace vw
