// The frame-index cache file "RIDX" (32-bit little-endian integers, 24 + 4N bytes):
//   0 "RIDX" | 4 MP3 modification time, low 32 bits | 8 MP3 size, low 32 bits | 12 N
//   16 N frame offsets | 16 + 4N start trim | 20 + 4N end trim
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/buffered_reader.h"
#include "plugins/mp3/frame_scanner.h"

namespace axo::mp3 {

constexpr int64_t kCacheHeaderSize = 16;

struct FileStatus {
  int64_t size = 0;
  int64_t modified = 0;  // seconds since 1970
  uint64_t device = 0;   // with the inode: which file it is, whatever its name
  uint64_t inode = 0;
};

// The MP3 file's size, modification time, device and inode; false when the system cannot tell.
bool ReadFileStatus(const std::string& path, FileStatus* status);

// Whether a stored time is within 5 s of the file's, or of it one hour off either way.
bool TimesMatch(uint32_t stored, int64_t modified);

struct CacheContents {
  uint32_t frame_count = 0;
  Trims trims;
};

// Opens `cache_path` into `reader` and checks it against `mp3` completely: header, sizes, and
// offsets that rise by at least one minimal frame and stay inside the MP3 file. Any doubt counts
// as no cache (false, reader closed).
bool OpenIndexCache(const std::string& cache_path, const FileStatus& mp3, BufferedReader* reader,
                    CacheContents* contents);

// Whether the frames a valid cache (OpenIndexCache) names are in the MP3 file `mp3` as it is now:
// an acceptable header, consistent with the first, at the first, the last and evenly spaced offsets
// between, the last frame whole. A file rewritten in place keeps its inode, and may keep its size
// and time, with its frames elsewhere. Leaves both readers' positions anywhere.
bool CachedOffsetsHoldFrames(BufferedReader* cache, uint32_t frame_count, BufferedReader* mp3);

// Streams a new cache file next to its final name and moves it there at Finish, so a reader never
// sees a half-written file.
class IndexCacheWriter : public FrameOffsetSink {
 public:
  IndexCacheWriter() = default;
  ~IndexCacheWriter() override;
  IndexCacheWriter(const IndexCacheWriter&) = delete;
  IndexCacheWriter& operator=(const IndexCacheWriter&) = delete;

  // Creates the temporary file and writes the header with N = 0.
  bool Begin(const std::string& cache_path, const FileStatus& mp3);
  void Add(int64_t offset) override;
  // Writes the trims and N, closes and renames; false (and nothing left behind) on any failure.
  bool Finish(uint32_t frame_count, const Trims& trims);

 private:
  void Put32(uint32_t value);
  bool Flush();
  void Abandon();

  int fd_ = -1;
  bool failed_ = false;
  std::string final_path_;
  std::string temp_path_;
  std::vector<uint8_t> buffer_ = std::vector<uint8_t>(16 * 8192);  // 16 buffers of 8 KiB
  size_t used_ = 0;
};

}  // namespace axo::mp3
