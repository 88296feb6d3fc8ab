#include "platform/wav_file.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace axo {
namespace {

static_assert(std::endian::native == std::endian::little, "WAV samples are stored as in memory");

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMaxChannels = 8;
// The tail of both sub-format GUIDs; the first two bytes carry the plain format tag.
constexpr uint8_t kSubFormatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                        0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

int BytesPerSample(WavFormat format) {
  switch (format) {
    case WavFormat::kInt16:
      return 2;
    case WavFormat::kFloat32:
      return 4;
    case WavFormat::kFloat64:
      return 8;
  }
  return 2;
}

uint16_t FormatTag(WavFormat format) {
  return format == WavFormat::kInt16 ? kFormatPcm : kFormatFloat;
}

class HeaderBytes {
 public:
  void Text(const char* four) { bytes_.insert(bytes_.end(), four, four + 4); }
  void U16(uint16_t v) { Append(&v, 2); }
  void U32(uint32_t v) { Append(&v, 4); }
  void Append(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    bytes_.insert(bytes_.end(), b, b + n);
  }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

uint16_t ReadU16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

uint32_t ReadU32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

bool ReadAll(const std::string& path, std::vector<uint8_t>* bytes) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  uint8_t block[65536];
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, f)) > 0)
    bytes->insert(bytes->end(), block, block + n);
  const bool ok = std::ferror(f) == 0;
  std::fclose(f);
  return ok;
}

// The sample format of a "fmt " chunk; false for anything but the three formats.
bool ParseFormat(const uint8_t* fmt, uint32_t size, int* channels, int* rate, WavFormat* format) {
  if (size < 16) return false;
  uint16_t tag = ReadU16(fmt);
  *channels = ReadU16(fmt + 2);
  *rate = static_cast<int>(std::min<uint32_t>(ReadU32(fmt + 4), std::numeric_limits<int>::max()));
  const uint16_t bits = ReadU16(fmt + 14);
  if (tag == kFormatExtensible) {
    if (size < 40 || std::memcmp(fmt + 26, kSubFormatTail, sizeof kSubFormatTail) != 0)
      return false;
    tag = ReadU16(fmt + 24);
  }
  if (*channels < 1 || *channels > kMaxChannels || *rate < 1) return false;
  if (tag == kFormatPcm && bits == 16)
    *format = WavFormat::kInt16;
  else if (tag == kFormatFloat && bits == 32)
    *format = WavFormat::kFloat32;
  else if (tag == kFormatFloat && bits == 64)
    *format = WavFormat::kFloat64;
  else
    return false;
  return true;
}

void DecodeSamples(const uint8_t* p, size_t count, WavFormat format, double* out) {
  for (size_t i = 0; i < count; ++i) {
    switch (format) {
      case WavFormat::kInt16: {
        int16_t v;
        std::memcpy(&v, p + 2 * i, 2);
        out[i] = v / 32768.0;
        break;
      }
      case WavFormat::kFloat32: {
        float v;
        std::memcpy(&v, p + 4 * i, 4);
        out[i] = v;
        break;
      }
      case WavFormat::kFloat64:
        std::memcpy(&out[i], p + 8 * i, 8);
        break;
    }
  }
}

// Rounded to nearest, ties to even (nearbyint in the default rounding mode), then clipped to
// 16 bits; NaN is silence. Adding and taking away 1.5 * 2^52 leaves no fraction bits, rounded
// that way, and values too large for that still land beyond the ends; so the loop has no call or
// branch and vectorises.
void EncodeInt16(const double* in, size_t count, uint8_t* out) {
  constexpr double kRoundingShift = 6755399441055744.0;
  for (size_t i = 0; i < count; ++i) {
    const double x = in[i];
    double rounded = (x * 32768.0 + kRoundingShift) - kRoundingShift;
    rounded = std::min(std::max(rounded, -32768.0), 32767.0);
    rounded = x == x ? rounded : 0.0;
    const auto s = static_cast<int16_t>(static_cast<int32_t>(rounded));
    std::memcpy(out + 2 * i, &s, 2);
  }
}

void EncodeFloat32(const double* in, size_t count, uint8_t* out) {
  for (size_t i = 0; i < count; ++i) {
    const auto f = static_cast<float>(in[i]);
    std::memcpy(out + 4 * i, &f, 4);
  }
}

}  // namespace

WavWriter::~WavWriter() { Close(); }

bool WavWriter::Open(const std::string& path, int sample_rate, int channels, WavFormat format) {
  Close();
  if (sample_rate < 1 || channels < 1 || channels > kMaxChannels) return false;
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) return false;
  constexpr size_t kBufferBytes = size_t{1} << 20;
  if (!buffer_) buffer_.reset(new char[kBufferBytes]);
  std::setvbuf(file_, buffer_.get(), _IOFBF, kBufferBytes);
  sample_rate_ = sample_rate;
  channels_ = channels;
  format_ = format;
  frames_written_ = 0;
  failed_ = !WriteHeader();
  return !failed_;
}

