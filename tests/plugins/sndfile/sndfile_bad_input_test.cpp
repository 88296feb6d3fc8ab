// Damaged, foreign and lying files: each gives no source, or a source that delivers what decodes
// and then ends.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <random>

#include "plugins/sndfile/sndfile_format.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/flac_fixture.h"
#include "tests/plugins/mp3/mp3_fixture.h"
#include "tests/plugins/sndfile/sndfile_fixture.h"
#include "tests/support/read_to_end.h"
#include "tests/support/test_host.h"

namespace axo::sndfile {
namespace {

using axo::testing::ReadToEnd;
using axo::testing::TestHost;
using testing::SoxFile;

class SndfileBadInput : public ::testing::Test {
 protected:
  // A file of `name` made by sox, its bytes, and what libsndfile reads from it.
  struct Good {
    std::vector<uint8_t> bytes;
    std::vector<double> whole;
    double rate;
  };
  Good Make(const char* name) {
    SoxFile file{44100, 2};
    file.seconds = 0.5;
    const std::string path = dir_.File(std::string("good-") + name);
    EXPECT_TRUE(name == std::string("good.opus") ? testing::WriteOpus(path, 2, 0.5, {})
                                                 : file.Write(path));
    const testing::LibsndfileRead read = testing::ReadWithLibsndfile(path);
    return Good{fixtures::ReadFileBytes(path), testing::Stereo(read),
                static_cast<double>(read.rate)};
  }

  std::unique_ptr<MediaSource> Open(const std::vector<uint8_t>& bytes, const std::string& name,
                                    double device_rate = 44100) {
    const std::string path = dir_.File(name);
    EXPECT_TRUE(fixtures::WriteFileBytes(path, bytes));
    return std::unique_ptr<MediaSource>(
        CreateSndfileSource(path.c_str(), TestHost::Services(device_rate)));
  }

  // What was delivered must be a prefix of the undamaged stream (within `tolerance`).
  static void ExpectPrefix(const std::vector<double>& got, const std::vector<double>& whole,
                           size_t trusted, double tolerance) {
    const size_t n = std::min({got.size(), whole.size(), trusted});
    for (size_t i = 0; i < n; ++i) ASSERT_NEAR(got[i], whole[i], tolerance) << "double " << i;
  }

  fixtures::TempDir dir_;
};

TEST_F(SndfileBadInput, WhatIsNotOneOfTheFormatsGivesNoSource) {
  std::mt19937 random(7);
  std::vector<uint8_t> noise(100000);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
  fixtures::FlacFixtureOptions flac;
  flac.seconds = 0.1;
  SoxFile au{44100, 2};
  ASSERT_TRUE(au.Write(dir_.File("sound.au")));
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty.wav", {}},
      {"magic.wav", {'R', 'I', 'F', 'F'}},
      {"header.wav", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}},
      {"magic.ogg", {'O', 'g', 'g', 'S'}},
      {"random.wav", noise},
      {"random.opus", noise},
      {"random.aiff", noise},
      // libsndfile reads these by their contents; the names promise something else.
      {"flac.wav", fixtures::EncodeFlacFixture(flac)},
      {"au.aiff", fixtures::ReadFileBytes(dir_.File("sound.au"))},
      // A comment chunk whose size runs past the end: libsndfile seeks beyond the file to skip
      // it and must find nothing there (a reader clamped at the end kept it parsing forever).
      {"past-the-end.aiff",
       std::vector<uint8_t>{
           0x46, 0x4f, 0x52, 0x4d, 0x00, 0x00, 0x09, 0xb0, 0x41, 0x49, 0x46, 0x46, 0x43, 0x4f, 0x4d,
           0x54, 0x00, 0x12, 0x00, 0xaf, 0x41, 0x4e, 0x4e, 0x4f, 0x90, 0x00, 0x18, 0x40, 0x0b, 0xfa,
           0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x53, 0x53, 0x4e, 0x44, 0x00, 0x00, 0x09, 0x68,
           0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0b, 0x46, 0xf5, 0x03, 0x46, 0xf5, 0x1e,
           0x0a, 0x5f, 0x1e, 0x0a, 0x5f, 0x34, 0xcd, 0x14, 0x39, 0xcd, 0x14, 0x4d, 0x76, 0xcd, 0x4d,
           0x76, 0xcd, 0x58, 0xd1, 0xd5, 0x58, 0xd1, 0xd5, 0x58, 0xf8, 0x27, 0x58, 0xf8, 0x27, 0x4f,
           0x39, 0x60, 0x4f, 0x39, 0x60, 0x3b, 0x8a, 0xb8, 0x3b, 0x8a, 0xb8, 0xb5, 0x58, 0x14, 0x21,
           0x58, 0x14, 0x02, 0xb8, 0x56, 0xa6, 0x89, 0x7d, 0xa6, 0x89, 0x49, 0x05, 0xea, 0x49, 0x05,
           0x88, 0xe2, 0xc6, 0x33, 0x8c, 0xc6, 0x33, 0x8c, 0xe1, 0xf4, 0x3b, 0xe1, 0xf4, 0x3b,
       }},
  };
  for (const auto& c : cases) EXPECT_EQ(Open(c.bytes, c.name), nullptr) << c.name;
}

