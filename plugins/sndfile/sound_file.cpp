#include "plugins/sndfile/sound_file.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/cpu_budget_call.h"
#include "plugins/sndfile/sndfile_format.h"
#include "plugins/sndfile/wav_list_chunks.h"

namespace axo::sndfile {
namespace {

// libsndfile opens a file in well under a millisecond; this much CPU time is a loop it is caught
// in (a damaged chunk list it walks a byte at a time across gigabytes that are not there).
constexpr double kOpenCpuSeconds = 0.25;

bool IsWav(int major) {
  return major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64 ||
         major == SF_FORMAT_W64;
}

bool IsOggCoding(int coding) { return coding == SF_FORMAT_VORBIS || coding == SF_FORMAT_OPUS; }

}  // namespace

struct SoundFile::Stream {
  std::mutex mutex;                  // a callback against the detach of an open that was given up
  BufferedReader* reader = nullptr;  // null once detached: then nothing more is read
  std::vector<HeaderPatch> patches;  // bytes libsndfile reads in place of the file's
  int64_t position = 0;              // libsndfile's file position, which the reader follows
  // While libsndfile opens the file, the size it had then: damaged headers make libsndfile read
  // on far past the end, a few bytes at a time, and each read there costs nothing. Afterwards -1,
  // and a file that grows is followed.
  int64_t opening_size = -1;

  int64_t Size() const { return opening_size >= 0 ? opening_size : reader->GetSize(); }
};

SoundFile::~SoundFile() {
  if (file_ != nullptr) sf_close(file_);
}

SNDFILE* SoundFile::OpenWithinBudget(const std::shared_ptr<Stream>& stream, SF_INFO* info) {
  struct Opening {
    std::shared_ptr<Stream> stream;
    SNDFILE* file = nullptr;
    SF_INFO info{};
  };
  auto opening = std::make_shared<Opening>();
  opening->stream = stream;
  stream->opening_size = stream->reader->GetSize();
  const bool finished = RunWithinCpuBudget(
      [opening] {
        SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
        opening->file = sf_open_virtual(&io, SFM_READ, &opening->info, opening->stream.get());
      },
      [opening] {
        if (opening->file != nullptr) sf_close(opening->file);
      },
      kOpenCpuSeconds);
  std::lock_guard lock(stream->mutex);
  stream->opening_size = -1;
  if (!finished) {
    stream->reader = nullptr;
    return nullptr;
  }
  *info = opening->info;
  return opening->file;
}

bool SoundFile::Open(BufferedReader* reader) {
  auto stream = std::make_shared<Stream>();
  stream->reader = reader;
  stream->patches = ListChunksAsJunk(*reader);
  if (const auto data_size = RealDataSize(*reader)) stream->patches.push_back(*data_size);
  file_ = OpenWithinBudget(stream, &info_);
  if (file_ == nullptr) return false;
  stream_ = std::move(stream);
  const int major = info_.format & SF_FORMAT_TYPEMASK;
  const int coding = info_.format & SF_FORMAT_SUBMASK;
  const bool accepted =
      IsWav(major) || major == SF_FORMAT_AIFF || (major == SF_FORMAT_OGG && IsOggCoding(coding));
  if (!accepted || info_.samplerate <= 0 || info_.channels < 1) {
    sf_close(file_);
    file_ = nullptr;
    info_ = SF_INFO{};
    return false;
  }
  // Float files are taken as they are: values beyond ±1 stay, as in any other float stream.
  return true;
}

const char* SoundFile::TypeName() const {
  if (file_ == nullptr) return "";
  const int major = info_.format & SF_FORMAT_TYPEMASK;
  if (major == SF_FORMAT_AIFF) return kAiffType;
  if (major == SF_FORMAT_OGG)
    return (info_.format & SF_FORMAT_SUBMASK) == SF_FORMAT_OPUS ? kOpusType : kOggType;
  return kWavType;
}

int SoundFile::BitsPerSample() const {
  switch (info_.format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
      return 8;
    case SF_FORMAT_PCM_24:
      return 24;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
      return 32;
    case SF_FORMAT_DOUBLE:
      return 64;
    default:
      return 16;
  }
}

std::vector<int> SoundFile::ChannelMap() const {
  std::vector<int> map(static_cast<size_t>(info_.channels));
  if (file_ == nullptr || map.empty() ||
      sf_command(file_, SFC_GET_CHANNEL_MAP_INFO, map.data(),
                 static_cast<int>(map.size() * sizeof(int))) != SF_TRUE)
    return {};
  return map;
}

int64_t SoundFile::ReadFrames(double* out, int64_t frames) {
  if (file_ == nullptr || frames <= 0) return 0;
  const sf_count_t n = sf_readf_double(file_, out, frames);
  return n > 0 ? n : 0;
}

bool SoundFile::SeekFrame(int64_t frame) {
  return file_ != nullptr && sf_seek(file_, frame, SEEK_SET) == frame;
}

sf_count_t SoundFile::Length(void* user) {
  Stream& self = *static_cast<Stream*>(user);
  std::lock_guard lock(self.mutex);
  return self.reader != nullptr ? self.Size() : 0;
}

sf_count_t SoundFile::Seek(sf_count_t offset, int whence, void* user) {
  Stream& self = *static_cast<Stream*>(user);
  std::lock_guard lock(self.mutex);
  if (self.reader == nullptr) return -1;
  int64_t base = 0;
  if (whence == SEEK_CUR) base = self.position;
  if (whence == SEEK_END) base = self.Size();
  int64_t target = 0;
  if (__builtin_add_overflow(base, offset, &target) || target < 0) return -1;
  // As a file descriptor does, the position may lie beyond the end; reads there find nothing.
  // (libsndfile walks chunk lists by seeking past what it skips.)
  self.position = target;
  return target;
}

sf_count_t SoundFile::Read(void* dest, sf_count_t bytes, void* user) {
  if (bytes <= 0) return 0;
  Stream& self = *static_cast<Stream*>(user);
  std::lock_guard lock(self.mutex);
  if (self.reader == nullptr) return 0;
  const int64_t from = self.position;
  if (from >= self.Size()) return 0;
  if (self.reader->GetPosition() != from && self.reader->SetPosition(from) != from) return 0;
  const int64_t n = self.reader->Read(dest, bytes);
  self.position += n;
  for (const HeaderPatch& patch : self.patches) {
    // The overlap of [from, from + n) with the patched bytes.
    for (int64_t at = std::max(from, patch.offset); at < std::min(from + n, patch.offset + 4);
         ++at) {
      static_cast<uint8_t*>(dest)[at - from] = patch.bytes[at - patch.offset];
    }
  }
  return n;
}

sf_count_t SoundFile::Write(const void*, sf_count_t, void*) { return 0; }

sf_count_t SoundFile::Tell(void* user) {
  Stream& self = *static_cast<Stream*>(user);
  std::lock_guard lock(self.mutex);
  return self.position;
}

}  // namespace axo::sndfile
