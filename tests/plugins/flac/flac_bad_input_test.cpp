// Damaged, foreign and hostile files: each gives no source, or a source that delivers what
// decodes and then ends.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <random>

#include "plugins/flac/flac_format.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/plugins/flac/flac_test_support.h"

namespace axo::flac {
namespace {

using fixtures::FlacFixtureOptions;
using testing::TestHost;

class FlacBadInput : public ::testing::Test {
 protected:
  void SetUp() override {
    options_.seconds = 0.5;
    options_.block_size = 1024;
    options_.signal = fixtures::FixtureSignal::kNoise;
    good_ = fixtures::EncodeFlacFixture(options_);
    ASSERT_FALSE(good_.empty());
    ASSERT_TRUE(fixtures::WriteFileBytes(dir_.File("good.flac"), good_));
    whole_ = testing::DeliveredForm(fixtures::DecodeFlacReference(dir_.File("good.flac")), 16);
  }

  std::unique_ptr<MediaSource> Open(const std::vector<uint8_t>& bytes,
                                    const char* name = "bad.flac") {
    const std::string path = dir_.File(name);
    EXPECT_TRUE(fixtures::WriteFileBytes(path, bytes));
    return std::unique_ptr<MediaSource>(CreateFlacSource(path.c_str(), TestHost::Services(44100)));
  }

  // The tag reader of the file Open wrote last under `name`.
  std::unique_ptr<TagReader> TagsOf(const char* name = "bad.flac") {
    return std::unique_ptr<TagReader>(
        CreateFlacTagReader(dir_.File(name).c_str(), TestHost::Services(44100)));
  }

  // The delivered doubles must be a prefix of the undamaged stream's first `trusted` doubles.
  void ExpectPrefix(const std::vector<double>& got, size_t trusted) {
    const size_t n = std::min(got.size(), trusted);
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(got[i], whole_[i]) << "double " << i;
  }