TEST_F(SndfileBadInput, WhatIsNotAFileGivesNoSource) {
  const std::string folder = dir_.File("folder.wav");
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  const std::string fifo = dir_.File("pipe.ogg");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_TRUE(SoxFile{}.Write(dir_.File("good.wav")));
  for (const std::string& path :
       {folder, fifo, dir_.File("missing.wav"), dir_.File("good.wav.bak")}) {
    EXPECT_EQ(CreateSndfileSource(path.c_str(), TestHost::Services(44100)), nullptr) << path;
    EXPECT_EQ(CreateSndfileTagReader(path.c_str(), TestHost::Services(44100)), nullptr) << path;
  }
  EXPECT_EQ(CreateSndfileSource(nullptr, TestHost::Services(44100)), nullptr);
}

// A file of one format named as another of the plug-in's opens as what it holds.
TEST_F(SndfileBadInput, AFileNamedAsAnotherOfTheFormatsOpensAsWhatItHolds) {
  const Good wav = Make("good.wav");
  std::unique_ptr<MediaSource> source = Open(wav.bytes, "really-wav.ogg");
  ASSERT_NE(source, nullptr);
  EXPECT_STREQ(source->GetType(), "WAV");
  EXPECT_EQ(ReadToEnd(*source), wav.whole);
}

TEST_F(SndfileBadInput, TruncatedFilesDeliverAPrefixAndEnd) {
  for (const char* name : {"good.wav", "good.aiff", "good.ogg", "good.opus"}) {
    const Good good = Make(name);
    const std::string extension = std::strrchr(name, '.');
    const double tolerance = extension == ".ogg" || extension == ".opus" ? 1e-6 : 0.0;
    for (size_t cut : {size_t{12}, size_t{40}, size_t{60}, size_t{200}, good.bytes.size() / 3,
                       good.bytes.size() / 2, good.bytes.size() - 1}) {
      std::unique_ptr<MediaSource> source =
          Open(std::vector<uint8_t>(good.bytes.begin(), good.bytes.begin() + cut),
               "cut" + extension, good.rate);
      if (source == nullptr) continue;
      const std::vector<double> got = ReadToEnd(*source, 4096, 10000);
      EXPECT_LE(got.size(), good.whole.size()) << name << " cut at " << cut;
      // libsndfile refuses a cut Ogg stream; a cut WAV or AIFF delivers its whole frames.
      ExpectPrefix(got, good.whole, got.size() > 8192 ? got.size() - 8192 : 0, tolerance);
    }
  }
}

TEST_F(SndfileBadInput, CorruptOggPagesNeverHang) {
  for (const char* name : {"good.ogg", "good.opus"}) {
    const Good good = Make(name);
    for (unsigned seed = 1; seed <= 6; ++seed) {
      std::vector<uint8_t> damaged = good.bytes;
      std::mt19937 random(seed);
      const size_t from = damaged.size() / 3;
      for (int i = 0; i < 40; ++i)
        damaged[from + random() % (damaged.size() - from)] = static_cast<uint8_t>(random());
      std::unique_ptr<MediaSource> source =
          Open(damaged, std::string("damaged") + std::strrchr(name, '.'), good.rate);
      if (source == nullptr) continue;
      const std::vector<double> got = ReadToEnd(*source, 4096, 10000);
      EXPECT_LE(got.size(), good.whole.size() + 2 * 48000) << name << " seed " << seed;
      ExpectPrefix(got, good.whole, good.whole.size() / 4, 1e-6);
    }
  }
}

