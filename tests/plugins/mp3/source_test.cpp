// The MP3 source against libmpg123's own decoding of lame-made files, and over hand-built
// Layer II streams and tag layouts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <random>

#include "plugins/mp3/cache_location.h"
#include "plugins/mp3/index_cache_file.h"
#include "plugins/mp3/mp3_source.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/plugins/mp3/file_test.h"
#include "tests/plugins/mp3/mp3_fixture.h"
#include "tests/support/device_rate_host.h"

namespace axo::mp3 {
namespace {

using testing::Bytes;
using testing::FrameSpec;
using testing::Version;

std::unique_ptr<Mp3Source> OpenAt(const std::string& path, double device_rate) {
  auto source = std::make_unique<Mp3Source>();
  if (!source->Open(path.c_str(), axo::testing::HostAt(device_rate))) return nullptr;
  return source;
}

std::vector<double> ReadAll(MediaSource* source) {
  std::vector<double> out;
  double block[4096];
  for (;;) {
    const int n = source->ReadSamples(block, 4096);
    if (n == 0) break;
    out.insert(out.end(), block, block + n);
  }
  return out;
}

// The reference as stereo doubles.
std::vector<double> ReferenceStereo(const std::string& path, long* rate) {
  const testing::ReferenceDecode ref = testing::DecodeWithMpg123(path);
  EXPECT_TRUE(ref.ok) << path;
  *rate = ref.rate;
  std::vector<double> out;
  for (size_t i = 0; i < ref.samples.size(); ++i) {
    out.push_back(ref.samples[i]);
    if (ref.channels == 1) out.push_back(ref.samples[i]);
  }
  return out;
}

// Both decoders run the same core on the same frames, so the streams agree exactly; the float
// samples only widen to double.
void ExpectSameSamples(const std::vector<double>& ours, const std::vector<double>& reference,
                       const std::string& name) {
  ASSERT_EQ(ours.size(), reference.size()) << name;
  size_t differing = 0;
  for (size_t i = 0; i < ours.size(); ++i) differing += ours[i] != reference[i];
  EXPECT_EQ(differing, 0u) << name;
}

using Mp3SourceTest = testing::FileTest;

TEST_F(Mp3SourceTest, DecodesLikeLibmpg123AcrossVersionsModesAndRates) {
  struct Case {
    const char* name;
    testing::LameOptions options;
    int samples_per_frame;
  } cases[] = {
      {"mpeg1 stereo cbr", {44100, 2, 0.5, 440, {"-b", "128"}}, 1152},
      {"mpeg1 mono vbr", {44100, 1, 0.5, 440, {"-V", "5"}}, 1152},
      {"mpeg1 48k 320", {48000, 2, 0.4, 1000, {"-b", "320"}}, 1152},
      {"mpeg1 32k no xing", {32000, 2, 0.4, 300, {"-b", "96", "-t"}}, 1152},
      {"mpeg2 stereo", {22050, 2, 0.5, 440, {"-b", "64"}}, 576},
      {"mpeg2 mono vbr", {16000, 1, 0.5, 440, {"-V", "6"}}, 576},
      {"mpeg2.5 stereo", {11025, 2, 0.5, 440, {"-b", "32"}}, 576},
      {"mpeg2.5 mono", {8000, 1, 0.5, 440, {"-b", "16"}}, 576},
  };
  for (const Case& c : cases) {
    const Bytes file = testing::EncodeWithLame(c.options);
    ASSERT_FALSE(file.empty()) << c.name;
    const std::string path = Write("tone.mp3", file);
    auto source = OpenAt(path, c.options.sample_rate);
    ASSERT_NE(source, nullptr) << c.name;
    EXPECT_EQ(source->GetSampleRate(), c.options.sample_rate) << c.name;
    long rate = 0;
    const std::vector<double> reference = ReferenceStereo(path, &rate);
    EXPECT_EQ(rate, c.options.sample_rate);
    const std::vector<double> ours = ReadAll(source.get());
    ExpectSameSamples(ours, reference, c.name);
    // Every frame counts in the length, the Xing/Info frame included.
    const size_t frames = reference.size() / 2 / c.samples_per_frame;
    EXPECT_DOUBLE_EQ(source->GetLength(),
                     static_cast<double>(frames * c.samples_per_frame) / c.options.sample_rate)
        << c.name;
    EXPECT_EQ(source->GetPosition(), source->GetLength()) << c.name;
    double block[4096];
    EXPECT_EQ(source->ReadSamples(block, 4096), 0);
    EXPECT_EQ(source->GetPosition(), source->GetLength());
  }
}

TEST_F(Mp3SourceTest, LayerTwoStreamsOfEveryVersion) {
  struct Case {
    FrameSpec spec;
    int rate;
  } cases[] = {
      {{Version::kMpeg1, 2, 9, 0, false, false}, 44100},
      {{Version::kMpeg1, 2, 4, 2, true, false}, 32000},
      {{Version::kMpeg2, 2, 8, 0, false, false}, 22050},
      {{Version::kMpeg2, 2, 8, 1, true, false}, 24000},
      {{Version::kMpeg25, 2, 8, 0, false, false}, 11025},
      {{Version::kMpeg25, 2, 4, 2, true, false}, 8000},
  };
  for (const Case& c : cases) {
    const int frames = 40;
    const std::string path = Write("layer2.mp3", testing::SilentFrames(c.spec, frames));
    auto source = OpenAt(path, c.rate);
    ASSERT_NE(source, nullptr) << c.rate;
    EXPECT_DOUBLE_EQ(source->GetLength(), frames * 1152.0 / c.rate);
    const std::vector<double> ours = ReadAll(source.get());
    EXPECT_EQ(ours.size(), static_cast<size_t>(frames) * 1152 * 2) << c.rate;
    for (double v : ours) ASSERT_EQ(v, 0.0);
  }
}

// Layer II frames with random payloads decode to non-zero audio (Layer II keeps no reservoir, so
// every frame stands alone); ours must match libmpg123 reading the same file itself.
TEST_F(Mp3SourceTest, LayerTwoPayloadsDecodeLikeLibmpg123) {
  const FrameSpec specs[] = {
      {Version::kMpeg1, 2, 10, 0, false, false},
      {Version::kMpeg1, 2, 6, 1, true, false},
      {Version::kMpeg2, 2, 10, 0, false, false},
      {Version::kMpeg25, 2, 8, 1, true, false},
  };
  std::mt19937 random(7);
  for (const FrameSpec& spec : specs) {
    Bytes file = testing::SilentFrames(spec, 30);
    const size_t length = static_cast<size_t>(testing::FrameLength(spec));
    for (size_t at = 0; at < file.size(); at += length) {
      // Bytes without 0xFF, so no payload holds anything that looks like a header.
      for (size_t i = 4; i < length; ++i) file[at + i] = static_cast<uint8_t>(random() % 255);
    }
    const std::string path = Write("noise2.mp3", file);
    long rate = 0;
    const std::vector<double> reference = ReferenceStereo(path, &rate);
    auto source = OpenAt(path, static_cast<double>(rate));
    ASSERT_NE(source, nullptr);
    const std::vector<double> ours = ReadAll(source.get());
    ExpectSameSamples(ours, reference, "layer II rate " + std::to_string(rate));
    size_t non_zero = 0;
    for (double v : ours) non_zero += v != 0.0;
    EXPECT_GT(non_zero, ours.size() / 4);
  }
}

TEST_F(Mp3SourceTest, TagsAndJunkAroundTheAudio) {
  const Bytes audio = testing::EncodeWithLame({44100, 2, 0.3, 440, {"-b", "128"}});
  ASSERT_FALSE(audio.empty());
  long rate = 0;
  const std::vector<double> plain = ReferenceStereo(Write("plain.mp3", audio), &rate);
  const Bytes id3 =
      testing::Id3v2Tag(3, {{"TIT2", testing::TextFrameBody(0, testing::Latin1("x"))}}, 0, 1978);
  // Frame-like bytes inside a tag must not be taken for audio.
  Bytes false_sync = testing::SilentFrames({}, 3);
  const Bytes sync_tag = testing::Id3v2Tag(3, {{"PRIV", testing::Concat({{'x', 0}, false_sync})}});
  const Bytes v1 = testing::Id3v1Tag({"t", "a", "", "", "", 0, 255});
  const Bytes ape = testing::ApeTag({{"Title", "x"}});
  Bytes footer_only(ape.begin() + 32, ape.end());
  footer_only[footer_only.size() - 32 + 23] = 0;  // flags: no header
  const Bytes lyrics = testing::Latin1("LYRICSBEGININD00002  LYR00005hello000031LYRICS200");
  const Bytes junk(777, 0x11);
  const int64_t audio_size = static_cast<int64_t>(audio.size());
  // The last frame is delivered whatever follows it inside the audio range, so every file plays
  // as long as it says it is.
  struct Case {
    const char* name;
    Bytes file;
    int64_t start, end;
  } cases[] = {
      {"2000-byte id3v2 and id3v1", testing::Concat({id3, audio, v1}), 2000, 2000 + audio_size},
      {"ape at the end", testing::Concat({audio, ape}), 0, audio_size},
      {"ape without a header", testing::Concat({audio, footer_only}), 0, audio_size},
      {"ape then id3v1", testing::Concat({audio, ape, v1}), 0,
       audio_size + static_cast<int64_t>(ape.size())},
      {"a second id3v2 at the end", testing::Concat({audio, id3}), 0, audio_size + 2000},
      {"lyrics3 then id3v1", testing::Concat({audio, lyrics, v1}), 0,
       audio_size + static_cast<int64_t>(lyrics.size())},
      {"trailing junk", testing::Concat({audio, junk}), 0, audio_size + 777},
      {"false sync inside id3v2", testing::Concat({sync_tag, audio}),
       static_cast<int64_t>(sync_tag.size()), static_cast<int64_t>(sync_tag.size()) + audio_size},
  };
  for (const Case& c : cases) {
    auto source = OpenAt(Write("tagged.mp3", c.file), 44100);
    ASSERT_NE(source, nullptr) << c.name;
    EXPECT_EQ(source->StartOffset(), c.start) << c.name;
    EXPECT_EQ(source->EndOffset(), c.end) << c.name;
    EXPECT_DOUBLE_EQ(source->GetLength(), static_cast<double>(plain.size() / 2) / 44100) << c.name;
    ExpectSameSamples(ReadAll(source.get()), plain, c.name);
  }
  // Junk in front: the index finds the first frame after it.
  auto source = OpenAt(Write("junk.mp3", testing::Concat({junk, audio})), 44100);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->StartOffset(), static_cast<int64_t>(junk.size()));
  ExpectSameSamples(ReadAll(source.get()), plain, "junk in front");
}

// A last frame cut short does not play, and the length does not count it, whatever follows it:
// also where the tag after it is longer than what is missing.
TEST_F(Mp3SourceTest, ATruncatedLastFrameIsNeitherDeliveredNorCounted) {
  const FrameSpec spec;  // 128 kbit/s at 44100 Hz: 417 bytes a frame
  const Bytes frames = testing::SilentFrames(spec, 6);
  const Bytes v1 = testing::Id3v1Tag({"t", "a", "", "", "", 0, 255});
  const Bytes ape = testing::ApeTag({{"Comment", std::string(600, 'c')}});
  const struct {
    const char* name;
    size_t kept;  // bytes of the seventh frame
    Bytes tail;
  } cases[] = {{"at the file end", 100, {}},
               {"before an id3v1 tag", 100, v1},
               {"before an id3v1 tag longer than the missing part", 350, v1},
               {"before an apev2 tag", 100, ape},
               {"a header alone before an apev2 tag", 4, ape}};
  for (const auto& c : cases) {
    const Bytes part(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(c.kept));
    auto source = OpenAt(Write("cut.mp3", testing::Concat({frames, part, c.tail})), 44100);
    ASSERT_NE(source, nullptr) << c.name;
    EXPECT_DOUBLE_EQ(source->GetLength(), 6 * 1152 / 44100.0) << c.name;
    EXPECT_EQ(ReadAll(source.get()).size(), 6u * 1152 * 2) << c.name;
  }
}

// Frames of 32 bytes and less (MPEG-2 at 8 kbit/s, here also after lame's Xing frame): the last
// one, ending at the end of the file or where a tag begins, plays and is counted.
TEST_F(Mp3SourceTest, AShortLastFrameIsCountedAsItIsDelivered) {
  const FrameSpec low{Version::kMpeg2, 3, 1, 1, true, false};  // 8 kbit/s at 24000 Hz
  ASSERT_LE(testing::FrameLength(low), 32);
  const Bytes v1 = testing::Id3v1Tag({"t", "a", "", "", "", 0, 255});
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"lame vbr", testing::EncodeWithLame({22050, 1, 0.5, 440, {"-V", "9"}})},
      {"hand-built", testing::SilentFrames(low, 20)},
      {"hand-built before an id3v1 tag", testing::Concat({testing::SilentFrames(low, 20), v1})}};
  for (const auto& c : cases) {
    const std::string path = Write("short.mp3", c.file);
    long rate = 0;
    const std::vector<double> reference = ReferenceStereo(path, &rate);
    auto source = OpenAt(path, static_cast<double>(rate));
    ASSERT_NE(source, nullptr) << c.name;
    EXPECT_DOUBLE_EQ(source->GetLength(), static_cast<double>(reference.size() / 2) / rate)
        << c.name;
    ExpectSameSamples(ReadAll(source.get()), reference, c.name);
  }
}

