#include "library/folder_watcher.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>

#include "library/media_walk.h"
#include "platform/directory_listing.h"

namespace axo::library {
namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kFolderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                   IN_CLOSE_WRITE | IN_MODIFY | IN_DELETE_SELF | IN_MOVE_SELF |
                                   IN_ONLYDIR;

// File systems whose changes made elsewhere inotify never reports.
bool IsRemoteFileSystem(const std::string& folder) {
  struct statfs info {};
  if (statfs(folder.c_str(), &info) != 0) return false;
  constexpr int64_t kRemote[] = {0x6969 /* NFS */,      0x517B /* SMB */,
                                 0xFF534D42 /* CIFS */, 0xFE534D42 /* SMB2 */,
                                 0x65735546 /* FUSE */, 0x01021997 /* 9P */};
  return std::find(std::begin(kRemote), std::end(kRemote), int64_t(uint32_t(info.f_type))) !=
         std::end(kRemote);
}

std::string WithoutTrailingSeparator(std::string folder) {
  if (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return folder;
}

}  // namespace

// The thread's state: the watched folders and the files being written.
class FolderWatcher::Loop {
 public:
  Loop(FolderWatcher& owner) : owner_(owner), settings_(owner.settings_) {}

  // Watches `folder` and every folder under it; a folder reached twice (a link) keeps one watch.
  // False when the system would watch no more folders (its limit of watches is reached).
  bool AddTree(const std::string& folder) {
    const int wd = inotify_add_watch(owner_.inotify_, folder.c_str(), kFolderEvents);
    if (wd < 0) return errno != ENOSPC && errno != ENOMEM;
    if (folders_.contains(wd)) return true;
    folders_[wd] = folder;
    bool all = true;
    for (const DirectoryEntry& entry : ListDirectory(folder)) {
      if (entry.is_directory) all = AddTree(folder + "/" + entry.name) && all;
    }
    return all;
  }

  void Run() {
    for (;;) {
      pollfd fds[2] = {{owner_.inotify_, POLLIN, 0}, {owner_.wake_, POLLIN, 0}};
      if (poll(fds, 2, Timeout()) < 0 && errno != EINTR) return;
      if (fds[1].revents) return;
      if (fds[0].revents) ReadEvents();
      Settle();
    }
  }

 private:
  int Timeout() const {
    if (!pending_) return -1;
    const auto left = last_change_ + std::chrono::milliseconds(settings_.settle_ms) - Clock::now();
    return int(std::clamp<int64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(left).count() + 1, 1, 1000));
  }

  void ReadEvents() {
    alignas(inotify_event) char buffer[16384];
    for (;;) {
      const ssize_t length = read(owner_.inotify_, buffer, sizeof buffer);
      if (length <= 0) return;
      for (ssize_t at = 0; at < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        Handle(*event);
        at += ssize_t(sizeof(inotify_event) + event->len);
      }
    }
  }

  void Handle(const inotify_event& event) {
    if (event.mask & IN_Q_OVERFLOW) return Changed();
    const auto folder = folders_.find(event.wd);
    if (folder == folders_.end()) return;
    if (event.mask & IN_IGNORED) {
      folders_.erase(folder);
      return;
    }
    if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF)) return Changed();
    const std::string path = folder->second + "/" + (event.len ? event.name : "");
    if (event.mask & IN_ISDIR) {
      if (event.mask & (IN_CREATE | IN_MOVED_TO)) AddTree(path);
      return Changed();
    }
    if (!HasListedExtension(path, settings_.extensions)) return;
    if (event.mask & (IN_CREATE | IN_MODIFY)) {
      writing_.insert(path);
    } else {
      writing_.erase(path);
    }
    Changed();
  }

  void Changed() {
    pending_ = true;
    last_change_ = Clock::now();
  }

  void Settle() {
    if (!pending_) return;
    const auto quiet = Clock::now() - last_change_;
    if (quiet < std::chrono::milliseconds(settings_.settle_ms)) return;
    if (!writing_.empty() && quiet < std::chrono::milliseconds(settings_.stalled_write_ms)) return;
    writing_.clear();
    pending_ = false;
    owner_.changed_ = true;
  }

  FolderWatcher& owner_;
  const FolderWatchSettings& settings_;
  std::unordered_map<int, std::string> folders_;  // by watch descriptor
  std::set<std::string> writing_;                 // created or written, not yet closed
  bool pending_ = false;
  Clock::time_point last_change_;
};

FolderWatcher::FolderWatcher(FolderWatchSettings settings) : settings_(std::move(settings)) {}

FolderWatcher::~FolderWatcher() { Stop(); }

std::vector<std::string> FolderWatcher::Start() {
  Stop();
  std::vector<std::string> unwatched;
  inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  wake_ = eventfd(0, EFD_CLOEXEC);
  if (inotify_ < 0 || wake_ < 0) {
    Stop();
    return settings_.roots;
  }
  auto loop = std::make_unique<Loop>(*this);
  for (const std::string& written : settings_.roots) {
    const std::string root = WithoutTrailingSeparator(written);
    const int wd =
        IsRemoteFileSystem(root) ? -1 : inotify_add_watch(inotify_, root.c_str(), IN_ONLYDIR);
    // A root only partly watched is named too: changes in some of its folders would be missed.
    if (wd < 0 || !loop->AddTree(root)) unwatched.push_back(written);
  }
  thread_ = std::thread([loop = std::move(loop)] { loop->Run(); });
  return unwatched;
}

void FolderWatcher::Stop() {
  if (thread_.joinable()) {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wake_, &one, sizeof one);
    thread_.join();
  }
  for (int* fd : {&inotify_, &wake_}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

}  // namespace axo::library