// Where a sox file's data size is, and the file with `value` written there in little-endian.
size_t DataSizeOffset(const std::vector<uint8_t>& wav) {
  const auto data_at =
      std::search(wav.begin(), wav.end(), std::begin("data"), std::end("data") - 1);
  EXPECT_NE(data_at, wav.end());
  return static_cast<size_t>(data_at - wav.begin()) + 4;
}

std::vector<uint8_t> WithSize(std::vector<uint8_t> bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
  return bytes;
}

// Writers that stream leave the data size (and the form's) at 0 or at an early count, or at
// 0xFFFFFFFF; each such file is decoded to its real end. A chunk after an honest data size is not
// audio.
TEST_F(SndfileBadInput, AWavHeaderThatLiesAboutItsLengthIsDecodedToTheRealEnd) {
  const Good good = Make("good.wav");
  const size_t size_at = DataSizeOffset(good.bytes);
  for (uint32_t stated : {0u, 4000u, 4001u, 0xFFFFFFFFu, 0x7FFFF000u}) {
    // Both sizes as the writer last wrote them: the form ends with the data it counted.
    const uint64_t form = std::min<uint64_t>(size_at - 4 + uint64_t{stated}, 0xFFFFFFFF);
    const std::vector<uint8_t> bytes =
        WithSize(WithSize(good.bytes, size_at, stated), 4, static_cast<uint32_t>(form));
    std::unique_ptr<MediaSource> source = Open(bytes, "lying.wav");
    ASSERT_NE(source, nullptr) << stated;
    EXPECT_DOUBLE_EQ(source->GetLength(), 0.5) << stated;
    EXPECT_EQ(ReadToEnd(*source), good.whole) << stated;
  }

  std::vector<uint8_t> with_chunk = WithSize(good.bytes, size_at, 4000);
  const uint8_t list[] = {'L', 'I', 'S', 'T', 4, 0, 0, 0, 'I', 'N', 'F', 'O'};
  with_chunk.insert(with_chunk.begin() + static_cast<std::ptrdiff_t>(size_at + 4 + 4000),
                    std::begin(list), std::end(list));
  std::unique_ptr<MediaSource> source = Open(with_chunk, "chunk-after.wav");
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(ReadToEnd(*source).size(), 2000u);
}

// What follows a data chunk that the form does not end with is a chunk, however damaged; tags
// appended after the form are no audio either. Only the data chunk plays, as stated.
TEST_F(SndfileBadInput, BytesAfterTheDataChunkThatAreNotAudioDoNotPlay) {
  const Good good = Make("good.wav");
  const size_t size_at = DataSizeOffset(good.bytes);
  std::vector<uint8_t> body(580);
  std::mt19937 random(3);
  for (uint8_t& b : body) b = static_cast<uint8_t>(random());
  // `trailer` after the sox file, the form's size covering it or not.
  const auto appended = [&](const std::vector<uint8_t>& trailer, bool in_form) {
    const std::vector<uint8_t> bytes = mp3::testing::Concat({good.bytes, trailer});
    return in_form ? WithSize(bytes, 4, static_cast<uint32_t>(bytes.size() - 8)) : bytes;
  };
  const std::vector<uint8_t> id3v2 = mp3::testing::Id3v2Tag(
      3, {{"TIT2", mp3::testing::TextFrameBody(0, mp3::testing::Latin1("Song"))}});
  const std::vector<uint8_t> id3v1 = mp3::testing::Id3v1Tag({"Song", "", "", "", "", 0, 255});
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    size_t doubles;
  } cases[] = {
      {"a chunk whose size runs past the end",
       appended(mp3::testing::Concat({{'L', 'I', 'S', 'T', 0, 0, 1, 0}, body}), true),
       good.whole.size()},
      {"a chunk header of garbage",
       appended(mp3::testing::Concat({{1, 0x9C, 'I', 0, 0xF0, 0xFF, 0xFF, 0x7F}, body}), true),
       good.whole.size()},
      {"an appended id3v2 tag", appended(id3v2, false), good.whole.size()},
      {"an appended id3v1 tag", appended(id3v1, false), good.whole.size()},
      {"a short data size in a form that goes on", WithSize(good.bytes, size_at, 4000), 2000},
  };
  for (const auto& c : cases) {
    std::unique_ptr<MediaSource> source = Open(c.bytes, "trailer.wav");
    ASSERT_NE(source, nullptr) << c.name;
    EXPECT_DOUBLE_EQ(source->GetLength(), static_cast<double>(c.doubles / 2) / 44100) << c.name;
    const std::vector<double> got = ReadToEnd(*source);
    EXPECT_EQ(got, std::vector<double>(good.whole.begin(), good.whole.begin() + c.doubles))
        << c.name;
  }
}