TEST_F(Mp3SourceTest, AnId3v2SizeRunningPastTheFileEndLeavesTheAudioAfterItsHeader) {
  // A tag header that claims 256 MiB, then ten frames: they are found from byte 10 on.
  const Bytes header = {'I', 'D', '3', 3, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F};
  for (int version : {3, 4}) {
    Bytes tag = header;
    tag[3] = static_cast<uint8_t>(version);
    tag[5] = version == 4 ? 0x10 : 0;  // a footer flag adds nothing to a size already too long
    auto source =
        OpenAt(Write("long-tag.mp3", testing::Concat({tag, testing::SilentFrames({}, 10)})), 44100);
    ASSERT_NE(source, nullptr) << version;
    EXPECT_EQ(source->StartOffset(), 10) << version;
    EXPECT_DOUBLE_EQ(source->GetLength(), 10 * 1152 / 44100.0) << version;
    EXPECT_EQ(ReadAll(source.get()).size(), 10u * 1152 * 2) << version;
  }
}

TEST_F(Mp3SourceTest, BytesLeftAfterTheLastReadAreStillSearched) {
  // No index (a single frame has no successor to confirm it), a false header in front whose
  // frame is refused, and everything read in the first 4096 bytes: the real frame is still found.
  const Bytes false_header = {0xFF, 0xFB, 0x12, 0x34};
  const Bytes file =
      testing::Concat({false_header, Bytes(200, 0x20), testing::SilentFrames({}, 1)});
  auto source = OpenAt(Write("one.mp3", file), 44100);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->GetLength(), 0.0);
  EXPECT_EQ(ReadAll(source.get()).size(), 1152u * 2);
}

