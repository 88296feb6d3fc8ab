#include "platform/buffered_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/text_file.h"

namespace axo {

namespace {

constexpr int64_t kGranule = 8192;  // buffer sizes and buffer file offsets are multiples
constexpr int64_t kMaxBufferBytes = 16LL << 20;  // one read-ahead buffer
constexpr int64_t kMaxTotalBytes = 64LL << 20;   // all buffers of one reader
constexpr int kMaxBufferCount = 64;
constexpr size_t kAlignment = 4096;  // O_DIRECT wants aligned memory

int64_t RoundUpToGranule(int64_t bytes, int64_t cap) {
  bytes = std::clamp<int64_t>(bytes, 1, cap);
  return (bytes + kGranule - 1) / kGranule * kGranule;
}

struct AlignedFree {
  void operator()(uint8_t* p) const { std::free(p); }
};
using AlignedBuffer = std::unique_ptr<uint8_t, AlignedFree>;

AlignedBuffer AllocateAligned(int64_t bytes) {
  return AlignedBuffer(
      static_cast<uint8_t*>(std::aligned_alloc(kAlignment, static_cast<size_t>(bytes))));
}

// The open file: positioned reads that fall back from O_DIRECT when the file system refuses it.
class File {
 public:
  ~File() { Close(); }

  bool Open(const char* path, bool direct) {
    fd_ = direct ? OpenRegularFileForReading(path, O_DIRECT) : -1;
    direct_ = fd_ >= 0;
    if (fd_ < 0) fd_ = OpenRegularFileForReading(path);
    return fd_ >= 0;
  }

  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  bool IsOpen() const { return fd_ >= 0; }
  // O_DIRECT reads want lengths and offsets in whole blocks.
  bool direct() const { return direct_; }

  int64_t Size() const {
    struct stat info {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0) return 0;
    return static_cast<int64_t>(info.st_size);
  }

  // Reads up to `bytes` at `offset` into an aligned buffer; short only at the end of the file or
  // on an error, which both read as the end.
  int64_t ReadAt(int64_t offset, uint8_t* dest, int64_t bytes) {
    int64_t done = 0;
    while (done < bytes) {
      const ssize_t n = ::pread(fd_, dest + done, static_cast<size_t>(bytes - done), offset + done);
      if (n > 0) {
        done += n;
        // O_DIRECT reads stop at a block boundary only at the end of the file.
        if (direct_ && n % static_cast<ssize_t>(kAlignment) != 0) break;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EINVAL && direct_) {
        // The file system takes the flag at open but not at read: read through the cache.
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_DIRECT);
        direct_ = false;
        continue;
      }
      break;
    }
    return done;
  }

 private:
  int fd_ = -1;
  bool direct_ = false;
};

}  // namespace

// Modes -1 and 0: one buffer, refilled on the caller's thread. Modes 1 and 2: `count` buffers
// filled in file order by a read-ahead thread started at the first read.
class BufferedReader::Impl {
 public:
  Impl(bool async, int64_t buffer_bytes, int buffer_count)
      : async_(async), buffer_bytes_(buffer_bytes), segments_(static_cast<size_t>(buffer_count)) {}

  ~Impl() {
    StopWorker();
    file_.Close();
  }

  bool Open(const char* path, bool direct) {
    if (!file_.Open(path, direct)) return false;
    for (Segment& s : segments_) {
      s.data = AllocateAligned(buffer_bytes_);
      if (s.data == nullptr) return false;
    }
    return true;
  }

  int64_t Read(void* dest, int64_t bytes) {
    uint8_t* out = static_cast<uint8_t*>(dest);
    int64_t copied = 0;
    while (copied < bytes) {
      Segment* s = async_ ? AwaitSegment(position_) : FillSync(position_);
      if (s == nullptr) break;
      const int64_t from = position_ - s->offset;
      const int64_t n = std::min(bytes - copied, s->length - from);
      std::memcpy(out + copied, s->data.get() + from, static_cast<size_t>(n));
      copied += n;
      position_ += n;
    }
    return copied;
  }

