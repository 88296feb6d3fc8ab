// Multichannel files play their front left and front right, found by the channel order of each
// format: a tone per channel shows which channel reached each side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

#include "plugins/sndfile/sndfile_format.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/tone_analysis.h"
#include "tests/plugins/sndfile/sndfile_fixture.h"
#include "tests/support/read_to_end.h"
#include "tests/support/test_host.h"

namespace axo::sndfile {
namespace {

using axo::testing::TestHost;
using testing::ChannelToneHz;
using testing::WriteChannelTones;

// The channel of the tone file whose tone is the strongest on `side` (0 left, 1 right).
int LoudestTone(const std::vector<double>& stereo, int side, int channels) {
  int loudest = -1;
  double best = 0.0;
  for (int channel = 0; channel < channels; ++channel) {
    const double amplitude =
        fixtures::FitTone(stereo.data() + side, stereo.size() / 2, 2, 48000, ChannelToneHz(channel))
            .amplitude;
    if (amplitude > best) {
      best = amplitude;
      loudest = channel;
    }
  }
  return loudest;
}

void PutBe32(std::vector<uint8_t>* out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<uint8_t>(value >> shift));
}

// `aiff` with a CHAN chunk of layout `tag`, `bitmap` and one description per label in front of
// its other chunks.
std::vector<uint8_t> WithChanChunk(const std::vector<uint8_t>& aiff, uint32_t tag, uint32_t bitmap,
                                   const std::vector<uint32_t>& labels) {
  std::vector<uint8_t> chunk = {'C', 'H', 'A', 'N'};
  PutBe32(&chunk, static_cast<uint32_t>(12 + 20 * labels.size()));
  for (uint32_t field : {tag, bitmap, static_cast<uint32_t>(labels.size())}) PutBe32(&chunk, field);
  for (uint32_t label : labels) {
    PutBe32(&chunk, label);
    chunk.insert(chunk.end(), 16, 0);  // flags and coordinates
  }
  std::vector<uint8_t> out = aiff;
  out.insert(out.begin() + 12, chunk.begin(), chunk.end());
  const uint32_t form = static_cast<uint32_t>(out.size() - 8);
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(form >> (24 - 8 * i));
  return out;
}

// `wav` (WAVE_FORMAT_EXTENSIBLE) with its channel mask set to `mask`.
std::vector<uint8_t> WithChannelMask(std::vector<uint8_t> wav, uint32_t mask) {
  const auto fmt = std::search(wav.begin(), wav.end(), std::begin("fmt "), std::end("fmt ") - 1);
  EXPECT_NE(fmt, wav.end());
  const size_t at = static_cast<size_t>(fmt - wav.begin()) + 8 + 20;
  for (int i = 0; i < 4; ++i) wav[at + i] = static_cast<uint8_t>(mask >> (8 * i));
  return wav;
}

constexpr uint32_t kLayoutMpeg51C = (123u << 16) | 6;  // L C R Ls Rs LFE
constexpr uint32_t kLayoutDiscrete = (147u << 16) | 6;
constexpr uint32_t kLayoutBitmap = 1u << 16;
constexpr uint32_t kCentre = 0x4, kLeftOfCentre = 0x40, kRightOfCentre = 0x80;  // mask bits
constexpr uint32_t kLabelLeft = 1, kLabelRight = 2, kLabelCentre = 3;

struct OrderCase {
  const char* name;
  int channels;
  // Writes the file from a tone file the fixture made beside it.
  std::function<bool(const fixtures::TempDir&, const std::string&, int)> make;
  int left, right;  // channels of the tone file expected on each side
};

bool ThroughFfmpeg(const fixtures::TempDir& dir, const std::string& path, int channels,
                   const char* codec) {
  return WriteChannelTones(dir.File("tones.wav"), channels) &&
         testing::CopyWithFfmpeg(dir.File("tones.wav"), path, {}, codec);
}

// The tone file of `extension`, its bytes changed by `change`.
std::function<bool(const fixtures::TempDir&, const std::string&, int)> Changed(
    const char* extension,
    std::function<std::vector<uint8_t>(const std::vector<uint8_t>&)> change) {
  return [extension, change](const fixtures::TempDir& dir, const std::string& path, int channels) {
    const std::string tones = dir.File(std::string("tones") + extension);
    return WriteChannelTones(tones, channels) &&
           fixtures::WriteFileBytes(path, change(fixtures::ReadFileBytes(tones)));
  };
}

TEST(SndfileChannelOrder, MultichannelFilesPlayTheirFrontLeftAndRight) {
  const auto sox = [](const fixtures::TempDir&, const std::string& path, int channels) {
    return WriteChannelTones(path, channels);
  };
  const OrderCase cases[] = {
      {"mask-5.1.wav", 6, sox, 0, 1},
      {"mask-centre-pair.wav", 3,
       Changed(".wav",
               [](const auto& bytes) {
                 return WithChannelMask(bytes, kCentre | kLeftOfCentre | kRightOfCentre);
               }),
       1, 2},
      // ffmpeg puts a 5.1 WAV's channels in Vorbis's order (L C R Ls Rs LFE) for both codecs.
      {"vorbis-5.1.ogg", 6,
       [](const auto& dir, const auto& path, int n) {
         return ThroughFfmpeg(dir, path, n, "libvorbis");
       },
       0, 1},
      {"opus-5.1.opus", 6,
       [](const auto& dir, const auto& path, int n) {
         return ThroughFfmpeg(dir, path, n, "libopus");
       },
       0, 1},
      {"ffmpeg-5.1.aiff", 6,
       [](const auto& dir, const auto& path, int n) { return ThroughFfmpeg(dir, path, n, "copy"); },
       0, 1},
      // AIFF's own six-channel order: L Lc C R Rc S.
      {"plain-six.aiff", 6, sox, 0, 3},
      {"chan-discrete.aiff", 6,
       Changed(".aiff",
               [](const auto& bytes) { return WithChanChunk(bytes, kLayoutDiscrete, 0, {}); }),
       0, 3},
      {"chan-film-order.aiff", 6,
       Changed(".aiff",
               [](const auto& bytes) { return WithChanChunk(bytes, kLayoutMpeg51C, 0, {}); }),
       0, 2},
      {"chan-bitmap.aiff", 3,
       Changed(".aiff",
               [](const auto& bytes) {
                 return WithChanChunk(bytes, kLayoutBitmap,
                                      kCentre | kLeftOfCentre | kRightOfCentre, {});
               }),
       1, 2},
      {"chan-labels.aiff", 3,
       Changed(".aiff",
               [](const auto& bytes) {
                 return WithChanChunk(bytes, 0, 0, {kLabelCentre, kLabelRight, kLabelLeft});
               }),
       2, 1},
  };
  for (const OrderCase& c : cases) {
    fixtures::TempDir dir;
    const std::string path = dir.File(c.name);
    ASSERT_TRUE(c.make(dir, path, c.channels)) << c.name;
    std::unique_ptr<MediaSource> source(
        CreateSndfileSource(path.c_str(), TestHost::Services(48000)));
    ASSERT_NE(source, nullptr) << c.name;
    const std::vector<double> stereo = axo::testing::ReadToEnd(*source);
    ASSERT_GT(stereo.size(), 20000u) << c.name;
    EXPECT_EQ(LoudestTone(stereo, 0, c.channels), c.left) << c.name;
    EXPECT_EQ(LoudestTone(stereo, 1, c.channels), c.right) << c.name;
  }
}

}  // namespace
}  // namespace axo::sndfile