TEST_F(Mp3SourceTest, WithoutAnIndexReadingStartsWhereTheTagsEnd) {
  // The scan finds no frame (the one real frame has no successor), so the source starts after the
  // ID3v2 tag, not at 0 where frames hide inside the tag.
  const Bytes tag =
      testing::Id3v2Tag(3, {{"PRIV", testing::Concat({{'x', 0}, testing::SilentFrames({}, 3)})}});
  auto source =
      OpenAt(Write("hidden.mp3", testing::Concat({tag, testing::SilentFrames({}, 1)})), 44100);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->GetLength(), 0.0);
  EXPECT_EQ(source->StartOffset(), static_cast<int64_t>(tag.size()));
  EXPECT_EQ(ReadAll(source.get()).size(), 1152u * 2);
}

TEST_F(Mp3SourceTest, LengthsBeyondThirtyTwoBitsOfSamples) {
  // Over 2^31 samples (13.8 hours at 44.1 kHz): a cache file listing 1.9 million frames, 24 bytes
  // apart, as dense as frames can be, and an MP3 file of three real frames followed by a frame
  // header every 24 bytes (the cache is only trusted where the file holds the frames it names).
  constexpr uint32_t kFrames = 1900000;
  Bytes file = testing::SilentFrames({}, 3);
  const size_t real_frames = file.size();
  file.resize(size_t{kFrames} * 24 + 1000, 0);
  for (size_t at = (real_frames + 23) / 24 * 24; at + 4 <= file.size(); at += 24) {
    std::copy_n(file.begin(), 4, file.begin() + static_cast<std::ptrdiff_t>(at));
  }
  const std::string path = Write("long.mp3", file);
  FileStatus status;
  ASSERT_TRUE(ReadFileStatus(path, &status));
  Bytes cache(24 + 4 * size_t{kFrames}, 0);
  auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) cache[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  std::copy_n("RIDX", 4, cache.begin());
  put(4, static_cast<uint32_t>(status.modified));
  put(8, static_cast<uint32_t>(status.size));
  put(12, kFrames);
  for (uint32_t k = 0; k < kFrames; ++k) put(16 + 4 * size_t{k}, 24 * k);
  const std::string cache_path = FrameIndexCachePath(FrameIndexCacheFolder(), path);
  ASSERT_TRUE(fixtures::WriteFileBytes(cache_path, cache));

  auto source = OpenAt(path, 44100);
  ASSERT_NE(source, nullptr);
  EXPECT_DOUBLE_EQ(source->GetLength(), kFrames * 1152.0 / 44100);
  source.reset();
  std::remove(cache_path.c_str());
}

