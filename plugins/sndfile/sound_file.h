// One RAII owner of a libsndfile handle that reads through the plug-in's buffered reader.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/buffered_reader.h"
#include "plugins/sndfile/wav_data_size.h"

namespace axo::sndfile {

class SoundFile {
 public:
  SoundFile() = default;
  ~SoundFile();
  SoundFile(const SoundFile&) = delete;
  SoundFile& operator=(const SoundFile&) = delete;

  // Opens the stream `reader` holds (read from its start; the reader must outlive this object). A
  // WAV data size that stops short of audio that follows it is read as reaching the file's end,
  // and a WAV file's LIST chunks are kept from libsndfile (wav_list_chunks.h).
  // False unless it is WAV (RIFF, RF64, Wave64), AIFF/AIFC, Ogg Vorbis or Ogg Opus with a
  // positive rate and at least one channel: libsndfile reads many more formats by their contents,
  // and a file named .wav that holds one of those is not what the name promises. Also false for a
  // file whose opening takes libsndfile more than a fixed amount of work (cpu_budget_call.h):
  // such an open is left to end on its own, reading nothing more of `reader`.
  bool Open(BufferedReader* reader);
  bool IsOpen() const { return file_ != nullptr; }

  // "WAV", "AIFF", "OGG" or "OPUS" by the contents; "" before opening.
  const char* TypeName() const;
  // The container's sample depth: 8/16/24/32 for integer PCM, 32 for float, 64 for double, 16
  // for Vorbis, Opus and every other coding.
  int BitsPerSample() const;
  int Channels() const { return info_.channels; }
  int SampleRate() const { return info_.samplerate; }
  // Frames per channel as libsndfile counts them (a data size beyond the file's end is cut to it).
  int64_t Frames() const { return info_.frames; }
  // One SF_CHANNEL_MAP_* position per channel as libsndfile reads them (a WAV channel mask);
  // empty when it has none.
  std::vector<int> ChannelMap() const;

  // Up to `frames` interleaved frames of Channels() doubles, full scale ±1; 0 at the end.
  int64_t ReadFrames(double* out, int64_t frames);
  // To frame `frame` (0 .. Frames()); false when libsndfile cannot go there.
  bool SeekFrame(int64_t frame);

 private:
  static sf_count_t Length(void* user);
  static sf_count_t Seek(sf_count_t offset, int whence, void* user);
  static sf_count_t Read(void* dest, sf_count_t bytes, void* user);
  static sf_count_t Write(const void* source, sf_count_t bytes, void* user);
  static sf_count_t Tell(void* user);

  // What libsndfile reads through; shared with an open that may outlive this object.
  struct Stream;
  // libsndfile's open of `stream`; null when it fails or is given up after its budget (then
  // `stream` reads nothing more).
  static SNDFILE* OpenWithinBudget(const std::shared_ptr<Stream>& stream, SF_INFO* info);
  std::shared_ptr<Stream> stream_;
  SNDFILE* file_ = nullptr;
  SF_INFO info_{};
};

}  // namespace axo::sndfile
