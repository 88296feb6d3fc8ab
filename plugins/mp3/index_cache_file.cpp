#include "plugins/mp3/index_cache_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/text_file.h"
#include "plugins/mp3/mpeg_header.h"
#include "plugins/mp3/tag_location.h"

namespace axo::mp3 {
namespace {

constexpr int64_t kLargestIndexable = int64_t{1} << 32;  // offsets are 32 bits wide
// Frames looked at in the MP3 file before its cache is trusted: 16 small reads.
constexpr uint32_t kFramesChecked = 16;

bool ReadExactly(BufferedReader* reader, void* dest, int64_t bytes) {
  return reader->Read(dest, bytes) == bytes;
}

// Reads and checks the offsets in blocks; true when they rise properly and stay in the file.
bool OffsetsAreSane(BufferedReader* reader, uint32_t count, int64_t mp3_size) {
  const int64_t min_step = MinimumFrameLength();
  uint8_t block[8192];
  int64_t previous = -min_step;
  uint32_t done = 0;
  while (done < count) {
    const uint32_t batch = std::min<uint32_t>(count - done, sizeof(block) / 4);
    if (!ReadExactly(reader, block, int64_t{batch} * 4)) return false;
    for (uint32_t i = 0; i < batch; ++i) {
      const int64_t offset = ReadLe32(block + 4 * i);
      if (offset < previous + min_step || offset + min_step > mp3_size) return false;
      previous = offset;
    }
    done += batch;
  }
  return true;
}

}  // namespace

bool ReadFileStatus(const std::string& path, FileStatus* status) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  status->size = st.st_size;
  status->modified = st.st_mtime;
  status->device = st.st_dev;
  status->inode = st.st_ino;
  return true;
}

bool TimesMatch(uint32_t stored, int64_t modified) {
  const int64_t diff = int64_t{stored} - int64_t{static_cast<uint32_t>(modified)};
  auto near = [](int64_t d) { return d > -5 && d < 5; };
  return near(diff) || near(diff - 3600) || near(diff + 3600);
}

bool OpenIndexCache(const std::string& cache_path, const FileStatus& mp3, BufferedReader* reader,
                    CacheContents* contents) {
  if (mp3.size >= kLargestIndexable) return false;
  if (!reader->Open(cache_path.c_str(), 0, 512, 1)) return false;
  uint8_t header[kCacheHeaderSize];
  uint8_t trims[8];
  const bool header_ok =
      ReadExactly(reader, header, kCacheHeaderSize) && std::memcmp(header, "RIDX", 4) == 0;
  const uint32_t count = header_ok ? ReadLe32(header + 12) : 0;
  // 64-bit arithmetic throughout, so a forged N cannot wrap the size check around. The size must
  // match N exactly: a smaller N over a whole file would otherwise pass with a shorter length.
  const bool valid = header_ok && count != 0 && count <= mp3.size / MinimumFrameLength() &&
                     reader->GetSize() == kCacheHeaderSize + 4 * int64_t{count} + 8 &&
                     ReadLe32(header + 8) == static_cast<uint32_t>(mp3.size) &&
                     TimesMatch(ReadLe32(header + 4), mp3.modified) &&
                     OffsetsAreSane(reader, count, mp3.size) && ReadExactly(reader, trims, 8);
  if (!valid) {
    reader->Close();
    return false;
  }
  contents->frame_count = count;
  contents->trims.start = static_cast<int32_t>(ReadLe32(trims));
  contents->trims.end = static_cast<int32_t>(ReadLe32(trims + 4));
  return true;
}

bool CachedOffsetsHoldFrames(BufferedReader* cache, uint32_t frame_count, BufferedReader* mp3) {
  if (frame_count == 0) return false;
  uint32_t first_word = 0;
  const uint32_t checks = std::min(frame_count, kFramesChecked);
  for (uint32_t k = 0; k < checks; ++k) {
    const uint32_t frame =
        checks == 1 ? 0 : static_cast<uint32_t>(uint64_t{frame_count - 1} * k / (checks - 1));
    uint8_t bytes[4];
    cache->SetPosition(kCacheHeaderSize + 4 * int64_t{frame});
    if (!ReadExactly(cache, bytes, 4)) return false;
    const int64_t offset = ReadLe32(bytes);
    MpegHeader header;
    if (mp3->SetPosition(offset) != offset || !ReadExactly(mp3, bytes, 4) ||
        !ParseHeader(ReadHeaderWord(bytes), &header)) {
      return false;
    }
    const uint32_t word = ReadHeaderWord(bytes);
    if (k == 0) first_word = word;
    if (!AreConsistent(first_word, word)) return false;
    if (frame == frame_count - 1 && offset + header.FrameLength() > mp3->GetSize()) return false;
  }
  return true;
}

IndexCacheWriter::~IndexCacheWriter() { Abandon(); }

bool IndexCacheWriter::Begin(const std::string& cache_path, const FileStatus& mp3) {
  if (mp3.size >= kLargestIndexable) return false;
  final_path_ = cache_path;
  temp_path_ = TemporaryNameFor(cache_path);
  fd_ = ::open(temp_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd_ < 0) return false;
  std::memcpy(buffer_.data(), "RIDX", 4);
  used_ = 4;
  Put32(static_cast<uint32_t>(mp3.modified));
  Put32(static_cast<uint32_t>(mp3.size));
  Put32(0);
  return true;
}

void IndexCacheWriter::Put32(uint32_t value) {
  if (used_ + 4 > buffer_.size() && !Flush()) return;
  for (int i = 0; i < 4; ++i) buffer_[used_++] = static_cast<uint8_t>(value >> (8 * i));
}

void IndexCacheWriter::Add(int64_t offset) { Put32(static_cast<uint32_t>(offset)); }

bool IndexCacheWriter::Flush() {
  size_t done = 0;
  while (!failed_ && done < used_) {
    const ssize_t n = ::write(fd_, buffer_.data() + done, used_ - done);
    if (n <= 0)
      failed_ = true;
    else
      done += static_cast<size_t>(n);
  }
  used_ = 0;
  return !failed_;
}

bool IndexCacheWriter::Finish(uint32_t frame_count, const Trims& trims) {
  if (fd_ < 0) return false;
  Put32(static_cast<uint32_t>(trims.start));
  Put32(static_cast<uint32_t>(trims.end));
  uint8_t count[4];
  for (int i = 0; i < 4; ++i) count[i] = static_cast<uint8_t>(frame_count >> (8 * i));
  const bool written = Flush() && ::pwrite(fd_, count, 4, 12) == 4 && ::fsync(fd_) == 0;
  const bool ok = ::close(fd_) == 0 && written;
  fd_ = -1;
  if (!ok || std::rename(temp_path_.c_str(), final_path_.c_str()) != 0) {
    ::unlink(temp_path_.c_str());
    return false;
  }
  SyncFolderOf(final_path_);
  temp_path_.clear();
  return true;
}

void IndexCacheWriter::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_path_.empty()) ::unlink(temp_path_.c_str());
  temp_path_.clear();
}

}  // namespace axo::mp3
