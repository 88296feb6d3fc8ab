#include "platform/directory_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace axo {
namespace {

// The entry's kind, asking the file system only when the listing does not tell (or tells of a
// link).
void ReadKind(DIR* dir, const dirent* entry, DirectoryEntry* out) {
  if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) {
    out->is_directory = entry->d_type == DT_DIR;
    out->is_regular_file = entry->d_type == DT_REG;
    return;
  }
  struct stat info;
  if (fstatat(dirfd(dir), entry->d_name, &info, 0) != 0) return;
  out->is_directory = S_ISDIR(info.st_mode);
  out->is_regular_file = S_ISREG(info.st_mode);
}

}  // namespace

std::vector<DirectoryEntry> ListDirectory(const std::string& folder,
                                          const std::atomic<bool>* stop) {
  std::vector<DirectoryEntry> entries;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return entries;
  while (const dirent* entry = readdir(dir)) {
    if (stop != nullptr && stop->load(std::memory_order_relaxed)) break;
    DirectoryEntry listed;
    listed.name = entry->d_name;
    if (listed.name == "." || listed.name == "..") continue;
    ReadKind(dir, entry, &listed);
    entries.push_back(std::move(listed));
  }
  closedir(dir);
  return entries;
}

std::string UnlistableReason(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return std::strerror(errno);
  closedir(dir);
  return "";
}

}  // namespace axo
