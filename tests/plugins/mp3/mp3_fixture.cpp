#include "tests/plugins/mp3/mp3_fixture.h"

#include <mpg123.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/run_program.h"

namespace axo::mp3::testing {
namespace {

void Put32Be(Bytes* out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out->push_back(static_cast<uint8_t>(v >> s));
}

void PutSynchsafe(Bytes* out, uint32_t v) {
  for (int s = 21; s >= 0; s -= 7) out->push_back(static_cast<uint8_t>((v >> s) & 0x7F));
}

void Put32Le(Bytes* out, uint32_t v) {
  for (int s = 0; s < 32; s += 8) out->push_back(static_cast<uint8_t>(v >> s));
}

Bytes Unsynchronise(const Bytes& in) {
  Bytes out;
  for (size_t i = 0; i < in.size(); ++i) {
    out.push_back(in[i]);
    if (in[i] == 0xFF && (i + 1 == in.size() || in[i + 1] == 0 || (in[i + 1] & 0xE0) == 0xE0)) {
      out.push_back(0);
    }
  }
  return out;
}

}  // namespace

Bytes EncodeWithLame(const LameOptions& o) {
  fixtures::TempDir dir;
  const std::string raw = dir.File("in.raw"), mp3 = dir.File("out.mp3");
  const int frames = static_cast<int>(o.seconds * o.sample_rate);
  Bytes pcm;
  pcm.reserve(static_cast<size_t>(frames) * o.channels * 2);
  for (int i = 0; i < frames; ++i) {
    for (int c = 0; c < o.channels; ++c) {
      const double phase = 2 * M_PI * o.frequency * i / o.sample_rate + c * M_PI / 2;
      const auto v = static_cast<int16_t>(std::lround(12000 * std::sin(phase)));
      pcm.push_back(static_cast<uint8_t>(v & 0xFF));
      pcm.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    }
  }
  if (!fixtures::WriteFileBytes(raw, pcm)) return {};
  char khz[32];
  std::snprintf(khz, sizeof(khz), "%g", o.sample_rate / 1000.0);
  std::vector<std::string> args = {"/usr/bin/lame",
                                   "--quiet",
                                   "-r",
                                   "-s",
                                   khz,
                                   "--bitwidth",
                                   "16",
                                   "--signed",
                                   "--little-endian",
                                   "-m",
                                   o.channels == 1 ? "m" : "j",
                                   "--resample",
                                   khz};
  args.insert(args.end(), o.args.begin(), o.args.end());
  args.push_back(raw);
  args.push_back(mp3);
  if (!fixtures::RunQuietly(args)) return {};
  return fixtures::ReadFileBytes(mp3);
}

uint32_t HeaderWord(const FrameSpec& s) {
  const uint32_t version = s.version == Version::kMpeg1 ? 3 : s.version == Version::kMpeg2 ? 2 : 0;
  const uint32_t layer = 4 - s.layer;
  return 0xFFE00000u | (version << 19) | (layer << 17) | (1u << 16) |
         (static_cast<uint32_t>(s.bitrate_index) << 12) |
         (static_cast<uint32_t>(s.rate_bits) << 10) | (s.padding ? 1u << 9 : 0) |
         (s.mono ? 3u << 6 : 0);
}

int FrameLength(const FrameSpec& s) {
  static const int kRates[3][3] = {
      {44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
  static const int kMpeg1[2][15] = {
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
      {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}};
  static const int kLsf[15] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
  const int v = static_cast<int>(s.version);
  const int rate = kRates[v][s.rate_bits];
  const int kbps =
      s.version == Version::kMpeg1 ? kMpeg1[s.layer - 2][s.bitrate_index] : kLsf[s.bitrate_index];
  const int divisor = (s.layer == 3 && s.version != Version::kMpeg1) ? rate * 2 : rate;
  return 144000 * kbps / divisor + (s.padding ? 1 : 0);
}

Bytes SilentFrames(const FrameSpec& spec, int count) {
  Bytes out;
  const int length = FrameLength(spec);
  for (int i = 0; i < count; ++i) {
    Put32Be(&out, HeaderWord(spec));
    out.resize(out.size() + static_cast<size_t>(length - 4), 0);
  }
  return out;
}

Bytes TextFrameBody(uint8_t encoding, const Bytes& text) {
  return Concat({Bytes(1, encoding), text});
}

Bytes Latin1(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes Utf16(const std::u16string& text, bool big_endian) {
  Bytes out;
  for (char16_t u : text) {
    const uint8_t hi = static_cast<uint8_t>(u >> 8), lo = static_cast<uint8_t>(u & 0xFF);
    out.push_back(big_endian ? hi : lo);
    out.push_back(big_endian ? lo : hi);
  }
  return out;
}

Bytes Id3v2Tag(int version, const std::vector<Id3Frame>& frames, uint8_t flags, size_t padding) {
  const bool unsync = (flags & 0x80) != 0;
  Bytes body;
  for (const Id3Frame& f : frames) {
    Bytes data = f.body;
    uint8_t format = f.format_flags;
    if (version == 4 && unsync) {
      data = Unsynchronise(data);
      format |= 0x02;
    }
    body.insert(body.end(), f.id.begin(), f.id.end());
    const uint32_t size = static_cast<uint32_t>(data.size());
    if (version == 2) {
      for (int s = 16; s >= 0; s -= 8) body.push_back(static_cast<uint8_t>(size >> s));
    } else {
      if (version == 3)
        Put32Be(&body, size);
      else
        PutSynchsafe(&body, size);
      body.push_back(0);
      body.push_back(format);
    }
    body.insert(body.end(), data.begin(), data.end());
  }
  body.resize(body.size() + padding, 0);
  if (unsync && version < 4) body = Unsynchronise(body);
  Bytes header = {'I', 'D', '3', static_cast<uint8_t>(version), 0, flags};
  PutSynchsafe(&header, static_cast<uint32_t>(body.size()));
  return Concat({header, body});
}

Bytes Id3v1Tag(const Id3v1Fields& f) {
  Bytes out(128, 0);
  std::memcpy(out.data(), "TAG", 3);
  auto put = [&](size_t at, const std::string& text, size_t room) {
    std::memcpy(out.data() + at, text.data(), std::min(room, text.size()));
  };
  put(3, f.title, 30);
  put(33, f.artist, 30);
  put(63, f.album, 30);
  put(93, f.year, 4);
  put(97, f.comment, f.track > 0 ? 28 : 30);
  if (f.track > 0) out[126] = static_cast<uint8_t>(f.track);
  out[127] = static_cast<uint8_t>(f.genre);
  return out;
}

Bytes ApeTag(const std::vector<std::pair<std::string, std::string>>& items) {
  Bytes body;
  for (const auto& [key, value] : items) {
    Put32Le(&body, static_cast<uint32_t>(value.size()));
    Put32Le(&body, 0);
    body.insert(body.end(), key.begin(), key.end());
    body.push_back(0);
    body.insert(body.end(), value.begin(), value.end());
  }
  auto block = [&](bool header) {
    Bytes b = {'A', 'P', 'E', 'T', 'A', 'G', 'E', 'X'};
    Put32Le(&b, 2000);
    Put32Le(&b, static_cast<uint32_t>(body.size() + 32));
    Put32Le(&b, static_cast<uint32_t>(items.size()));
    Put32Le(&b, header ? 0xA0000000u : 0x80000000u);
    b.resize(32, 0);
    return b;
  };
  return Concat({block(true), body, block(false)});
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

ReferenceDecode DecodeWithMpg123(const std::string& path) {
  ReferenceDecode result;
  int error = 0;
  mpg123_handle* mh = mpg123_new(nullptr, &error);
  if (!mh) return result;
  mpg123_param(mh, MPG123_FLAGS, MPG123_QUIET | MPG123_IGNORE_INFOFRAME | MPG123_FORCE_FLOAT, 0);
  mpg123_format_none(mh);
  const long* rates = nullptr;
  size_t count = 0;
  mpg123_rates(&rates, &count);
  for (size_t i = 0; i < count; ++i) {
    mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
  }
  if (mpg123_open(mh, path.c_str()) == MPG123_OK) {
    int encoding = 0;
    for (;;) {
      off_t num = 0;
      unsigned char* audio = nullptr;
      size_t bytes = 0;
      const int r = mpg123_decode_frame(mh, &num, &audio, &bytes);
      if (r == MPG123_NEW_FORMAT) {
        mpg123_getformat(mh, &result.rate, &result.channels, &encoding);
        continue;
      }
      if (r != MPG123_OK) break;
      const float* f = reinterpret_cast<const float*>(audio);
      result.samples.insert(result.samples.end(), f, f + bytes / sizeof(float));
    }
    result.ok = result.rate > 0;
    mpg123_close(mh);
  }
  mpg123_delete(mh);
  return result;
}

}  // namespace axo::mp3::testing