// A damaged INFO list (an odd-sized INAM followed by subchunks with sizes near 4 GB) kept
// libsndfile 1.2 busy for minutes on opening: in a LIST chunk and in an INFO chunk of its own at
// the top level, before the audio or after it, in RIFF and RF64 files alike. The audio around it
// plays as in the undamaged file, and neither the source nor the tags take long.
// `rf64` with its ds64 chunk's own size field set to `size`.
std::vector<uint8_t> Ds64Sized(std::vector<uint8_t> rf64, uint32_t size) {
  for (int i = 0; i < 4; ++i) rf64[16 + i] = static_cast<uint8_t>(size >> (8 * i));
  return rf64;
}

TEST_F(SndfileBadInput, ADamagedInfoListNeitherHangsNorHidesTheAudio) {
  const Good good = Make("good.wav");
  const auto data_at =
      std::search(good.bytes.begin(), good.bytes.end(), std::begin("data"), std::end("data") - 1);
  ASSERT_NE(data_at, good.bytes.end());
  const std::vector<uint8_t> damaged = {'I',  'N',  'A',  'M',  5,    0,    0,    0,    0,
                                        'd',  0,    'I',  'e',  'e',  'S',  0xFF, 0xFF, 0xFF,
                                        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF7,
                                        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 0x28, 0, 0, 0, 'I', 'N', 'F', 'O'};
  list.insert(list.end(), damaged.begin(), damaged.end());
  std::vector<uint8_t> info = {'I', 'N', 'F', 'O', 0x24, 0, 0, 0};
  info.insert(info.end(), damaged.begin(), damaged.end());
  // `chunk` before the data chunk or after it, the RIFF size fixed up.
  const auto with = [&](const std::vector<uint8_t>& chunk, bool first) {
    std::vector<uint8_t> bytes = good.bytes;
    bytes.insert(first ? bytes.begin() + (data_at - good.bytes.begin()) : bytes.end(),
                 chunk.begin(), chunk.end());
    const uint32_t riff_size = static_cast<uint32_t>(bytes.size() - 8);
    for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<uint8_t>(riff_size >> (8 * i));
    return bytes;
  };
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"list-first.wav", with(list, true)},
      {"info-first.wav", with(info, true)},
      {"list-last.wav", with(list, false)},
      {"rf64-list-first.wav", testing::AsRf64(with(list, true))},
      // RF64 writers state the data size as 0xFFFFFFFF and give the real one in ds64, which is
      // the one libsndfile takes whatever the data chunk says (found by the fuzzer).
      {"rf64-list-last.wav", testing::AsRf64(with(list, false), 0xFFFFFFFF)},
      {"rf64-list-last-stated.wav", testing::AsRf64(with(list, false))},
      {"rf64-list-last-wrong-size.wav", testing::AsRf64(with(list, false), 0xFEFFFFFF)},
      // libsndfile reads ds64 as its 28 bytes whatever its own size says (found by the fuzzer).
      {"rf64-ds64-short.wav", Ds64Sized(testing::AsRf64(with(list, false), 0xFFFFFFFF), 7)},
      {"rf64-ds64-long.wav", Ds64Sized(testing::AsRf64(with(list, false), 0xFFFFFFFF), 92)},
      {"rf64-info-first.wav", testing::AsRf64(with(info, true), 0xFFFFFFFF)},
  };
  for (const auto& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<MediaSource> source = Open(c.bytes, c.name);
    ASSERT_NE(source, nullptr) << c.name;
    EXPECT_EQ(ReadToEnd(*source), good.whole) << c.name;
    const std::unique_ptr<TagReader> tags(
        CreateSndfileTagReader(dir_.File(c.name).c_str(), TestHost::Services(44100)));
    ASSERT_NE(tags, nullptr) << c.name;
    EXPECT_STREQ(tags->GetType(), "WAV") << c.name;
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.5)
        << c.name;
  }
}

