#include "plugins/sndfile/sndfile_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "plugins/sndfile/sndfile_format.h"
#include "plugins/sndfile/stereo_frames.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/plugins/sndfile/sndfile_fixture.h"
#include "tests/support/read_to_end.h"
#include "tests/support/seek_checks.h"
#include "tests/support/test_host.h"

namespace axo::sndfile {
namespace {

using axo::testing::ReadToEnd;
using axo::testing::TestHost;
using testing::SoxFile;

TEST(TakeStereo, KeepsTheNamedChannelsAndCopiesMono) {
  const double mono[] = {0.25, -1.0};
  double out[12];
  TakeStereo(mono, 1, {0, 0}, 2, out);
  EXPECT_EQ(std::vector<double>(out, out + 4), (std::vector<double>{0.25, 0.25, -1.0, -1.0}));
  const double six[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  TakeStereo(six, 6, {}, 2, out);
  EXPECT_EQ(std::vector<double>(out, out + 4), (std::vector<double>{1, 2, 7, 8}));
  TakeStereo(six, 6, {0, 2}, 2, out);
  EXPECT_EQ(std::vector<double>(out, out + 4), (std::vector<double>{1, 3, 7, 9}));
  const double swapped[] = {1, 2, 3, 4};
  TakeStereo(swapped, 2, {1, 0}, 2, out);
  EXPECT_EQ(std::vector<double>(out, out + 4), (std::vector<double>{2, 1, 4, 3}));
}

struct PcmCase {
  const char* name;  // the file name, its extension naming the container
  SoxFile file;
  const char* type;
  int bits;
};

class PcmFiles : public ::testing::TestWithParam<PcmCase> {};

// At the device's own rate the delivered doubles are libsndfile's, first two channels, nothing
// else.
TEST_P(PcmFiles, DecodeBitExactAgainstLibsndfile) {
  const PcmCase& c = GetParam();
  fixtures::TempDir dir;
  const std::string path = dir.File(c.name);
  ASSERT_TRUE(c.file.Write(path));
  const testing::LibsndfileRead reference = testing::ReadWithLibsndfile(path);
  ASSERT_TRUE(reference.ok);
  const std::vector<double> expected = testing::Stereo(reference);
  ASSERT_EQ(expected.size(), static_cast<size_t>(reference.frames) * 2);

  for (int mode : {0, 2}) {
    std::unique_ptr<MediaSource> source(
        CreateSndfileSource(path.c_str(), TestHost::Services(c.file.rate, mode)));
    ASSERT_NE(source, nullptr);
    EXPECT_STREQ(source->GetType(), c.type);
    EXPECT_STREQ(source->GetFilePath(), path.c_str());
    EXPECT_EQ(source->GetChannels(), 2);
    EXPECT_EQ(source->GetSampleRate(), static_cast<double>(c.file.rate));
    EXPECT_EQ(source->GetBitsPerSample(), c.bits);
    EXPECT_DOUBLE_EQ(source->GetLength(), static_cast<double>(reference.frames) / c.file.rate);

    const std::vector<double> got = ReadToEnd(*source);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], expected[i]) << "double " << i;
    EXPECT_NEAR(source->GetPosition(), source->GetLength(), 1e-9);
    double after[4];
    EXPECT_EQ(source->ReadSamples(after, 4), 0);
    EXPECT_NEAR(source->GetPosition(), source->GetLength(), 1e-9);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PcmFiles,
    ::testing::Values(PcmCase{"u8.wav", {22050, 1, 8, "unsigned-integer"}, "WAV", 8},
                      PcmCase{"s16.wav", {44100, 2, 16}, "WAV", 16},
                      PcmCase{"s24_surround.wav", {48000, 6, 24}, "WAV", 24},
                      PcmCase{"s32.wave", {96000, 2, 32}, "WAV", 32},
                      PcmCase{"float.wav", {44100, 2, 32, "floating-point"}, "WAV", 32},
                      PcmCase{"double.wav", {48000, 1, 64, "floating-point"}, "WAV", 64},
                      PcmCase{"s16.aiff", {44100, 2, 16}, "AIFF", 16},
                      PcmCase{"s24_mono.aif", {96000, 1, 24}, "AIFF", 24},
                      PcmCase{"float.aifc", {22050, 2, 32, "floating-point"}, "AIFF", 32}),
    [](const ::testing::TestParamInfo<PcmCase>& info) {
      std::string name = info.param.name;
      for (char& ch : name) ch = ch == '.' ? '_' : ch;
      return name;
    });

struct LossyCase {
  const char* name;
  int channels;
  int rate;
  const char* type;
  int right = 1;  // the channel delivered on the right: Vorbis's order puts the centre second
};

class LossyFiles : public ::testing::TestWithParam<LossyCase> {};

// Vorbis and Opus decode as libsndfile decodes them, whatever the read sizes.
TEST_P(LossyFiles, DecodeAsLibsndfileDoes) {
  const LossyCase& c = GetParam();
  fixtures::TempDir dir;
  const std::string path = dir.File(c.name);
  if (std::string(c.type) == "OPUS") {
    ASSERT_TRUE(testing::WriteOpus(path, c.channels, 0.5, {}));
  } else {
    SoxFile file{c.rate, c.channels};
    file.seconds = 0.5;
    ASSERT_TRUE(file.Write(path));
  }
  const testing::LibsndfileRead reference = testing::ReadWithLibsndfile(path);
  ASSERT_TRUE(reference.ok);
  const std::vector<double> expected = testing::Stereo(reference, 0, c.right);

  std::unique_ptr<MediaSource> source(
      CreateSndfileSource(path.c_str(), TestHost::Services(reference.rate)));
  ASSERT_NE(source, nullptr);
  EXPECT_STREQ(source->GetType(), c.type);
  EXPECT_EQ(source->GetBitsPerSample(), 16);
  EXPECT_EQ(source->GetSampleRate(), static_cast<double>(c.rate));
  EXPECT_NEAR(source->GetLength(), 0.5, 0.05);
  const std::vector<double> got = ReadToEnd(*source, 1000);
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], expected[i], 1e-6) << "double " << i;
}

