#include "plugins/mp3/frame_index.h"

#include <algorithm>

#include "platform/program_folder.h"
#include "plugins/mp3/cache_location.h"
#include "plugins/mp3/cache_upkeep.h"
#include "plugins/mp3/index_cache_file.h"
#include "plugins/mp3/tag_location.h"

namespace axo::mp3 {
namespace {

struct Registry {
  std::mutex lock;
  std::vector<FrameIndex*> entries;  // sorted by path, byte-wise
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

class MemorySink : public FrameOffsetSink {
 public:
  explicit MemorySink(std::vector<int64_t>* offsets) : offsets_(offsets) {}
  void Add(int64_t offset) override { offsets_->push_back(offset); }

 private:
  std::vector<int64_t>* offsets_;
};

void ScanIntoMemory(FrameIndex* entry, BufferedReader* reader) {
  entry->frame_offsets.clear();
  MemorySink sink(&entry->frame_offsets);
  const ScanResult result = ScanFrames(reader, &sink);
  entry->frame_count = result.frame_count;
  entry->trims = result.trims;
}

bool AdoptCache(FrameIndex* entry, const std::string& cache_path, const FileStatus& status,
                BufferedReader* mp3) {
  CacheContents contents;
  if (!OpenIndexCache(cache_path, status, &entry->cache_reader, &contents)) return false;
  if (!CachedOffsetsHoldFrames(&entry->cache_reader, contents.frame_count, mp3)) {
    entry->cache_reader.Close();
    return false;
  }
  entry->frame_count = contents.frame_count;
  entry->trims = contents.trims;
  entry->entries_offset = kCacheHeaderSize;
  // A single frame is not worth keeping the file open for; the index then has no usable frames.
  entry->cached = contents.frame_count >= 2;
  if (!entry->cached) entry->cache_reader.Close();
  return true;
}

// Scans while writing a new cache file, then reads it back as the index.
bool ScanIntoCache(FrameIndex* entry, BufferedReader* reader, const std::string& cache_path,
                   const FileStatus& status) {
  IndexCacheWriter writer;
  RemoveStaleCacheTemporaries(FolderOfPath(cache_path));
  if (!writer.Begin(cache_path, status)) return false;
  const ScanResult result = ScanFrames(reader, &writer);
  if (result.frame_count == 0) {
    entry->trims = result.trims;
    return true;  // nothing to look up later; the writer drops its file
  }
  if (result.frame_count > UINT32_MAX ||
      !writer.Finish(static_cast<uint32_t>(result.frame_count), result.trims)) {
    return false;
  }
  return AdoptCache(entry, cache_path, status, reader);
}

void FillEntry(FrameIndex* entry, BufferedReader* reader) {
  entry->mp3_size = reader->GetSize();
  if (entry->mp3_size < kCachedIndexMinimumSize) {
    ScanIntoMemory(entry, reader);
    return;
  }
  // The cache belongs to the file itself: its canonical path, device and inode name it.
  FileStatus status;
  const std::string folder = FrameIndexCacheFolder();
  const std::string canonical = CanonicalPath(entry->path);
  if (folder.empty() || canonical.empty() || !ReadFileStatus(canonical, &status)) {
    ScanIntoMemory(entry, reader);
    return;
  }
  const std::string name = FrameIndexCacheName(canonical, status.device, status.inode);
  const std::string cache_path = folder + name;
  if (AdoptCache(entry, cache_path, status, reader)) {
    TouchCache(cache_path);
    return;
  }
  if (!ScanIntoCache(entry, reader, cache_path, status)) {
    ScanIntoMemory(entry, reader);
    return;
  }
  if (entry->frame_count == 0) return;  // no frames, no cache file
  WriteCacheOwner(cache_path, canonical);
  TrimFrameIndexCache(folder, kFrameIndexCacheLimit, name);
}

bool PathLess(const FrameIndex* entry, const std::string& path) { return entry->path < path; }

void MarkFilled(FrameIndex* entry) {
  {
    std::lock_guard<std::mutex> hold(entry->lock);
    entry->filled = true;
  }
  entry->filled_changed.notify_all();
}

}  // namespace

bool FrameIndex::HasUsableFrames() const {
  if (frame_count <= 0) return false;
  return cached ? cache_reader.IsOpen() : static_cast<int64_t>(frame_offsets.size()) == frame_count;
}

FrameIndex* GetFrameIndex(const std::string& path, BufferedReader* reader) {
  Registry& registry = TheRegistry();
  FrameIndex* entry = nullptr;
  bool found = false;
  {
    std::lock_guard<std::mutex> hold(registry.lock);
    auto it = std::lower_bound(registry.entries.begin(), registry.entries.end(), path, PathLess);
    found = it != registry.entries.end() && (*it)->path == path;
    if (found) {
      entry = *it;
    } else {
      entry = new FrameIndex();
      entry->path = path;
      registry.entries.insert(it, entry);
    }
    // The reference keeps the entry alive while it is filled or waited for.
    ++entry->ref_count;
  }
  if (found) {
    std::unique_lock<std::mutex> wait(entry->lock);
    entry->filled_changed.wait(wait, [entry] { return entry->filled; });
    return entry;
  }
  try {
    FillEntry(entry, reader);
  } catch (...) {
    // A scan that ran out of memory: those waiting get an index without frames, and the entry
    // goes with the last of them.
    entry->frame_count = 0;
    MarkFilled(entry);
    ReleaseFrameIndex(entry);
    throw;
  }
  MarkFilled(entry);
  return entry;
}

void ReleaseFrameIndex(FrameIndex* entry) {
  if (!entry) return;
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> hold(registry.lock);
  if (--entry->ref_count > 0) return;
  auto it = std::find(registry.entries.begin(), registry.entries.end(), entry);
  if (it != registry.entries.end()) registry.entries.erase(it);
  delete entry;  // closes cache_reader
}

int64_t FirstFrameOffset(FrameIndex* entry) {
  std::lock_guard<std::mutex> hold(entry->lock);
  if (!entry->HasUsableFrames()) return 0;
  if (!entry->cached) return entry->frame_offsets.front();
  uint8_t bytes[4];
  entry->cache_reader.SetPosition(entry->entries_offset);
  if (entry->cache_reader.Read(bytes, 4) != 4) return 0;
  const int64_t offset = ReadLe32(bytes);
  // The file was checked when adopted; it may have been changed on disk since.
  return offset < entry->mp3_size ? offset : 0;
}

}  // namespace axo::mp3
