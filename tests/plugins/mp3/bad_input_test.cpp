// Damaged and foreign files: every one gives no object or a clean, shorter stream; never a
// crash, a hang or a read outside the data (these run under ASan and UBSan).
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "plugins/mp3/mp3_source.h"
#include "plugins/mp3/mp3_tag_reader.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/flac_fixture.h"
#include "tests/plugins/mp3/file_test.h"
#include "tests/plugins/mp3/mp3_fixture.h"
#include "tests/support/device_rate_host.h"

namespace axo::mp3 {
namespace {

using testing::Bytes;

Bytes RandomBytes(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes out(size);
  for (uint8_t& b : out) b = static_cast<uint8_t>(random());
  return out;
}

struct Outcome {
  bool opened = false;
  size_t samples = 0;
};

// Opens and reads the file to its end; a stream longer than the file could hold fails the test.
Outcome Exercise(const std::string& path, size_t file_size) {
  Outcome outcome;
  {
    Mp3TagReader reader;
    if (reader.Open(path.c_str(), axo::testing::HostAt(44100))) {
      EXPECT_NE(reader.GetTitle(), nullptr);
      EXPECT_NE(reader.GetComment(), nullptr);
    }
  }
  Mp3Source source;
  outcome.opened = source.Open(path.c_str(), axo::testing::HostAt(44100));
  if (!outcome.opened) return outcome;
  // Even the densest stream (24-byte frames of 1152 samples) stays below this many doubles.
  const size_t bound = (file_size / 24 + 2) * 1152 * 2;
  double block[4096];
  for (;;) {
    const int n = source.ReadSamples(block, 4096);
    if (n == 0) break;
    outcome.samples += static_cast<size_t>(n);
    if (outcome.samples > bound) {
      ADD_FAILURE() << path << ": stream longer than the file allows";
      break;
    }
  }
  EXPECT_EQ(source.ReadSamples(block, 4096), 0);
  return outcome;
}

class BadInputTest : public testing::FileTest {
 protected:
  Outcome Run(const Bytes& bytes) { return Exercise(Write("bad.mp3", bytes), bytes.size()); }
};

TEST_F(BadInputTest, ForeignAndEmptyFilesDoNotOpen) {
  fixtures::FlacFixtureOptions flac;
  flac.seconds = 0.1;
  struct Case {
    const char* name;
    Bytes file;
  } cases[] = {
      {"zero bytes", {}},
      {"three bytes", {0xFF, 0xFB, 0x90}},
      {"a header and nothing else", {0xFF, 0xFB, 0x90, 0x00}},
      {"flac named .mp3", fixtures::EncodeFlacFixture(flac)},
      {"only an id3v2 tag", testing::Id3v2Tag(3, {{"TIT2", testing::TextFrameBody(0, {'x'})}})},
      {"text", Bytes(5000, 'a')},
  };
  for (const Case& c : cases) EXPECT_FALSE(Run(c.file).opened) << c.name;
}

TEST_F(BadInputTest, RandomBytes) {
  for (uint32_t seed = 1; seed <= 12; ++seed) Run(RandomBytes(seed * 3000, seed));
}

TEST_F(BadInputTest, TruncatedFilesGiveShorterStreams) {
  const Bytes id3 = testing::Id3v2Tag(3, {{"TIT2", testing::TextFrameBody(0, {'T'})}}, 0, 300);
  const Bytes file =
      testing::Concat({id3, testing::EncodeWithLame({44100, 2, 0.3, 440, {"-b", "128"}}),
                       testing::Id3v1Tag({"t", "", "", "", "", 0, 255})});
  const size_t full = Run(file).samples;
  ASSERT_GT(full, 0u);
  for (size_t cut : {size_t{1}, size_t{5}, size_t{10}, size_t{200}, id3.size() + 2,
                     id3.size() + 417, file.size() / 2, file.size() - 129, file.size() - 1}) {
    const Outcome o = Run(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut)));
    EXPECT_LE(o.samples, full) << cut;
  }
}

TEST_F(BadInputTest, SizesPointingPastTheEnd) {
  const Bytes frames = testing::SilentFrames({}, 6);
  Bytes huge_id3 = testing::Id3v2Tag(4, {{"TIT2", testing::TextFrameBody(0, {'T'})}});
  huge_id3[6] = huge_id3[7] = huge_id3[8] = huge_id3[9] = 0x7F;
  Bytes huge_ape = testing::ApeTag({{"Title", "x"}});
  for (size_t i = 12; i < 20; ++i) huge_ape[huge_ape.size() - 32 + i] = 0xFF;  // size and count
  // A Layer II frame of the largest size (384 kbps at 32 kHz) with only a few payload bytes.
  const Bytes big_header =
      testing::SilentFrames({testing::Version::kMpeg1, 2, 14, 2, false, true}, 1);
  Bytes huge_frame_field = testing::Id3v2Tag(3, {{"TIT2", testing::TextFrameBody(0, {'T'})}});
  huge_frame_field[14] = 0xFF;
  struct Case {
    const char* name;
    Bytes file;
    size_t max_samples;
  } cases[] = {
      {"id3v2 size past the end", testing::Concat({huge_id3, frames}), 6 * 1152 * 2},
      {"ape size and count past the end", testing::Concat({frames, huge_ape}), 6 * 1152 * 2},
      {"frame claiming more than is left",
       testing::Concat({frames, Bytes(big_header.begin(), big_header.begin() + 40)}), 6 * 1152 * 2},
      {"id3 frame size past its tag", testing::Concat({huge_frame_field, frames}), 6 * 1152 * 2},
  };
  for (const Case& c : cases) EXPECT_LE(Run(c.file).samples, c.max_samples) << c.name;
}

}  // namespace
}  // namespace axo::mp3