  fixtures::TempDir dir_;
  FlacFixtureOptions options_;
  std::vector<uint8_t> good_;
  std::vector<double> whole_;
};

TEST_F(FlacBadInput, NotAStreamGivesNoSource) {
  EXPECT_EQ(Open({}), nullptr) << "zero bytes";
  EXPECT_EQ(Open({'f', 'L', 'a', 'C'}), nullptr) << "magic only";

  std::mt19937 random(11);
  std::vector<uint8_t> noise(100000);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
  EXPECT_EQ(Open(noise), nullptr) << "random bytes";
  EXPECT_EQ(TagsOf(), nullptr) << "random bytes";

  // MPEG audio frames (whose sync word also matches a FLAC frame sync) behind an ID3v2 tag.
  std::vector<uint8_t> mp3 = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int frame = 0; frame < 100; ++frame) {
    const uint8_t header[] = {0xFF, 0xFB, 0x90, 0x64};
    mp3.insert(mp3.end(), header, header + 4);
    for (int i = 0; i < 413; ++i) mp3.push_back(static_cast<uint8_t>(random()));
  }
  EXPECT_EQ(Open(mp3, "song.flac"), nullptr) << "MP3 named .flac";
  EXPECT_EQ(TagsOf("song.flac"), nullptr) << "MP3 named .flac";
}

TEST_F(FlacBadInput, WhatIsNotAFileGivesNoSource) {
  const std::string folder = dir_.File("folder.flac");
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  EXPECT_EQ(CreateFlacSource(folder.c_str(), TestHost::Services(44100)), nullptr);
  const std::string fifo = dir_.File("pipe.flac");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(CreateFlacSource(fifo.c_str(), TestHost::Services(44100)), nullptr);
  EXPECT_EQ(CreateFlacSource(dir_.File("missing.flac").c_str(), TestHost::Services(44100)),
            nullptr);
  EXPECT_EQ(CreateFlacSource(dir_.File("good.flac.bak").c_str(), TestHost::Services(44100)),
            nullptr);
  EXPECT_EQ(CreateFlacSource(nullptr, TestHost::Services(44100)), nullptr);
}

TEST_F(FlacBadInput, TruncatedFilesDeliverAPrefixAndEnd) {
  for (size_t cut : {size_t{4}, size_t{20}, size_t{41}, size_t{42}, size_t{100}, good_.size() / 3,
                     good_.size() / 2, good_.size() - 1}) {
    std::unique_ptr<MediaSource> source =
        Open(std::vector<uint8_t>(good_.begin(), good_.begin() + cut));
    if (source == nullptr) continue;
    const std::vector<double> got = testing::ReadToEnd(*source);
    EXPECT_LT(got.size(), whole_.size()) << "cut at " << cut;
    ExpectPrefix(got, whole_.size());
  }
}

TEST_F(FlacBadInput, CorruptFramesMidStreamNeverHang) {
  for (unsigned seed = 1; seed <= 8; ++seed) {
    std::vector<uint8_t> damaged = good_;
    std::mt19937 random(seed);
    const size_t from = good_.size() / 2;
    for (int i = 0; i < 50; ++i)
      damaged[from + random() % (good_.size() - from)] = static_cast<uint8_t>(random());
    std::unique_ptr<MediaSource> source = Open(damaged);
    ASSERT_NE(source, nullptr);
    const std::vector<double> got = testing::ReadToEnd(*source, 4096, 100000);
    // libFLAC skips what fails its checks: never more than the stream, and nothing wrong before the
    // damage.
    EXPECT_LE(got.size(), whole_.size() + 2 * 1024) << "seed " << seed;
    EXPECT_GT(got.size(), 0u);
    ExpectPrefix(got, whole_.size() / 4);
  }
}

TEST_F(FlacBadInput, UntrustedStreamInfoValues) {
  FlacFixtureOptions zero_rate = options_;
  zero_rate.forced_sample_rate = 0;
  EXPECT_EQ(Open(fixtures::EncodeFlacFixture(zero_rate)), nullptr) << "rate 0";

  // A tiny file that claims 2^36 - 1 samples: opens, promises a long length, delivers what it has.
  FlacFixtureOptions huge = options_;
  huge.seconds = 0.01;
  huge.forced_total_samples = (int64_t{1} << 36) - 1;
  const std::vector<uint8_t> bytes = fixtures::EncodeFlacFixture(huge);
  ASSERT_LT(bytes.size(), 2000u);
  std::unique_ptr<MediaSource> source = Open(bytes);
  ASSERT_NE(source, nullptr);
  EXPECT_GT(source->GetLength(), 1e6);
  EXPECT_EQ(testing::ReadToEnd(*source).size(), 441u * 2);
}

// A legal stream of a few hundred bytes that states 1 Hz would resample every frame into
// gigabytes: rates below 1000 Hz give no source; 1000 Hz still plays, whole.
TEST_F(FlacBadInput, RatesBelowOneKilohertzGiveNoSource) {
  for (const int64_t rate : {1, 2, 999}) {
    FlacFixtureOptions tiny = options_;
    tiny.forced_sample_rate = rate;
    EXPECT_EQ(Open(fixtures::EncodeFlacFixture(tiny)), nullptr) << rate << " Hz";
  }
  FlacFixtureOptions lowest = options_;
  lowest.sample_rate = 1000;
  lowest.frequency = 50.0;
  lowest.seconds = 2.0;
  std::unique_ptr<MediaSource> source = Open(fixtures::EncodeFlacFixture(lowest));
  ASSERT_NE(source, nullptr);
  EXPECT_NEAR(static_cast<double>(testing::ReadToEnd(*source).size() / 2), 2.0 * 44100, 1.0);
}

// Where the first frame begins: after "fLaC" and every metadata block.
size_t FirstFrameOffset(const std::vector<uint8_t>& flac) {
  size_t at = 4;
  for (bool last = false; !last && at + 4 <= flac.size();) {
    last = (flac[at] & 0x80) != 0;
    at += 4 + ((size_t{flac[at + 1]} << 16) | (size_t{flac[at + 2]} << 8) | flac[at + 3]);
  }
  return at;
}

TEST_F(FlacBadInput, AStreamWithoutMarkerOrStreamInfoPlaysFromItsFirstFrameAndHasATagReader) {
  const std::vector<uint8_t> frames(
      good_.begin() + static_cast<std::ptrdiff_t>(FirstFrameOffset(good_)), good_.end());
  std::vector<uint8_t> garbage(3000);
  std::mt19937 random(5);
  for (uint8_t& b : garbage) b = static_cast<uint8_t>(random() % 0xFF);  // 0xFF would start a sync
  // "fLaC", then only a Vorbis comment block (the last one) before the frames.
  std::vector<uint8_t> no_info = {'f', 'L', 'a', 'C', 0x84, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0};
  no_info.insert(no_info.end(), frames.begin(), frames.end());
  std::vector<uint8_t> after_garbage = garbage;
  after_garbage.insert(after_garbage.end(), frames.begin(), frames.end());
  // A whole frame of another format whose check fails, among the garbage: not taken for the format.
  FlacFixtureOptions silent = options_;
  silent.sample_rate = 48000;
  silent.amplitude = 0.0;  // constant subframes: no 0xFF byte before the next frame's sync
  const std::vector<uint8_t> other = fixtures::EncodeFlacFixture(silent);
  const size_t other_start = FirstFrameOffset(other);
  size_t other_end = other_start + 2;
  while (other_end + 1 < other.size() &&
         !(other[other_end] == 0xFF && other[other_end + 1] == 0xF8))
    ++other_end;
  std::vector<uint8_t> bad_frame(other.begin() + static_cast<std::ptrdiff_t>(other_start),
                                 other.begin() + static_cast<std::ptrdiff_t>(other_end));
  bad_frame.back() ^= 0x5A;  // the frame's CRC-16
  std::vector<uint8_t> false_sync = garbage;
  false_sync.insert(false_sync.begin() + 100, bad_frame.begin(), bad_frame.end());
  false_sync.insert(false_sync.end(), frames.begin(), frames.end());
  const struct {
    const char* name;
    const std::vector<uint8_t>& bytes;
  } cases[] = {{"starts at a frame", frames},
               {"after garbage bytes", after_garbage},
               {"marker without stream information", no_info},
               {"a false sync in the garbage", false_sync}};
  for (const auto& c : cases) {
    std::unique_ptr<MediaSource> source = Open(c.bytes);
    ASSERT_NE(source, nullptr) << c.name;
    EXPECT_EQ(source->GetSampleRate(), 44100.0) << c.name;
    EXPECT_EQ(source->GetBitsPerSample(), 16) << c.name;
    EXPECT_EQ(source->GetLength(), 0.0) << c.name;
    const std::vector<double> got = testing::ReadToEnd(*source);
    EXPECT_EQ(got.size(), whole_.size()) << c.name;
    ExpectPrefix(got, whole_.size());
    // Like any FLAC file that plays it has a tag reader, so the library lists it: no tags.
    const std::unique_ptr<TagReader> tags = TagsOf();
    ASSERT_NE(tags, nullptr) << c.name;
    EXPECT_STREQ(tags->GetType(), "FLAC") << c.name;
    EXPECT_STREQ(tags->GetTitle(), "bad.flac") << c.name;
    EXPECT_STREQ(tags->GetArtist(), "") << c.name;
    EXPECT_STREQ(tags->GetComment(), "") << c.name;
  }
}

TEST_F(FlacBadInput, AFileTruncatedWhileOpenEnds) {
  FlacFixtureOptions longer = options_;
  longer.seconds = 5.0;
  const std::string path = dir_.File("long.flac");
  ASSERT_TRUE(fixtures::WriteFlacFixture(path, longer));
  for (int mode : {-1, 0, 1, 2}) {
    ASSERT_TRUE(fixtures::WriteFlacFixture(path, longer));
    std::unique_ptr<MediaSource> source(
        CreateFlacSource(path.c_str(), TestHost::Services(44100, mode)));
    ASSERT_NE(source, nullptr);
    std::vector<double> buffer(4096);
    for (int i = 0; i < 10; ++i) ASSERT_GT(source->ReadSamples(buffer.data(), 4096), 0);
    ASSERT_EQ(::truncate(path.c_str(), 30000), 0);
    const std::vector<double> rest = testing::ReadToEnd(*source, 4096, 100000);
    EXPECT_LT(rest.size(), static_cast<size_t>(5 * 44100 * 2)) << "mode " << mode;
    double after[2];
    EXPECT_EQ(source->ReadSamples(after, 2), 0);
  }
}

}  // namespace
}  // namespace axo::flac