INSTANTIATE_TEST_SUITE_P(Table, LossyFiles,
                         ::testing::Values(LossyCase{"stereo.ogg", 2, 44100, "OGG"},
                                           LossyCase{"mono.oga", 1, 22050, "OGG"},
                                           LossyCase{"surround.ogg", 6, 48000, "OGG", 2},
                                           LossyCase{"stereo.opus", 2, 48000, "OPUS"},
                                           LossyCase{"mono.opus", 1, 48000, "OPUS"},
                                           LossyCase{"surround.opus", 6, 48000, "OPUS", 2}),
                         [](const ::testing::TestParamInfo<LossyCase>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) ch = ch == '.' ? '_' : ch;
                           return name;
                         });

class SndfileSourceTest : public ::testing::Test {
 protected:
  fixtures::TempDir dir_;
};

// On a device of another rate the stream keeps its duration.
TEST_F(SndfileSourceTest, ResampledLengthsFollowTheRatio) {
  struct Case {
    const char* name;
    int rate;
    double device_rate;
  };
  const Case cases[] = {{"a.wav", 22050, 48000},
                        {"b.wav", 44100, 48000},
                        {"c.wav", 96000, 44100},
                        {"d.wav", 48000, 44100},
                        {"e.ogg", 22050, 44100}};
  for (const Case& c : cases) {
    SoxFile file{c.rate, 2};
    file.seconds = 1.0;
    const std::string path = dir_.File(c.name);
    ASSERT_TRUE(file.Write(path));
    const double frames = static_cast<double>(testing::ReadWithLibsndfile(path).frames);
    std::unique_ptr<MediaSource> source(
        CreateSndfileSource(path.c_str(), TestHost::Services(c.device_rate)));
    ASSERT_NE(source, nullptr);
    const std::vector<double> got = ReadToEnd(*source);
    EXPECT_NEAR(static_cast<double>(got.size() / 2), std::round(frames * c.device_rate / c.rate),
                1.0)
        << c.name;
    EXPECT_NEAR(source->GetPosition(), frames / c.rate, 2.0 / c.device_rate) << c.name;
  }
}

