// WAV, AIFF, Ogg Vorbis and Opus test files made with sox, ffmpeg and opusenc at test time, and
// libsndfile's own reading of a file as the oracle.
//
//   axo::sndfile::testing::SoxFile wav{"wav", 48000, 2, 24};
//   ASSERT_TRUE(wav.Write(dir.File("song.wav")));
//   const auto reference = axo::sndfile::testing::ReadWithLibsndfile(dir.File("song.wav"));
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace axo::sndfile::testing {

// A file sox synthesises: the container and coding follow the path's extension and `encoding`.
struct SoxFile {
  int rate = 44100;
  int channels = 2;
  int bits = 16;                            // ignored for Ogg Vorbis
  std::string encoding = "signed-integer";  // or "unsigned-integer", "floating-point"
  double seconds = 0.25;
  bool noise = true;  // white noise, else a 440 Hz sine

  bool Write(const std::string& path) const;
};

// Ogg Vorbis from sox: a 44100 Hz stereo sox file, each "FIELD=value" of `comments` written as a
// comment.
bool WriteVorbis(const std::string& path, const std::vector<std::string>& comments);

// Opus from opusenc: a 48 kHz sox file of `channels` encoded, each "FIELD=value" of `comments`
// written as a comment.
bool WriteOpus(const std::string& path, int channels, double seconds,
               const std::vector<std::string>& comments);

// `source` copied by ffmpeg into `path` (its container by the extension, the coding unchanged
// unless `codec` names one) with each "key=value" of `metadata` as ffmpeg's metadata.
bool CopyWithFfmpeg(const std::string& source, const std::string& path,
                    const std::vector<std::string>& metadata, const std::string& codec = "copy");

struct LibsndfileRead {
  bool ok = false;
  int format = 0;
  int channels = 0;
  int rate = 0;
  long long frames = 0;         // as the header states it
  std::vector<double> samples;  // every channel, interleaved, normalised doubles
};

// The RIFF WAVE file `riff` as RF64: the same chunks after a ds64 chunk that states the sizes,
// with the data chunk's own size field kept or set to `data_size_field` (RF64 writers leave
// 0xFFFFFFFF there).
std::vector<uint8_t> AsRf64(const std::vector<uint8_t>& riff,
                            std::optional<uint32_t> data_size_field = std::nullopt);

// sf_open and sf_readf_double to the end.
LibsndfileRead ReadWithLibsndfile(const std::string& path);

// The delivered form: channels `left` and `right` (the first two unless named), one channel on
// both sides.
std::vector<double> Stereo(const LibsndfileRead& read, int left = 0, int right = 1);

// The frequency of channel `channel` in the files WriteChannelTones makes.
double ChannelToneHz(int channel);

// `channels` sines of 0.5 s at 48000 Hz, channel k at ChannelToneHz(k), from sox: the container
// follows the path's extension (16-bit PCM, or Vorbis), channels in the order given.
bool WriteChannelTones(const std::string& path, int channels);

}  // namespace axo::sndfile::testing
