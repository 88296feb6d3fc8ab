#include "plugins/flac/flac_source.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <numbers>

#include "plugins/flac/flac_format.h"
#include "plugins/flac/flac_pcm.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/tone_analysis.h"
#include "tests/plugins/flac/flac_test_support.h"
#include "tests/support/seek_checks.h"

namespace axo::flac {
namespace {

using fixtures::FixtureSignal;
using fixtures::FlacFixtureOptions;
using testing::TestHost;

TEST(ConvertFlacFrame, ScalesByDepthAndCopiesMono) {
  const int32_t mono[] = {0x7FFF, -0x8000, 1};
  const int32_t* planes16[] = {mono};
  double out[6];
  ConvertFlacFrame(planes16, 1, 3, 16, out);
  EXPECT_EQ(out[0], 32767 * std::ldexp(1.0, -15));
  EXPECT_EQ(out[1], out[0]);
  EXPECT_EQ(out[2], -1.0);
  EXPECT_EQ(out[5], std::ldexp(1.0, -15));

  const int32_t left[] = {-0x800000}, right[] = {0x7FFFFF}, third[] = {5};
  const int32_t* planes24[] = {left, right, third};
  ConvertFlacFrame(planes24, 3, 1, 24, out);
  EXPECT_EQ(out[0], -1.0);
  EXPECT_EQ(out[1], 8388607 * std::ldexp(1.0, -23));

  const int32_t wide[] = {INT32_MIN, INT32_MAX};
  const int32_t* planes32[] = {wide, wide + 1};
  ConvertFlacFrame(planes32, 2, 1, 32, out);
  EXPECT_EQ(out[0], -1.0);
  EXPECT_EQ(out[1], INT32_MAX * std::ldexp(1.0, -31));

  // Only the low bits of the depth count, sign-extended.
  const int32_t stray[] = {0x1FFFF};
  const int32_t* planes_stray[] = {stray};
  ConvertFlacFrame(planes_stray, 1, 1, 16, out);
  EXPECT_EQ(out[0], -std::ldexp(1.0, -15));
}

struct StreamCase {
  const char* name;
  unsigned rate, bits, channels, block;
  FixtureSignal signal;
  bool total_samples;
  size_t id3v2_bytes;
};

class FlacStreams : public ::testing::TestWithParam<StreamCase> {};

// At the device's own rate the delivered doubles are libFLAC's samples, converted and nothing else.
TEST_P(FlacStreams, DecodeBitExactAgainstLibFlac) {
  const StreamCase& c = GetParam();
  fixtures::TempDir dir;
  FlacFixtureOptions options;
  options.sample_rate = c.rate;
  options.bits_per_sample = c.bits;
  options.channels = c.channels;
  options.block_size = c.block;
  options.signal = c.signal;
  options.amplitude = 0.9;
  options.seconds = 0.2;
  options.total_samples_in_streaminfo = c.total_samples;
  options.id3v2_prefix_bytes = c.id3v2_bytes;
  const std::string path = dir.File(std::string(c.name) + ".flac");
  ASSERT_TRUE(fixtures::WriteFlacFixture(path, options));
  const fixtures::ReferenceDecode reference = fixtures::DecodeFlacReference(path);
  ASSERT_TRUE(reference.ok);

  for (int mode : {0, 2}) {
    std::unique_ptr<MediaSource> source(
        CreateFlacSource(path.c_str(), TestHost::Services(c.rate, mode)));
    ASSERT_NE(source, nullptr);
    EXPECT_STREQ(source->GetType(), "FLAC");
    EXPECT_STREQ(source->GetFilePath(), path.c_str());
    EXPECT_EQ(source->GetSampleRate(), static_cast<double>(c.rate));
    EXPECT_EQ(source->GetBitsPerSample(), static_cast<int>(c.bits));
    const double frames = static_cast<double>(fixtures::FixtureFrameCount(options));
    EXPECT_DOUBLE_EQ(source->GetLength(), c.total_samples ? frames / c.rate : 0.0);

    const std::vector<double> got = testing::ReadToEnd(*source);
    const std::vector<double> expected =
        testing::DeliveredForm(reference, static_cast<int>(c.bits));
    ASSERT_EQ(got.size(), expected.size());
    ASSERT_EQ(got.size(), static_cast<size_t>(frames) * 2);
    for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], expected[i]) << "double " << i;
    EXPECT_NEAR(source->GetPosition(), frames / c.rate, 1e-9);
    double after[4];
    EXPECT_EQ(source->ReadSamples(after, 4), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FlacStreams,
    ::testing::Values(StreamCase{"cd", 44100, 16, 2, 4096, FixtureSignal::kSine, true, 0},
                      StreamCase{"mono16", 48000, 16, 1, 1152, FixtureSignal::kNoise, true, 0},
                      StreamCase{"mono24", 96000, 24, 1, 4608, FixtureSignal::kSine, true, 0},
                      StreamCase{"surround", 48000, 24, 6, 4096, FixtureSignal::kNoise, true, 0},
                      StreamCase{"eight", 32000, 20, 8, 2048, FixtureSignal::kNoise, true, 0},
                      StreamCase{"depth4", 8000, 4, 2, 192, FixtureSignal::kNoise, true, 0},
                      StreamCase{"depth8", 11025, 8, 2, 16, FixtureSignal::kSine, true, 0},
                      StreamCase{"depth12", 22050, 12, 3, 576, FixtureSignal::kNoise, true, 0},
                      StreamCase{"depth32", 192000, 32, 2, 4096, FixtureSignal::kNoise, true, 0},
                      StreamCase{"odd_rate", 7351, 16, 2, 1000, FixtureSignal::kSine, true, 0},
                      StreamCase{"high_rate", 655350, 16, 2, 65535, FixtureSignal::kNoise, true, 0},
                      StreamCase{"no_total", 44100, 16, 2, 4096, FixtureSignal::kNoise, false, 0},
                      StreamCase{"id3v2", 44100, 16, 2, 4096, FixtureSignal::kSine, true, 3000}),
    [](const ::testing::TestParamInfo<StreamCase>& info) { return std::string(info.param.name); });

class FlacSourceTest : public ::testing::Test {
 protected:
  std::string Write(const FlacFixtureOptions& options, const char* name = "track.flac") {
    const std::string path = dir_.File(name);
    EXPECT_TRUE(fixtures::WriteFlacFixture(path, options));
    return path;
  }
  // The fixture written and opened for a device of `device_rate`; null when it does not open.
  std::unique_ptr<MediaSource> WriteAndOpen(const FlacFixtureOptions& options, double device_rate) {
    return std::unique_ptr<MediaSource>(
        CreateFlacSource(Write(options).c_str(), TestHost::Services(device_rate)));
  }
  fixtures::TempDir dir_;
};

TEST_F(FlacSourceTest, ACallDecodesAtMostOneFrame) {
  FlacFixtureOptions options;
  options.block_size = 1024;
  std::unique_ptr<MediaSource> source = WriteAndOpen(options, 44100);
  ASSERT_NE(source, nullptr);
  std::vector<double> buffer(1 << 16);
  EXPECT_EQ(source->ReadSamples(buffer.data(), 1 << 16), 2048);
  EXPECT_EQ(source->ReadSamples(buffer.data(), 1000), 1000);
  // 1048 doubles left are too few for the call: one more frame is decoded, and only one.
  EXPECT_EQ(source->ReadSamples(buffer.data(), 1 << 16), 1048 + 2048);
}

TEST_F(FlacSourceTest, SeekLandsOnTheSampleAsked) {
  FlacFixtureOptions options;
  options.signal = FixtureSignal::kNoise;
  options.seconds = 1.0;
  const std::string path = Write(options);
  const std::vector<double> whole = testing::DeliveredForm(fixtures::DecodeFlacReference(path), 16);
  std::unique_ptr<MediaSource> source(CreateFlacSource(path.c_str(), TestHost::Services(44100)));
  ASSERT_NE(source, nullptr);
  testing::ExpectSeeksLandOnTheirFrames(*source, whole, 44100);

  // Past the end the seek fails and changes nothing: the position stays and what was queued is
  // still delivered first. A later seek recovers the stream.
  const int frame_doubles = 2 * 4096;
  std::vector<double> frame(frame_doubles);
  source->Seek(0.0);
  ASSERT_EQ(source->ReadSamples(frame.data(), 1000), 1000);
  source->Seek(5.0);
  EXPECT_DOUBLE_EQ(source->GetPosition(), 500.0 / 44100);
  ASSERT_EQ(source->ReadSamples(frame.data(), frame_doubles - 1000), frame_doubles - 1000);
  EXPECT_TRUE(std::equal(frame.begin(), frame.end() - 1000, whole.begin() + 1000));
  source->Seek(0.5);
  EXPECT_EQ(testing::ReadToEnd(*source).size(), whole.size() / 2);
}

TEST_F(FlacSourceTest, SeekOnAResampledStreamKeepsTheRestsLength) {
  FlacFixtureOptions options;
  options.seconds = 1.0;
  std::unique_ptr<MediaSource> source = WriteAndOpen(options, 48000);
  ASSERT_NE(source, nullptr);
  EXPECT_NEAR(static_cast<double>(testing::ReadToEnd(*source).size() / 2), 48000, 1.0);
  source->Seek(0.25);
  EXPECT_NEAR(static_cast<double>(testing::ReadToEnd(*source).size() / 2), 0.75 * 48000, 1.0);
}

// On a device of another rate the stream keeps its duration and its timing.
TEST_F(FlacSourceTest, ResampledStreamKeepsLengthAndAlignment) {
  FlacFixtureOptions options;
  options.seconds = 0.5;
  options.frequency = 1000.0;
  options.amplitude = 0.5;
  options.channels = 1;
  for (int sinc_size : {0, 16, 64, 768}) {
    TestHost::resample_sinc_size = sinc_size;
    std::unique_ptr<MediaSource> source = WriteAndOpen(options, 48000);
    ASSERT_NE(source, nullptr);
    const std::vector<double> got = testing::ReadToEnd(*source);
    const double frames = 0.5 * 44100;
    EXPECT_NEAR(static_cast<double>(got.size() / 2), std::round(frames * 48000 / 44100), 1.0)
        << sinc_size;
    const size_t skip = 2400;
    ASSERT_GT(got.size() / 2, 2 * skip) << sinc_size;
    const fixtures::ToneFit fit =
        fixtures::FitTone(got.data() + 2 * skip, got.size() / 2 - 2 * skip, 2, 48000, 1000);
    const double expected_phase = 2.0 * std::numbers::pi * 1000.0 * skip / 48000;
    EXPECT_NEAR(std::remainder(fit.phase - expected_phase, 2 * std::numbers::pi), 0.0,
                2 * std::numbers::pi * 1000 / 48000)
        << "within a frame, sinc size " << sinc_size;
    EXPECT_NEAR(fit.amplitude, 0.5, 0.01);
    EXPECT_NEAR(source->GetPosition(), 0.5, 2.0 / 48000);
  }
  TestHost::resample_sinc_size = 64;
}

struct ResampledCase {
  unsigned rate, block;
  double device_rate;
  int sinc_size;
};

// Whatever the block size and the ratio, the stream is delivered whole: frames too short to
// produce output on their own (16 frames at 96 kHz for an 8 kHz device, inside a sinc filter's
// start-up) do not end it, and blocks longer than one resampler pass are taken in pieces.
TEST_F(FlacSourceTest, ResampledStreamsOfAnyBlockSizeAreDeliveredWhole) {
  const ResampledCase cases[] = {
      {96000, 16, 8000, 64},
      {192000, 32, 8000, 768},
      {8000, 16, 192000, 0},
      {44100, 65535, 48000, 64},
  };
  for (const ResampledCase& c : cases) {
    FlacFixtureOptions options;
    options.sample_rate = c.rate;
    options.block_size = c.block;
    options.seconds = 2.0;
    options.signal = FixtureSignal::kNoise;
    TestHost::resample_sinc_size = c.sinc_size;
    std::unique_ptr<MediaSource> source = WriteAndOpen(options, c.device_rate);
    ASSERT_NE(source, nullptr);
    const double frames = static_cast<double>(fixtures::FixtureFrameCount(options));
    const std::vector<double> got = testing::ReadToEnd(*source);
    EXPECT_NEAR(static_cast<double>(got.size() / 2), std::round(frames * c.device_rate / c.rate),
                1.0)
        << c.rate << " Hz in blocks of " << c.block << " to " << c.device_rate << " Hz";
  }
  TestHost::resample_sinc_size = 64;
}

TEST_F(FlacSourceTest, UnopenedSourceFromTypeAnswersDefaults) {
  FlacSource source;
  EXPECT_STREQ(source.GetFilePath(), "");
  EXPECT_EQ(source.GetSampleRate(), 48000.0);
  EXPECT_EQ(source.GetLength(), 0.0);
  EXPECT_EQ(source.GetBitsPerSample(), 16);
  source.Seek(1.0);
  double buffer[4];
  EXPECT_EQ(source.ReadSamples(buffer, 4), 0);
}

}  // namespace
}  // namespace axo::flac
