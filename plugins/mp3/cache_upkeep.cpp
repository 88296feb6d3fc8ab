#include "plugins/mp3/cache_upkeep.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/directory_listing.h"
#include "platform/program_folder.h"
#include "platform/stale_temporaries.h"
#include "platform/text_file.h"
#include "plugins/mp3/cache_location.h"
#include "plugins/mp3/index_cache_file.h"

namespace axo::mp3 {
namespace {

constexpr size_t kLongestOwnerPath = 65536;

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

std::string OwnerFileOf(const std::string& cache_path) {
  return cache_path + std::string(kOwnerSuffix);
}

// Whether the MP3 file the cache was made for is still there, under its path, as the same file.
bool OwnerStillThere(const std::string& folder, const std::string& name, int64_t* owner_bytes) {
  std::string owner;
  FileStatus status;
  if (!ReadWholeFile(OwnerFileOf(folder + name), &owner, nullptr, kLongestOwnerPath) ||
      !ReadFileStatus(owner, &status)) {
    return false;
  }
  *owner_bytes = static_cast<int64_t>(owner.size());
  return FrameIndexCacheName(owner, status.device, status.inode) == name;
}

struct CacheFile {
  std::string name;
  int64_t bytes = 0;  // with its owner file
  struct timespec used {};
};

bool UsedEarlier(const CacheFile& a, const CacheFile& b) {
  if (a.used.tv_sec != b.used.tv_sec) return a.used.tv_sec < b.used.tv_sec;
  return a.used.tv_nsec < b.used.tv_nsec;
}

void Drop(const std::string& folder, const std::string& name) {
  std::remove((folder + name).c_str());
  std::remove(OwnerFileOf(folder + name).c_str());
}

}  // namespace

bool WriteCacheOwner(const std::string& cache_path, const std::string& canonical_mp3) {
  // Renamed into place whole, but not synced: after a crash a lost owner file costs only its cache.
  const std::string owner = OwnerFileOf(cache_path);
  const std::string temporary = TemporaryNameFor(owner);
  FILE* file = std::fopen(temporary.c_str(), "wbx");
  if (file == nullptr) return false;
  const bool written =
      std::fwrite(canonical_mp3.data(), 1, canonical_mp3.size(), file) == canonical_mp3.size();
  if (std::fclose(file) == 0 && written && std::rename(temporary.c_str(), owner.c_str()) == 0)
    return true;
  std::remove(temporary.c_str());
  return false;
}

void TouchCache(const std::string& cache_path) {
  ::utimensat(AT_FDCWD, cache_path.c_str(), nullptr, 0);
}

void RemoveStaleCacheTemporaries(const std::string& folder) {
  RemoveStaleTemporaries(folder, [](std::string_view base) {
    return EndsWith(base, kCacheSuffix) ||
           EndsWith(base, std::string(kCacheSuffix) + std::string(kOwnerSuffix));
  });
}

void RemoveStaleCacheTemporariesAtStart() {
  // No folder is made for this: a program that never writes a cache leaves no trace.
  const std::string folder = FrameIndexCacheFolderName(ProgramFolder(), ProcessEnvironment());
  struct stat info;
  if (!folder.empty() && ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    RemoveStaleCacheTemporaries(folder);
  }
}

void TrimFrameIndexCache(const std::string& folder, int64_t limit, const std::string& keep) {
  std::vector<CacheFile> caches;
  int64_t total = 0;
  for (const DirectoryEntry& entry : ListDirectory(folder)) {
    const std::string& name = entry.name;
    if (!entry.is_regular_file) continue;
    if (EndsWith(name, kOwnerSuffix)) {
      // An owner file whose cache is gone.
      const std::string cache = name.substr(0, name.size() - kOwnerSuffix.size());
      struct stat info;
      if (EndsWith(cache, kCacheSuffix) && ::stat((folder + cache).c_str(), &info) != 0) {
        std::remove((folder + name).c_str());
      }
      continue;
    }
    if (!EndsWith(name, kCacheSuffix)) continue;
    CacheFile cache{name};
    struct stat info;
    if (::stat((folder + name).c_str(), &info) != 0) continue;
    if (!OwnerStillThere(folder, name, &cache.bytes) && name != keep) {
      Drop(folder, name);
      continue;
    }
    cache.bytes += info.st_size;
    cache.used = info.st_mtim;
    total += cache.bytes;
    caches.push_back(std::move(cache));
  }
  if (total <= limit) return;
  std::sort(caches.begin(), caches.end(), UsedEarlier);
  for (const CacheFile& cache : caches) {
    if (total <= limit) break;
    if (cache.name == keep) continue;
    Drop(folder, cache.name);
    total -= cache.bytes;
  }
}

}  // namespace axo::mp3
