#include "library/stamped_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include "library/media_walk.h"

namespace axo::library {
namespace {

using FolderIdentity = std::pair<dev_t, ino_t>;

struct ListedFolder;
struct ListedEntry {
  std::string name;
  const ListedFolder* folder = nullptr;  // a folder's; none for a file
  FileStamp stamp;                       // a file's
};

// Whether the paths of `a` lie before those of `b` in one folder, as std::string orders whole
// paths: a folder's name counts as if it ended in "/".
bool InPathOrder(const ListedEntry& a, const ListedEntry& b) {
  const size_t common = std::min(a.name.size(), b.name.size());
  const int order = std::memcmp(a.name.data(), b.name.data(), common);
  if (order != 0 || a.name.size() == b.name.size()) return order < 0;
  // One name begins the other; what follows the shorter one decides (no name holds a "/").
  const auto after = [common](const ListedEntry& entry) {
    return entry.name.size() > common ? int(static_cast<unsigned char>(entry.name[common]))
           : entry.folder != nullptr  ? int('/')
                                      : -1;
  };
  return after(a) < after(b);
}

// A folder as the threads list it. A folder reached by two paths is listed once, by the thread
// that opens it first; the other path's folder refers to that listing.
struct ListedFolder {
  std::string path;                       // the path it was reached by: what is opened
  const ListedFolder* listing = nullptr;  // the folder holding its entries; none when unreadable
  FolderIdentity identity{};
  std::vector<ListedEntry> entries;  // its folders and matching files that could be stated
  std::vector<size_t> folders;       // the entries that are folders, in the order they were listed
};

// The folders still to list, shared by the listing threads.
class FolderQueue {
 public:
  ListedFolder* Add(std::string path) {
    std::lock_guard lock(lock_);
    ListedFolder& folder = folders_.emplace_back();
    folder.path = std::move(path);
    waiting_.push_back(&folder);
    wake_.notify_one();
    return &folder;
  }

  // The next folder to list; none once every folder was listed and none is being listed (which
  // could add more).
  ListedFolder* Take() {
    std::unique_lock lock(lock_);
    wake_.wait(lock, [this] { return !waiting_.empty() || listing_ == 0; });
    if (waiting_.empty()) return nullptr;
    ListedFolder* folder = waiting_.front();
    waiting_.pop_front();
    ++listing_;
    return folder;
  }

  void Listed() {
    std::lock_guard lock(lock_);
    if (--listing_ == 0 && waiting_.empty()) wake_.notify_all();
  }

  // The folder whose listing `folder` (opened, its identity known) shares: itself when it is the
  // first of its identity.
  const ListedFolder* Claim(const ListedFolder* folder) {
    std::lock_guard lock(lock_);
    return listed_.emplace(folder->identity, folder).first->second;
  }