  int64_t SetPosition(int64_t offset) {
    position_ = std::clamp<int64_t>(offset, 0, file_.Size());
    return position_;
  }

  int64_t Position() const { return position_; }
  bool ReadsAtMost(int64_t bytes) const { return !async_ && buffer_bytes_ <= bytes; }
  int64_t Size() const { return file_.Size(); }
  bool IsOpen() const { return file_.IsOpen(); }

 private:
  enum class State { kFree, kQueued, kReading, kDone };
  struct Segment {
    AlignedBuffer data;
    int64_t offset = 0;
    int64_t length = 0;
    State state = State::kFree;
  };

  bool Covers(const Segment& s, int64_t pos) const {
    return pos >= s.offset && pos < s.offset + s.length;
  }

  // Synchronous modes: the buffer holding `pos`, refilled from disk when it does not; null at the
  // end. A read at the end reads nothing, and a refill near the end starts early enough to hold as
  // much of the file as fits: a tag reader that jumps between the tail and the head of a small
  // file reads it once.
  Segment* FillSync(int64_t pos) {
    Segment& s = segments_[0];
    if (s.state == State::kDone && Covers(s, pos)) return &s;
    const int64_t size = file_.Size();
    if (pos >= size) return nullptr;
    int64_t start = pos / kGranule * kGranule;
    if (size - start < buffer_bytes_) {
      start = std::max<int64_t>(0, (size - buffer_bytes_ + kGranule - 1) / kGranule * kGranule);
    }
    s.offset = start;
    const int64_t wanted = file_.direct() ? buffer_bytes_ : std::min(buffer_bytes_, size - start);
    s.length = file_.ReadAt(s.offset, s.data.get(), wanted);
    s.state = State::kDone;
    return Covers(s, pos) ? &s : nullptr;
  }