// RIFF header, "fmt " (extensible beyond two channels, as players expect), a "fact" chunk for
// float data, then "data". Rewritten in place by Flush with the sizes so far.
bool WavWriter::WriteHeader() {
  const int bytes = BytesPerSample(format_);
  const uint64_t data_bytes = frames_written_ * channels_ * bytes;
  const bool extensible = channels_ > 2;
  const bool has_fact = format_ != WavFormat::kInt16;
  const uint32_t fmt_size = extensible ? 40 : (has_fact ? 18 : 16);
  const uint32_t header_size = 4 + 8 + fmt_size + (has_fact ? 12 : 0) + 8;
  HeaderBytes h;
  h.Text("RIFF");
  h.U32(static_cast<uint32_t>(header_size + data_bytes));
  h.Text("WAVE");
  h.Text("fmt ");
  h.U32(fmt_size);
  h.U16(extensible ? kFormatExtensible : FormatTag(format_));
  h.U16(static_cast<uint16_t>(channels_));
  h.U32(static_cast<uint32_t>(sample_rate_));
  h.U32(static_cast<uint32_t>(sample_rate_ * channels_ * bytes));
  h.U16(static_cast<uint16_t>(channels_ * bytes));
  h.U16(static_cast<uint16_t>(8 * bytes));
  if (fmt_size > 16) h.U16(static_cast<uint16_t>(fmt_size - 18));
  if (extensible) {
    h.U16(static_cast<uint16_t>(8 * bytes));
    h.U32(0);  // no speaker positions: the second pair is the headphones, not rear speakers
    h.U16(FormatTag(format_));
    h.Append(kSubFormatTail, sizeof kSubFormatTail);
  }
  if (has_fact) {
    h.Text("fact");
    h.U32(4);
    h.U32(static_cast<uint32_t>(std::min<uint64_t>(frames_written_, UINT32_MAX)));
  }
  h.Text("data");
  h.U32(static_cast<uint32_t>(data_bytes));
  return std::fseek(file_, 0, SEEK_SET) == 0 &&
         std::fwrite(h.bytes().data(), 1, h.bytes().size(), file_) == h.bytes().size() &&
         std::fseek(file_, 0, SEEK_END) == 0;
}

bool WavWriter::Write(const double* interleaved, size_t frames) {
  if (file_ == nullptr || failed_) return false;
  const size_t count = frames * channels_;
  const size_t bytes = count * BytesPerSample(format_);
  constexpr uint64_t kHeaderRoom = 128;
  const uint64_t data_bytes = frames_written_ * channels_ * BytesPerSample(format_);
  if (data_bytes + bytes + kHeaderRoom > UINT32_MAX) return false;
  const void* out = interleaved;
  if (format_ != WavFormat::kFloat64) {
    scratch_.resize(bytes);
    if (format_ == WavFormat::kInt16)
      EncodeInt16(interleaved, count, scratch_.data());
    else
      EncodeFloat32(interleaved, count, scratch_.data());
    out = scratch_.data();
  }
  if (std::fwrite(out, 1, bytes, file_) != bytes) {
    failed_ = true;
    return false;
  }
  frames_written_ += frames;
  return true;
}

bool WavWriter::Flush() {
  if (file_ == nullptr) return false;
  if (!WriteHeader() || std::fflush(file_) != 0) failed_ = true;
  return !failed_;
}

bool WavWriter::Close() {
  if (file_ == nullptr) return false;
  const bool flushed = Flush();
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  return flushed && closed;
}

bool ReadWavFile(const std::string& path, WavData* data) {
  std::vector<uint8_t> bytes;
  if (!ReadAll(path, &bytes) || bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return false;
  bool have_format = false;
  WavData result;
  for (size_t pos = 12; pos + 8 <= bytes.size();) {
    const uint8_t* chunk = bytes.data() + pos;
    const uint64_t size = ReadU32(chunk + 4);
    const uint64_t available = std::min<uint64_t>(size, bytes.size() - pos - 8);
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      have_format = ParseFormat(chunk + 8, static_cast<uint32_t>(available), &result.channels,
                                &result.sample_rate, &result.format);
      if (!have_format) return false;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!have_format) return false;
      const size_t frame_bytes =
          static_cast<size_t>(result.channels) * BytesPerSample(result.format);
      const size_t count = available / frame_bytes * result.channels;
      result.samples.resize(count);
      DecodeSamples(chunk + 8, count, result.format, result.samples.data());
      *data = std::move(result);
      return true;
    }
    pos += 8 + size + (size & 1);  // chunks are padded to an even size
  }
  return false;
}

}  // namespace axo