TEST_F(Mp3SourceTest, ZerosInTheMiddlePassTheSkipLimit) {
  const Bytes frames = testing::SilentFrames({}, 20);
  const Bytes loud = testing::EncodeWithLame({44100, 2, 0.3, 440, {"-b", "128", "-t"}});
  const std::string path = Write("gap.mp3", testing::Concat({loud, Bytes(400000, 0), frames}));
  auto source = OpenAt(path, 44100);
  ASSERT_NE(source, nullptr);
  long rate = 0;
  const std::vector<double> before = ReferenceStereo(Write("loud.mp3", loud), &rate);
  ExpectSameSamples(ReadAll(source.get()), before, "stops at the gap");
  EXPECT_EQ(source->GetPosition(), source->GetLength());
}

TEST_F(Mp3SourceTest, ResamplesToTheDeviceRateAndDuplicatesMono) {
  const Bytes file = testing::EncodeWithLame({22050, 1, 0.5, 440, {"-b", "32"}});
  const std::string path = Write("mono.mp3", file);
  auto source = OpenAt(path, 48000);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->GetSampleRate(), 22050);
  const std::vector<double> out = ReadAll(source.get());
  long rate = 0;
  const size_t in_frames = ReferenceStereo(path, &rate).size() / 2;
  const double expected = in_frames * 48000.0 / 22050.0;
  EXPECT_NEAR(static_cast<double>(out.size() / 2), expected, 2.0);
  for (size_t i = 0; i + 1 < out.size(); i += 2) ASSERT_EQ(out[i], out[i + 1]);
}

TEST_F(Mp3SourceTest, ReadSamplesReturnsWholeCountsUntilTheEnd) {
  const std::string path = Write("c.mp3", testing::SilentFrames({}, 10));
  auto source = OpenAt(path, 44100);
  ASSERT_NE(source, nullptr);
  double block[1000];
  int total = 0;
  for (;;) {
    const int n = source->ReadSamples(block, 1000);
    if (n == 0) break;
    total += n;
    if (total < 10 * 1152 * 2) {
      EXPECT_EQ(n, 1000);
      EXPECT_DOUBLE_EQ(source->GetPosition(), total / 2 / 44100.0);
    }
  }
  EXPECT_EQ(total, 10 * 1152 * 2);
}

}  // namespace
}  // namespace axo::mp3
