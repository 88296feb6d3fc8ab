// Sequential file reading with optional asynchronous read-ahead, used by the input plug-ins.
#pragma once

#include <cstdint>
#include <memory>

namespace axo {

// Read modes as the host's disk settings name them.
enum class ReadMode : int {
  kUnbuffered =
      -1,      // synchronous, bypassing the page cache (O_DIRECT) where the file system allows
  kPlain = 0,  // synchronous through one buffer of buffer_size x buffer_count bytes
  kAsyncDirect = 1,  // read-ahead thread, O_DIRECT where allowed
  kAsyncCached = 2,  // read-ahead thread, page cache
};

// Opens only regular files (a FIFO, a directory or a device fails the open, never blocks). Every
// failure reads as the end of the file: a reader that did not open has size 0 and reads nothing.
// Not thread-safe: one thread uses one reader at a time (the read-ahead thread is internal).
class BufferedReader {
 public:
  BufferedReader();
  ~BufferedReader();
  BufferedReader(const BufferedReader&) = delete;
  BufferedReader& operator=(const BufferedReader&) = delete;

  // `mode` outside -1..2 reads as 2. Buffer sizes are rounded up to 8192 bytes and capped.
  bool Open(const char* path, int mode, int buffer_size, int buffer_count);
  void Close();
  bool IsOpen() const;

  // Copies at most `bytes` bytes at the current position; returns how many (0 at the end or on
  // error).
  int64_t Read(void* dest, int64_t bytes);
  // Moves to `offset` clamped to 0 and the current size; returns the new position.
  int64_t SetPosition(int64_t offset);
  int64_t GetPosition() const;
  // The file's current size, asked of the system each time so that a growing file is followed.
  int64_t GetSize() const;
  // True when a read fetches at most `bytes` into the buffer and nothing on another thread (modes
  // -1 and 0 with a buffer that small): a few small reads through this reader then cost no more
  // than through a small reader of their own.
  bool ReadsAtMost(int64_t bytes) const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace axo
