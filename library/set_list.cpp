#include "library/set_list.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/directory_listing.h"

namespace axo::library {
namespace {

constexpr std::string_view kExtensions[] = {".m3u8", ".m3u"};

std::optional<std::string> NameOfListFile(const std::string& file) {
  for (std::string_view extension : kExtensions) {
    if (file.size() > extension.size() && file.ends_with(extension))
      return file.substr(0, file.size() - extension.size());
  }
  return std::nullopt;
}

}  // namespace

bool IsSetListName(const std::string& name) {
  if (name.empty() || name.front() == '.') return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    return c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
  });
}

std::vector<std::string> SetListFolder::Names() const {
  std::vector<std::string> names;
  for (const DirectoryEntry& entry : ListDirectory(folder_)) {
    const std::optional<std::string> name = NameOfListFile(entry.name);
    if (entry.is_regular_file && name && IsSetListName(*name) &&
        std::find(names.begin(), names.end(), *name) == names.end())
      names.push_back(*name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string SetListFolder::PathOf(const std::string& name) const {
  if (!IsSetListName(name)) return {};
  const std::string m3u8 = folder_ + name + ".m3u8";
  const std::string m3u = folder_ + name + ".m3u";
  struct stat info {};
  // A list imported as ".m3u" stays that file until it is written.
  return stat(m3u8.c_str(), &info) != 0 && stat(m3u.c_str(), &info) == 0 ? m3u : m3u8;
}

bool SetListFolder::Write(const std::string& name,
                          const std::vector<PlaylistEntry>& entries) const {
  if (!IsSetListName(name)) return false;
  if (mkdir(folder_.c_str(), 0755) != 0 && errno != EEXIST) return false;
  const std::string m3u8 = folder_ + name + ".m3u8";
  if (!WritePlaylistFile(m3u8, entries)) return false;
  // The ".m3u" it came from would come back as a second list of the same name.
  const std::string m3u = folder_ + name + ".m3u";
  ::unlink(m3u.c_str());
  return true;
}

SetList::SetList(const SetListFolder& folder, std::string name)
    : folder_(folder), name_(std::move(name)) {}

bool SetList::Load() {
  const std::string path = folder_.PathOf(name_);
  if (path.empty()) return false;
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    entries_.clear();
    return errno == ENOENT;
  }
  std::optional<std::vector<PlaylistEntry>> entries = ReadPlaylistFile(path);
  if (!entries) return false;
  entries_ = std::move(*entries);
  return true;
}

bool SetList::Save(std::vector<PlaylistEntry> changed) {
  if (!folder_.Write(name_, changed)) return false;
  entries_ = std::move(changed);
  return true;
}

bool SetList::Add(PlaylistEntry entry) {
  std::vector<PlaylistEntry> changed = entries_;
  changed.push_back(std::move(entry));
  return Save(std::move(changed));
}

bool SetList::Remove(size_t index) {
  if (index >= entries_.size()) return false;
  std::vector<PlaylistEntry> changed = entries_;
  changed.erase(changed.begin() + static_cast<ptrdiff_t>(index));
  return Save(std::move(changed));
}

bool SetList::MoveUp(size_t index) {
  if (index == 0 || index >= entries_.size()) return false;
  std::vector<PlaylistEntry> changed = entries_;
  std::swap(changed[index - 1], changed[index]);
  return Save(std::move(changed));
}

bool SetList::MoveDown(size_t index) { return index + 1 < entries_.size() && MoveUp(index + 1); }

}  // namespace axo::library