TEST_F(SndfileSourceTest, SeekLandsOnTheFrameAsked) {
  SoxFile file{44100, 2};
  file.seconds = 1.0;
  const std::string path = dir_.File("noise.wav");
  ASSERT_TRUE(file.Write(path));
  const std::vector<double> whole = testing::Stereo(testing::ReadWithLibsndfile(path));
  std::unique_ptr<MediaSource> source(CreateSndfileSource(path.c_str(), TestHost::Services(44100)));
  ASSERT_NE(source, nullptr);
  axo::testing::ExpectSeeksLandOnTheirFrames(*source, whole, 44100);
  std::vector<double> buffer(4096);
  // Past the end the seek fails and changes nothing: what was queued is still delivered first.
  source->Seek(0.0);
  ASSERT_EQ(source->ReadSamples(buffer.data(), 1000), 1000);
  source->Seek(5.0);
  EXPECT_DOUBLE_EQ(source->GetPosition(), 500.0 / 44100);
  const std::vector<double> rest = ReadToEnd(*source);
  EXPECT_TRUE(std::equal(rest.begin(), rest.end(), whole.begin() + 1000));
}

// Lossy streams too: a seek gives what a read from the start gives at that frame.
TEST_F(SndfileSourceTest, SeekInVorbisAndOpusIsSampleAccurate) {
  SoxFile vorbis{44100, 2};
  vorbis.seconds = 1.0;
  vorbis.noise = false;
  ASSERT_TRUE(vorbis.Write(dir_.File("tone.ogg")));
  ASSERT_TRUE(testing::WriteOpus(dir_.File("tone.opus"), 2, 1.0, {}));
  for (const char* name : {"tone.ogg", "tone.opus"}) {
    const std::string path = dir_.File(name);
    const testing::LibsndfileRead reference = testing::ReadWithLibsndfile(path);
    const std::vector<double> whole = testing::Stereo(reference);
    std::unique_ptr<MediaSource> source(
        CreateSndfileSource(path.c_str(), TestHost::Services(reference.rate)));
    ASSERT_NE(source, nullptr);
    source->Seek(0.6);
    const std::vector<double> rest = ReadToEnd(*source);
    const size_t first = static_cast<size_t>(0.6 * reference.rate) * 2;
    ASSERT_EQ(rest.size(), whole.size() - first) << name;
    for (size_t i = 0; i < rest.size(); ++i)
      ASSERT_NEAR(rest[i], whole[first + i], 1e-6) << name << " double " << i;
  }
}

TEST_F(SndfileSourceTest, UnopenedSourceFromTypeAnswersDefaults) {
  SndfileSource source(kOpusType);
  EXPECT_STREQ(source.GetType(), "OPUS");
  EXPECT_STREQ(source.GetFilePath(), "");
  EXPECT_EQ(source.GetSampleRate(), 48000.0);
  EXPECT_EQ(source.GetLength(), 0.0);
  EXPECT_EQ(source.GetBitsPerSample(), 16);
  source.Seek(1.0);
  double buffer[4];
  EXPECT_EQ(source.ReadSamples(buffer, 4), 0);
  EXPECT_EQ(KnownType("opus"), nullptr);
  EXPECT_EQ(KnownType(nullptr), nullptr);
  EXPECT_STREQ(KnownType("AIFF"), "AIFF");
}

}  // namespace
}  // namespace axo::sndfile