// An AIFF comment chunk that claims 65,535 comments it does not hold: libsndfile reads
// each entry a few bytes at a time far past the end of the file. That cost seconds when every
// such read went through the reader's read-ahead; now opening or refusing is quick in every read
// mode, with the audio (when there is some) intact.
TEST_F(SndfileBadInput, AiffEntryCountsTheFileCannotHoldAreReadQuickly) {
  const Good good = Make("good.aiff");
  const std::vector<uint8_t> comments = {'C',  'O',  'M', 'T', 0, 0, 0, 8,
                                         0xFF, 0xFF, 0,   0,   0, 0, 0, 0};
  const auto with_chunk_last = [&](const std::vector<uint8_t>& chunk) {
    std::vector<uint8_t> bytes = good.bytes;
    bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    const uint32_t form_size = static_cast<uint32_t>(bytes.size() - 8);
    for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<uint8_t>(form_size >> (8 * (3 - i)));
    return bytes;
  };
  std::vector<uint8_t> alone = {'F', 'O', 'R', 'M', 0, 0, 0, 20, 'A', 'I', 'F', 'F'};
  alone.insert(alone.end(), comments.begin(), comments.end());
  ASSERT_EQ(alone.size(), 28u);
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    bool audio;
  } cases[] = {
      {"comments-alone.aiff", alone, false},
      {"comments-last.aiff", with_chunk_last(comments), true},
  };
  for (int mode : {-1, 0, 1, 2}) {
    for (const auto& c : cases) {
      const std::string path = dir_.File(c.name);
      ASSERT_TRUE(fixtures::WriteFileBytes(path, c.bytes));
      const auto start = std::chrono::steady_clock::now();
      std::unique_ptr<MediaSource> source(
          CreateSndfileSource(path.c_str(), TestHost::Services(good.rate, mode)));
      const std::unique_ptr<TagReader> tags(
          CreateSndfileTagReader(path.c_str(), TestHost::Services(good.rate, mode)));
      EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                0.5)
          << c.name << " mode " << mode;
      EXPECT_EQ(source != nullptr, c.audio) << c.name << " mode " << mode;
      EXPECT_EQ(tags != nullptr, c.audio) << c.name << " mode " << mode;
      if (source != nullptr) {
        EXPECT_EQ(ReadToEnd(*source), good.whole) << c.name;
      }
    }
  }
}

TEST_F(SndfileBadInput, AFileTruncatedWhileOpenEnds) {
  SoxFile longer{44100, 2};
  longer.seconds = 5.0;
  const std::string path = dir_.File("long.wav");
  for (int mode : {-1, 0, 1, 2}) {
    ASSERT_TRUE(longer.Write(path));
    std::unique_ptr<MediaSource> source(
        CreateSndfileSource(path.c_str(), TestHost::Services(44100, mode)));
    ASSERT_NE(source, nullptr);
    std::vector<double> buffer(4096);
    for (int i = 0; i < 10; ++i) ASSERT_GT(source->ReadSamples(buffer.data(), 4096), 0);
    ASSERT_EQ(::truncate(path.c_str(), 30000), 0);
    const std::vector<double> rest = ReadToEnd(*source, 4096, 100000);
    EXPECT_LT(rest.size(), static_cast<size_t>(5 * 44100 * 2)) << "mode " << mode;
    double after[2];
    EXPECT_EQ(source->ReadSamples(after, 2), 0);
  }
}

}  // namespace
}  // namespace axo::sndfile
