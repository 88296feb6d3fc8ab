// MP3 test files: Layer III streams from Debian's lame encoder (run with argv, no shell), Layer II
// and Layer III frames built by hand (a zero payload is a valid frame of silence), tags built
// byte by byte, and libmpg123's own decoding of a whole file as the oracle.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace axo::mp3::testing {

using Bytes = std::vector<uint8_t>;

struct LameOptions {
  int sample_rate = 44100;  // 8000 .. 48000; the rate picks MPEG-1, 2 or 2.5
  int channels = 2;
  double seconds = 0.5;
  double frequency = 440.0;
  // Passed to lame before the file names, e.g. {"-b", "128"} or {"-V", "4"}.
  std::vector<std::string> args = {"-b", "64"};
};

// The encoded file; empty when lame fails.
Bytes EncodeWithLame(const LameOptions& options);

enum class Version { kMpeg1, kMpeg2, kMpeg25 };

struct FrameSpec {
  Version version = Version::kMpeg1;
  int layer = 3;
  int bitrate_index = 9;
  int rate_bits = 0;  // 0..2 within the version's rates
  bool mono = false;
  bool padding = false;
};

uint32_t HeaderWord(const FrameSpec& spec);
// Frame length in bytes of one frame of `spec` (header included).
int FrameLength(const FrameSpec& spec);
// `count` frames of silence: header, then zero bytes.
Bytes SilentFrames(const FrameSpec& spec, int count);

// ID3v2 text frame body: encoding byte then the text bytes as given.
Bytes TextFrameBody(uint8_t encoding, const Bytes& text);
Bytes Latin1(const std::string& text);
// UTF-16 with the given byte order (no mark added).
Bytes Utf16(const std::u16string& text, bool big_endian);

struct Id3Frame {
  std::string id;
  Bytes body;
  uint8_t format_flags = 0;  // second flag byte (2.3, 2.4)
};

// A whole ID3v2 tag of `version` (2, 3 or 4); `flags` is the header's flag byte. With
// unsynchronisation set (0x80) the body is unsynchronised before writing, and for 2.4 each frame
// is flagged too.
Bytes Id3v2Tag(int version, const std::vector<Id3Frame>& frames, uint8_t flags = 0,
               size_t padding = 0);

struct Id3v1Fields {
  std::string title, artist, album, year, comment;
  int track = 0;  // > 0 makes an ID3v1.1 tag
  int genre = 255;
};
Bytes Id3v1Tag(const Id3v1Fields& fields);

// An APEv2 tag with header and footer holding text items.
Bytes ApeTag(const std::vector<std::pair<std::string, std::string>>& items);

Bytes Concat(std::initializer_list<Bytes> parts);

struct ReferenceDecode {
  bool ok = false;
  long rate = 0;
  int channels = 0;
  std::vector<float> samples;  // interleaved
};

// libmpg123 reading the file on its own (its own framing), float output, nothing trimmed and the
// Xing/Info frame decoded like any other frame.
ReferenceDecode DecodeWithMpg123(const std::string& path);

}  // namespace axo::mp3::testing