  // Asynchronous modes: waits for the buffer holding `pos`, keeping the others reading ahead.
  // Null at the end of the file as it was when that buffer was read.
  Segment* AwaitSegment(int64_t pos) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!order_.empty()) {
      Segment& front = segments_[order_.front()];
      if (front.state == State::kDone && Covers(front, pos)) return &front;
    }
    // Nothing to read there: no read-ahead is started (a parser's many small reads at the end of
    // a file cost a size query each, not a thread's round of reads), and what was read ahead is
    // forgotten, so a later read sees what the file has grown by.
    if (pos >= file_.Size()) {
      if (!order_.empty()) Drop(lock);
      return nullptr;
    }
    // Buffers wholly before `pos` are done with: reuse them further ahead.
    while (!order_.empty() && segments_[order_.front()].offset + buffer_bytes_ <= pos &&
           pos < segments_[order_.back()].offset + buffer_bytes_) {
      const int index = order_.front();
      const int64_t next = segments_[order_.back()].offset + buffer_bytes_;
      WaitIdle(lock, index);
      order_.pop_front();
      Issue(index, next);
    }
    if (order_.empty() || pos < segments_[order_.front()].offset ||
        pos >= segments_[order_.front()].offset + buffer_bytes_) {
      Restart(lock, pos);
    }
    Segment& s = segments_[order_.front()];
    done_.wait(lock, [&] { return s.state == State::kDone; });
    if (Covers(s, pos)) return &s;
    // End of the file: forget the read-ahead, so a later read sees what the file has grown by.
    Drop(lock);
    return nullptr;
  }

  void Restart(std::unique_lock<std::mutex>& lock, int64_t pos) {
    Drop(lock);
    const int64_t start = pos / kGranule * kGranule;
    for (size_t i = 0; i < segments_.size(); ++i)
      Issue(static_cast<int>(i), start + static_cast<int64_t>(i) * buffer_bytes_);
    if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
  }

  // Takes every buffer back; waits only for the one being read now.
  void Drop(std::unique_lock<std::mutex>& lock) {
    requests_.clear();
    for (Segment& s : segments_) {
      if (s.state == State::kQueued) s.state = State::kFree;
    }
    for (int index : order_) WaitIdle(lock, index);
    for (Segment& s : segments_) s.state = State::kFree;
    order_.clear();
  }

  void WaitIdle(std::unique_lock<std::mutex>& lock, int index) {
    Segment& s = segments_[static_cast<size_t>(index)];
    if (s.state == State::kQueued) {
      requests_.erase(std::find(requests_.begin(), requests_.end(), index));
      s.state = State::kFree;
    }
    done_.wait(lock, [&] { return s.state != State::kReading; });
  }

  void Issue(int index, int64_t offset) {
    Segment& s = segments_[static_cast<size_t>(index)];
    s.offset = offset;
    s.length = 0;
    s.state = State::kQueued;
    order_.push_back(index);
    requests_.push_back(index);
    wake_.notify_one();
  }

  // The read-ahead thread: reads queued buffers in file order.
  void Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stop_ || !requests_.empty(); });
      if (stop_) return;
      Segment& s = segments_[static_cast<size_t>(requests_.front())];
      requests_.pop_front();
      s.state = State::kReading;
      const int64_t offset = s.offset;
      uint8_t* dest = s.data.get();
      lock.unlock();
      const int64_t length = file_.ReadAt(offset, dest, buffer_bytes_);
      lock.lock();
      s.length = length;
      s.state = State::kDone;
      done_.notify_all();
    }
  }

  void StopWorker() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
  }

  const bool async_;
  const int64_t buffer_bytes_;
  File file_;
  int64_t position_ = 0;
  std::vector<Segment> segments_;

  std::mutex mutex_;
  std::condition_variable wake_;  // the worker: a request or stop
  std::condition_variable done_;  // the caller: a buffer finished
  std::deque<int> order_;         // buffers in use, in file order
  std::deque<int> requests_;      // buffers waiting for the worker
  bool stop_ = false;
  std::thread worker_;
};

BufferedReader::BufferedReader() = default;
BufferedReader::~BufferedReader() = default;

bool BufferedReader::Open(const char* path, int mode, int buffer_size, int buffer_count) {
  Close();
  if (path == nullptr) return false;
  if (mode < -1 || mode > 2) mode = 2;
  const int64_t size = RoundUpToGranule(buffer_size, kMaxBufferBytes);
  const int64_t count = std::clamp<int64_t>(buffer_count, 1, kMaxBufferCount);
  const bool async = mode >= 1;
  std::unique_ptr<Impl> impl;
  if (async) {
    impl = std::make_unique<Impl>(
        true, size, static_cast<int>(std::clamp<int64_t>(count, 1, kMaxTotalBytes / size)));
  } else {
    impl = std::make_unique<Impl>(false, RoundUpToGranule(size * count, kMaxTotalBytes), 1);
  }
  if (!impl->Open(path, mode == -1 || mode == 1)) return false;
  impl_ = std::move(impl);
  return true;
}

void BufferedReader::Close() { impl_.reset(); }
bool BufferedReader::IsOpen() const { return impl_ != nullptr; }

int64_t BufferedReader::Read(void* dest, int64_t bytes) {
  if (impl_ == nullptr || dest == nullptr || bytes <= 0) return 0;
  return impl_->Read(dest, bytes);
}

int64_t BufferedReader::SetPosition(int64_t offset) {
  return impl_ != nullptr ? impl_->SetPosition(offset) : 0;
}
int64_t BufferedReader::GetPosition() const { return impl_ != nullptr ? impl_->Position() : 0; }
int64_t BufferedReader::GetSize() const { return impl_ != nullptr ? impl_->Size() : 0; }
bool BufferedReader::ReadsAtMost(int64_t bytes) const {
  return impl_ != nullptr && impl_->ReadsAtMost(bytes);
}

}  // namespace axo