 private:
  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<ListedFolder> folders_;  // a deque: added folders stay where they are
  std::deque<ListedFolder*> waiting_;
  size_t listing_ = 0;
  std::map<FolderIdentity, const ListedFolder*> listed_;
};

// The entries of an open folder, told apart as WalkMediaFiles tells them (a link by what it names,
// any other entry that is no folder as a file), matching files stated where the folder stands.
void ReadEntries(DIR* dir, ListedFolder& folder, FolderQueue& queue,
                 const std::vector<std::string>& extensions, const std::atomic<bool>& cancel) {
  while (!cancel.load(std::memory_order_relaxed)) {
    const dirent* entry = readdir(dir);
    if (entry == nullptr) return;
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat info {};
    const bool ask = entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN;
    if (ask && fstatat(dirfd(dir), entry->d_name, &info, 0) != 0) continue;
    if (ask ? S_ISDIR(info.st_mode) : entry->d_type == DT_DIR) {
      folder.entries.push_back(
          {std::string(name), queue.Add(folder.path + "/" + entry->d_name), {}});
    } else if (HasListedExtension(name, extensions) &&
               (ask || fstatat(dirfd(dir), entry->d_name, &info, 0) == 0)) {
      folder.entries.push_back({std::string(name), nullptr, StampOfInfo(info)});
    }
  }
}

// The entries in path order, so that the walk's paths come out ordered without sorting them all.
void OrderEntries(ListedFolder& folder) {
  std::vector<size_t> order(folder.entries.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return InPathOrder(folder.entries[a], folder.entries[b]); });
  std::vector<size_t> place(order.size());
  std::vector<ListedEntry> ordered;
  ordered.reserve(order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    place[order[i]] = i;
    ordered.push_back(std::move(folder.entries[order[i]]));
  }
  for (size_t i = 0; i < place.size(); ++i) {
    if (ordered[place[i]].folder != nullptr) folder.folders.push_back(place[i]);
  }
  folder.entries = std::move(ordered);
}

void ListFolder(ListedFolder& folder, FolderQueue& queue,
                const std::vector<std::string>& extensions, const std::atomic<bool>& cancel) {
  if (cancel.load()) return;
  const int fd =
      open(folder.path.empty() ? "/" : folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat info {};
  DIR* dir = fstat(fd, &info) == 0 ? fdopendir(fd) : nullptr;
  if (dir == nullptr) {
    close(fd);
    return;
  }
  folder.identity = {info.st_dev, info.st_ino};
  folder.listing = queue.Claim(&folder);
  if (folder.listing == &folder) {
    ReadEntries(dir, folder, queue, extensions, cancel);
    OrderEntries(folder);
  }
  closedir(dir);
}

// The paths under one root as the one-thread walk reaches them, which enters each folder once:
// by the first path that reaches it depth first in the listings' order.
class RootPaths {
 public:
  // Each path goes to `paths`, its index there and its stamp to `out`.
  RootPaths(const std::atomic<bool>& cancel, TextStore& paths,
            std::vector<std::pair<size_t, FileStamp>>& out)
      : cancel_(cancel), paths_(paths), out_(out) {}

  void Add(const ListedFolder& root, std::string path) {
    const ListedFolder* listing = root.listing;
    if (listing == nullptr) return;
    entered_.insert(listing->identity);
    Enter(*listing);
    Emit(*listing, path);
  }

 private:
  // Which folder entries the walk enters.
  void Enter(const ListedFolder& listing) {
    for (const size_t index : listing.folders) {
      if (cancel_.load()) return;
      const ListedEntry& entry = listing.entries[index];
      const ListedFolder* sub = entry.folder->listing;
      if (sub == nullptr || !entered_.insert(sub->identity).second) continue;
      entries_entered_.insert(&entry);
      Enter(*sub);
    }
  }

  // The paths of the entered folders' files, in path order.
  void Emit(const ListedFolder& listing, std::string& path) {
    if (cancel_.load()) return;
    for (const ListedEntry& entry : listing.entries) {
      const size_t length = path.size();
      path += '/';
      path += entry.name;
      if (entry.folder == nullptr) {
        out_.emplace_back(paths_.Add(path), entry.stamp);
      } else if (entries_entered_.count(&entry) != 0) {
        Emit(*entry.folder->listing, path);
      }
      path.resize(length);
    }
  }

  const std::atomic<bool>& cancel_;
  TextStore& paths_;
  std::vector<std::pair<size_t, FileStamp>>& out_;
  std::set<FolderIdentity> entered_;
  std::set<const ListedEntry*> entries_entered_;
};

// Each root's paths come in order: merged, they are all in order.
std::vector<StampedFile> MergeRoots(const TextStore& paths,
                                    const std::vector<std::pair<size_t, FileStamp>>& found,
                                    const std::vector<size_t>& root_begins) {
  std::vector<StampedFile> files;
  files.reserve(found.size());
  for (const auto& [index, stamp] : found) files.push_back({paths[index], stamp, 1});
  const auto by_path = [](const StampedFile& a, const StampedFile& b) { return a.path < b.path; };
  for (size_t root = 1; root < root_begins.size(); ++root) {
    const auto ends = root + 1 < root_begins.size()
                          ? files.begin() + std::ptrdiff_t(root_begins[root + 1])
                          : files.end();
    std::inplace_merge(files.begin(), files.begin() + std::ptrdiff_t(root_begins[root]), ends,
                       by_path);
  }
  // A path reached under two roots is one file reached twice.
  size_t kept = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    if (kept > 0 && files[kept - 1].path == files[i].path) {
      ++files[kept - 1].times_reached;
    } else {
      files[kept++] = files[i];
    }
  }
  files.resize(kept);
  return files;
}

}  // namespace

StampedFiles WalkAndStampMediaFiles(const std::vector<std::string>& roots,
                                    const std::vector<std::string>& extensions,
                                    const StampedWalkSettings& settings,
                                    const std::atomic<bool>& cancel) {
  FolderQueue queue;
  std::vector<std::pair<std::string, const ListedFolder*>> root_folders;
  for (const std::string& root : roots) {
    std::string folder = root;
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    if (!root.empty()) root_folders.emplace_back(folder, queue.Add(folder));
  }
  const auto list = [&] {
    while (ListedFolder* folder = queue.Take()) {
      ListFolder(*folder, queue, extensions, cancel);
      queue.Listed();
    }
  };
  std::vector<std::thread> helpers;
  for (unsigned t = 1; t < settings.threads; ++t) {
    helpers.emplace_back([&] {
      if (settings.prepare_thread) settings.prepare_thread();
      list();
    });
  }
  list();
  for (std::thread& helper : helpers) helper.join();

  StampedFiles stamped;
  std::vector<std::pair<size_t, FileStamp>> found;
  std::vector<size_t> root_begins;
  for (const auto& [path, folder] : root_folders) {
    root_begins.push_back(found.size());
    RootPaths(cancel, stamped.paths, found).Add(*folder, path);
  }
  stamped.files = MergeRoots(stamped.paths, found, root_begins);
  return stamped;
}

}  // namespace axo::library
