// A small WAV writer and reader for AXO's test output and tools: 16-bit integer, 32-bit float and
// 64-bit float samples, any channel count from 1 to 8 (AXO writes stereo or four channels).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace axo {

enum class WavFormat { kInt16, kFloat32, kFloat64 };

// Writes interleaved doubles (full scale +-1.0) as a WAV file. One thread at a time.
class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // Creates or truncates `path` and writes a header for an empty file. False when the file cannot
  // be created or the rate or channel count is out of range.
  bool Open(const std::string& path, int sample_rate, int channels, WavFormat format);
  // Appends `frames` frames. 16-bit samples are clipped and rounded; floats are stored as given.
  // False on a write error or when the file would pass the format's 4 GiB limit (nothing of the
  // block is then written).
  bool Write(const double* interleaved, size_t frames);
  // Brings the header's sizes up to date and flushes, so a reader (or a crash) sees a whole file.
  bool Flush();
  // Flushes and closes; false when any write since Open failed.
  bool Close();

  bool is_open() const { return file_ != nullptr; }
  uint64_t frames_written() const { return frames_written_; }

 private:
  bool WriteHeader();

  std::FILE* file_ = nullptr;
  int sample_rate_ = 0;
  int channels_ = 0;
  WavFormat format_ = WavFormat::kInt16;
  uint64_t frames_written_ = 0;
  bool failed_ = false;
  std::vector<uint8_t> scratch_;
  // stdio's buffer for the file: written in 4 KiB pieces, a file costs the page cache several
  // times more, in the writes and again when an overwritten file is closed.
  std::unique_ptr<char[]> buffer_;
};

struct WavData {
  int sample_rate = 0;
  int channels = 0;
  WavFormat format = WavFormat::kInt16;
  std::vector<double> samples;  // interleaved, full scale +-1.0

  size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
};

// Reads a whole WAV file in one of the three formats (plain or extensible header). A data chunk
// that claims more bytes than the file holds, as left by a writer that was cut off, yields the
// whole frames present. False for anything else: not a WAV file, another sample format, no data.
bool ReadWavFile(const std::string& path, WavData* data);

}  // namespace axo
