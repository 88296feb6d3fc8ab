// The WAV writer and reader of the platform layer.
#include "platform/wav_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>

namespace axo {
namespace {

// Samples beyond full scale, the extremes and values between 16-bit codes.
std::vector<double> TestSignal(int channels) {
  const double values[] = {0.0, 0.5, -0.5, 1.0, -1.0, 1.7, -3.0, 1e-6, 0.123456789, -0.99999};
  std::vector<double> samples;
  for (int frame = 0; frame < 101; ++frame)
    for (int c = 0; c < channels; ++c)
      samples.push_back(values[(frame + c) % 10] * (c + 1 == 3 ? 0.25 : 1.0));
  return samples;
}

class WavFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = (std::filesystem::temp_directory_path() /
             ("axo-wav-" + std::to_string(getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".wav"))
                .string();
  }
  void TearDown() override { std::filesystem::remove(path_); }

  std::vector<uint8_t> FileBytes() const {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // A stereo 64-bit float file holding the first `frames` frames of the test signal, left open.
  void StartStereoFile(WavWriter& writer, size_t frames) {
    ASSERT_TRUE(writer.Open(path_, 44100, 2, WavFormat::kFloat64));
    ASSERT_TRUE(writer.Write(signal_.data(), frames));
  }

  std::string path_;
  const std::vector<double> signal_ = TestSignal(2);
};

double Expected(WavFormat format, double v) {
  switch (format) {
    case WavFormat::kInt16:
      return std::clamp(std::nearbyint(v * 32768.0), -32768.0, 32767.0) / 32768.0;
    case WavFormat::kFloat32:
      return static_cast<float>(v);
    case WavFormat::kFloat64:
      return v;
  }
  return v;
}

TEST_F(WavFileTest, RoundTripForEachFormatAndChannelCount) {
  struct Case {
    WavFormat format;
    int channels;
    uint16_t tag;         // format tag in the header
    size_t header_bytes;  // RIFF, fmt, fact and data headers
  };
  const Case cases[] = {
      {WavFormat::kInt16, 2, 1, 44},        {WavFormat::kFloat32, 2, 3, 58},
      {WavFormat::kFloat64, 2, 3, 58},      {WavFormat::kInt16, 4, 0xFFFE, 68},
      {WavFormat::kFloat32, 4, 0xFFFE, 80}, {WavFormat::kFloat64, 4, 0xFFFE, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "format " << static_cast<int>(c.format) << ", " << c.channels << " channels");
    const std::vector<double> samples = TestSignal(c.channels);
    const size_t frames = samples.size() / c.channels;
    WavWriter writer;
    ASSERT_TRUE(writer.Open(path_, 48000, c.channels, c.format));
    // Two blocks, so appending keeps the order.
    ASSERT_TRUE(writer.Write(samples.data(), 40));
    ASSERT_TRUE(writer.Write(samples.data() + 40 * c.channels, frames - 40));
    EXPECT_EQ(writer.frames_written(), frames);
    ASSERT_TRUE(writer.Close());

    const std::vector<uint8_t> bytes = FileBytes();
    const size_t sample_bytes = c.format == WavFormat::kInt16     ? 2
                                : c.format == WavFormat::kFloat32 ? 4
                                                                  : 8;
    ASSERT_EQ(bytes.size(), c.header_bytes + samples.size() * sample_bytes);
    uint16_t tag;
    std::memcpy(&tag, &bytes[20], 2);
    EXPECT_EQ(tag, c.tag);

    WavData wav;
    ASSERT_TRUE(ReadWavFile(path_, &wav));
    EXPECT_EQ(wav.sample_rate, 48000);
    EXPECT_EQ(wav.channels, c.channels);
    EXPECT_EQ(wav.format, c.format);
    ASSERT_EQ(wav.samples.size(), samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
      ASSERT_EQ(wav.samples[i], Expected(c.format, samples[i])) << "sample " << i;
  }
}

// 16-bit samples as the writer has always made them: NaN silent, clipped, then rounded to
// nearest with ties to even.
int16_t Reference16(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<int16_t>(std::nearbyint(std::clamp(v * 32768.0, -32768.0, 32767.0)));
}

TEST_F(WavFileTest, SixteenBitSamplesRoundTiesToEvenClipAndSilenceNaN) {
  std::vector<double> samples = {0.0,
                                 -0.0,
                                 1e-300,
                                 1.0,
                                 -1.0,
                                 1e300,
                                 -1e300,
                                 std::ldexp(1.0, 40),
                                 -std::ldexp(1.0, 52),
                                 std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity(),
                                 std::numeric_limits<double>::quiet_NaN(),
                                 -std::numeric_limits<double>::quiet_NaN()};
  // Exact halves between codes (even and odd below them, both signs, at the ends) and their
  // neighbours.
  for (const double half : {0.5, 1.5, 2.5, 100.5, 32766.5, 32767.5, 32768.5, -0.5, -1.5, -2.5,
                            -32767.5, -32768.5, -32769.5}) {
    const double v = half / 32768.0;
    samples.insert(samples.end(), {v, std::nextafter(v, 2.0), std::nextafter(v, -2.0)});
  }
  std::mt19937_64 random(16);
  std::uniform_real_distribution<double> beyond_full_scale(-1.25, 1.25);
  for (int i = 0; i < 20000; ++i) samples.push_back(beyond_full_scale(random));
  if (samples.size() % 2 != 0) samples.push_back(0.25);

  WavWriter writer;
  ASSERT_TRUE(writer.Open(path_, 44100, 2, WavFormat::kInt16));
  ASSERT_TRUE(writer.Write(samples.data(), samples.size() / 2));
  ASSERT_TRUE(writer.Close());
  const std::vector<uint8_t> bytes = FileBytes();
  constexpr size_t kHeaderBytes = 44;
  ASSERT_EQ(bytes.size(), kHeaderBytes + 2 * samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    int16_t written;
    std::memcpy(&written, &bytes[kHeaderBytes + 2 * i], 2);
    ASSERT_EQ(written, Reference16(samples[i])) << "sample " << i << " = " << samples[i];
  }
}

TEST_F(WavFileTest, FlushLeavesAReadableFileWhileWriting) {
  WavWriter writer;
  StartStereoFile(writer, 30);
  ASSERT_TRUE(writer.Flush());
  WavData wav;
  ASSERT_TRUE(ReadWavFile(path_, &wav));
  EXPECT_EQ(wav.frames(), 30u);
  ASSERT_TRUE(writer.Write(signal_.data(), 10));
  ASSERT_TRUE(writer.Close());
  ASSERT_TRUE(ReadWavFile(path_, &wav));
  EXPECT_EQ(wav.frames(), 40u);
}

TEST_F(WavFileTest, ACutOffDataChunkYieldsTheWholeFramesPresent) {
  WavWriter writer;
  StartStereoFile(writer, 100);
  ASSERT_TRUE(writer.Close());
  std::filesystem::resize_file(path_, std::filesystem::file_size(path_) - 5);
  WavData wav;
  ASSERT_TRUE(ReadWavFile(path_, &wav));
  EXPECT_EQ(wav.frames(), 99u);
  EXPECT_EQ(wav.samples.back(), signal_[197]);
}

TEST_F(WavFileTest, RefusesWhatItCannotRepresentOrRead) {
  WavWriter writer;
  EXPECT_FALSE(writer.Open(path_, 0, 2, WavFormat::kInt16));
  EXPECT_FALSE(writer.Open(path_, 44100, 9, WavFormat::kInt16));
  EXPECT_FALSE(writer.Open("/nonexistent-folder/x.wav", 44100, 2, WavFormat::kInt16));
  EXPECT_FALSE(writer.Write(signal_.data(), 1));

  WavData wav;
  EXPECT_FALSE(ReadWavFile(path_, &wav));  // no file
  {
    std::ofstream out(path_, std::ios::binary);
    out << "RIFF\x24\0\0\0WAVE";
  }
  EXPECT_FALSE(ReadWavFile(path_, &wav));  // no chunks

  // A 24-bit PCM header: a format this reader does not take.
  ASSERT_TRUE(writer.Open(path_, 44100, 2, WavFormat::kInt16));
  ASSERT_TRUE(writer.Write(signal_.data(), 4));
  ASSERT_TRUE(writer.Close());
  std::vector<uint8_t> bytes = FileBytes();
  bytes[34] = 24;
  {
    std::ofstream out(path_, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  EXPECT_FALSE(ReadWavFile(path_, &wav));
}

}  // namespace
}  // namespace axo
