// Header acceptance, tag location and the sync rules of our framing, on hand-built bytes.
#include <gtest/gtest.h>

#include "plugins/mp3/frame_decoder.h"
#include "plugins/mp3/mpeg_header.h"
#include "plugins/mp3/tag_location.h"
#include "tests/plugins/mp3/mp3_fixture.h"

namespace axo::mp3 {
namespace {

using testing::Bytes;
using testing::FrameSpec;
using testing::Version;

TEST(MpegHeader, AcceptedHeadersAndTheirSizes) {
  struct Case {
    FrameSpec spec;
    int rate;
    int channels;
    int samples_per_frame;
    int payload;
  } cases[] = {
      {{Version::kMpeg1, 3, 9, 0, false, false}, 44100, 2, 1152, 413},  // 128 kbps
      {{Version::kMpeg1, 3, 9, 0, false, true}, 44100, 2, 1152, 414},   // padded
      {{Version::kMpeg1, 3, 14, 1, true, false}, 48000, 1, 1152, 956},  // 320 kbps
      {{Version::kMpeg1, 2, 9, 2, false, false}, 32000, 2, 1152, 716},  // Layer II 160 kbps
      {{Version::kMpeg2, 3, 8, 0, false, false}, 22050, 2, 576, 204},   // 64 kbps
      {{Version::kMpeg2, 2, 8, 0, true, false}, 22050, 1, 1152, 413},   // Layer II counts 1152
      {{Version::kMpeg25, 3, 1, 2, true, false}, 8000, 1, 576, 68},     // 8 kbps
      {{Version::kMpeg25, 2, 4, 0, false, false}, 11025, 2, 1152, 413},
  };
  for (const Case& c : cases) {
    MpegHeader h;
    ASSERT_TRUE(ParseHeader(testing::HeaderWord(c.spec), &h)) << c.rate;
    EXPECT_EQ(h.rate, c.rate);
    EXPECT_EQ(h.channels, c.channels);
    EXPECT_EQ(h.samples_per_frame, c.samples_per_frame);
    EXPECT_EQ(h.payload, c.payload) << c.rate << " layer " << c.spec.layer;
    EXPECT_EQ(h.FrameLength(), testing::FrameLength(c.spec));
  }
}

TEST(MpegHeader, RefusedHeaders) {
  const uint32_t good = testing::HeaderWord({});
  struct Case {
    const char* name;
    uint32_t word;
  } cases[] = {
      {"no sync", good & ~0x00200000u},     {"layer I", (good & ~0x60000u) | (3u << 17)},
      {"reserved layer", good & ~0x60000u}, {"reserved rate", good | 0xC00u},
      {"free format", good & ~0xF000u},     {"bitrate 15", good | 0xF000u},
  };
  for (const Case& c : cases) EXPECT_FALSE(IsAcceptableHeader(c.word)) << c.name;
  EXPECT_TRUE(IsAcceptableHeader(good));
}

TEST(MpegHeader, Consistency) {
  const uint32_t a = testing::HeaderWord({});
  EXPECT_TRUE(AreConsistent(a, testing::HeaderWord({Version::kMpeg1, 3, 14, 0, false, true})));
  EXPECT_FALSE(AreConsistent(a, testing::HeaderWord({Version::kMpeg1, 3, 9, 1, false, false})));
  EXPECT_FALSE(AreConsistent(a, testing::HeaderWord({Version::kMpeg1, 3, 9, 0, true, false})));
  EXPECT_FALSE(AreConsistent(a, testing::HeaderWord({Version::kMpeg2, 3, 9, 0, false, false})));
  EXPECT_FALSE(AreConsistent(a, testing::HeaderWord({Version::kMpeg1, 2, 9, 0, false, false})));
  // Joint stereo and stereo agree: only mono against not mono counts.
  EXPECT_TRUE(AreConsistent(a, a | (1u << 6)));
  EXPECT_EQ(MinimumFrameLength(), 24);
}

TagLocation Locate(const Bytes& file) {
  const int head = static_cast<int>(std::min<size_t>(file.size(), 10));
  const int tail = static_cast<int>(std::min<size_t>(file.size(), 128));
  return LocateTags(file.data(), head, file.data() + file.size() - tail, tail,
                    static_cast<int64_t>(file.size()));
}

TEST(TagLocation, StartEndAndCount) {
  const Bytes audio = testing::SilentFrames({}, 4);
  const Bytes id3 =
      testing::Id3v2Tag(3, {{"TIT2", testing::TextFrameBody(0, testing::Latin1("x"))}}, 0, 1978);
  const Bytes v1 = testing::Id3v1Tag({"t", "", "", "", "", 0, 255});
  const Bytes ape = testing::ApeTag({{"Title", "x"}});
  const int64_t n = static_cast<int64_t>(audio.size());
  const int64_t t = static_cast<int64_t>(id3.size());
  const Bytes empty_id3 = testing::Id3v2Tag(3, {});
  Bytes revision1 = empty_id3;
  revision1[4] = 1;
  Bytes version5 = empty_id3;
  version5[3] = 5;
  Bytes ape1000 = ape;
  ape1000[ape1000.size() - 32 + 8] = 0xE8;  // version 1000
  ape1000[ape1000.size() - 32 + 9] = 0x03;
  // An item long enough that the bytes 128 from the end lie inside it, and read "TAG".
  Bytes ape_with_tag = testing::ApeTag({{"Notes", std::string(200, 'x')}});
  std::copy_n("TAG", 3, ape_with_tag.end() - 128);
  Bytes footer_only(ape.begin() + 32, ape.end());
  footer_only[footer_only.size() - 32 + 23] = 0;  // flags: no header
  struct Case {
    const char* name;
    Bytes file;
    int64_t start, end;
    int found;
  } cases[] = {
      {"none", audio, 0, n, 0},
      {"id3v2 and id3v1", testing::Concat({id3, audio, v1}), t, t + n, 2},
      {"ape at the end", testing::Concat({audio, ape}), 0, n, 1},
      {"ape without a header", testing::Concat({audio, footer_only}), 0, n, 1},
      {"ape then id3v1: only id3v1", testing::Concat({audio, ape, v1}), 0,
       n + static_cast<int64_t>(ape.size()), 1},
      {"id3v2 and ape", testing::Concat({id3, audio, ape}), t, t + n, 2},
      {"an empty id3v2 tag is 10 bytes", testing::Concat({empty_id3, audio}), 10, 10 + n, 1},
      {"id3v2 revision 1 is no tag", testing::Concat({revision1, audio}), 0, n + 10, 0},
      {"id3v2 version 5 is no tag", testing::Concat({version5, audio}), 0, n + 10, 0},
      {"ape version 1000 is no tag", testing::Concat({audio, ape1000}), 0,
       n + static_cast<int64_t>(ape.size()), 0},
      {"an ape footer hides TAG bytes before it", testing::Concat({audio, ape_with_tag}), 0, n, 1},
      {"id3v1 needs more than its 128 bytes", v1, 0, 128, 0},
  };
  for (const Case& c : cases) {
    const TagLocation loc = Locate(c.file);
    EXPECT_EQ(loc.start, c.start) << c.name;
    EXPECT_EQ(loc.end, c.end) << c.name;
    EXPECT_EQ(loc.tags_found, c.found) << c.name;
  }
  EXPECT_EQ(t, 2000);
}

TEST(TagLocation, SizesPointingOutsideTheFileAreNoTags) {
  const Bytes audio = testing::SilentFrames({}, 4);
  Bytes id3 = testing::Id3v2Tag(3, {}, 0, 16);
  id3[6] = 0x7F;  // 256 MiB
  EXPECT_FALSE(Locate(testing::Concat({id3, audio})).has_id3v2);

  Bytes ape = testing::ApeTag({{"Title", "x"}});
  ape[ape.size() - 32 + 15] = 0x7F;  // footer size far beyond the file
  const TagLocation loc = Locate(testing::Concat({audio, ape}));
  EXPECT_FALSE(loc.has_ape);
  EXPECT_EQ(loc.end, static_cast<int64_t>(audio.size() + ape.size()));

  // An APE size reaching back into the ID3v2 tag is forged as well.
  const Bytes id3ok = testing::Id3v2Tag(3, {}, 0, 100);
  Bytes ape2 = testing::ApeTag({{"Title", "x"}});
  const uint32_t reach = static_cast<uint32_t>(audio.size() + ape2.size() + 10 - 32);
  for (int i = 0; i < 4; ++i)
    ape2[ape2.size() - 32 + 12 + i] = static_cast<uint8_t>(reach >> (8 * i));
  EXPECT_FALSE(Locate(testing::Concat({id3ok, audio, ape2})).has_ape);

  EXPECT_EQ(Locate(Bytes{}).tags_found, 0);
  EXPECT_EQ(Locate(Bytes{'I', 'D', '3'}).tags_found, 0);
}

TEST(TagLocation, FilesBeyondFourGigabytes) {
  const int64_t size = int64_t{5} << 30;
  const Bytes id3 = testing::Id3v2Tag(3, {}, 0, 4000);
  const Bytes ape = testing::ApeTag({{"Title", "x"}});
  Bytes tail(128 - ape.size() % 128, 0);
  tail = testing::Concat({tail, ape});
  tail.erase(tail.begin(), tail.end() - 128);
  const TagLocation loc = LocateTags(id3.data(), 10, tail.data(), 128, size);
  EXPECT_EQ(loc.start, static_cast<int64_t>(id3.size()));
  EXPECT_EQ(loc.end, size - static_cast<int64_t>(ape.size()));
}

// Records what the framing hands to the core, and answers as told.
class RecordingCore : public FrameCore {
 public:
  CoreResult Decode(const MpegHeader& header, uint32_t word, const uint8_t* payload,
                    size_t payload_size, std::vector<float>* out) override {
    words.push_back(word);
    sizes.push_back(payload_size);
    if (answer == CoreResult::kDecoded) {
      out->resize(out->size() + static_cast<size_t>(header.samples_per_frame) * header.channels,
                  1.0f);
    }
    return answer;
  }
  void Reset() override { ++resets; }

  CoreResult answer = CoreResult::kDecoded;
  std::vector<uint32_t> words;
  std::vector<size_t> sizes;
  int resets = 0;
};

// Runs decode steps over `bytes` until nothing changes; false when the skip limit stopped it.
bool DecodeAll(FrameDecoder* decoder, const Bytes& bytes) {
  decoder->Append(bytes.data(), bytes.size());
  for (int guard = 0; guard < 1000000; ++guard) {
    const size_t unread = decoder->Unread();
    const size_t decoded = decoder->Decoded().size();
    if (!decoder->Step()) return false;
    if (decoder->Unread() == unread && decoder->Decoded().size() == decoded) return true;
  }
  ADD_FAILURE() << "decode steps did not settle";
  return true;
}

TEST(FrameDecoder, HandsTheCoreExactlyTheAcceptedFrames) {
  const FrameSpec spec{};
  const Bytes junk = {0x00, 0xFF, 0xFB, 0x12, 0x34, 0x55};  // a false sync inside the junk
  RecordingCore core;
  FrameDecoder decoder(&core);
  ASSERT_TRUE(DecodeAll(&decoder, testing::Concat({junk, testing::SilentFrames(spec, 5)})));
  // The last frame has no header behind it but the decoder is in sync by then.
  ASSERT_EQ(core.words.size(), 5u);
  for (size_t i = 0; i < core.words.size(); ++i) {
    EXPECT_EQ(core.words[i], testing::HeaderWord(spec));
    EXPECT_EQ(core.sizes[i], static_cast<size_t>(testing::FrameLength(spec) - 4));
  }
  EXPECT_TRUE(decoder.InSync());
  // The zero in front and the byte after the false header; the false header itself was taken,
  // then dropped because no header follows its frame.
  EXPECT_EQ(decoder.SkippedBytes(), 2);
}

TEST(FrameDecoder, AFirstHeaderWithoutAConsistentSuccessorIsDropped) {
  const Bytes lone = testing::SilentFrames({Version::kMpeg2, 3, 8, 0, false, false}, 1);
  RecordingCore core;
  FrameDecoder decoder(&core);
  // An MPEG-2 frame followed by MPEG-1 frames: it sets the stream's format, so what follows is
  // not consistent with it and nothing is decoded until the limit or the data runs out.
  ASSERT_TRUE(DecodeAll(&decoder, testing::Concat({lone, testing::SilentFrames({}, 3)})));
  EXPECT_TRUE(core.words.empty());
  EXPECT_FALSE(decoder.InSync());
}

TEST(FrameDecoder, OnlyAFrameRightAfterADecodedOneCountsWithoutAHeaderBehindIt) {
  const Bytes junk(300, 0x11);
  const Bytes three = testing::SilentFrames({}, 3);
  const Bytes one = testing::SilentFrames({}, 1);
  struct Case {
    const char* name;
    Bytes bytes;
    size_t decoded_frames;
  } cases[] = {
      {"the last of a run before junk", testing::Concat({three, junk}), 3},
      {"a lone frame between junk", testing::Concat({junk, one, junk}), 0},
      {"a frame after skipped bytes", testing::Concat({three, Bytes(5, 0), one, junk}), 3},
  };
  for (const Case& c : cases) {
    RecordingCore core;
    FrameDecoder decoder(&core);
    DecodeAll(&decoder, c.bytes);
    EXPECT_EQ(core.words.size(), c.decoded_frames) << c.name;
  }
}

TEST(FrameDecoder, CoreAnswers) {
  const Bytes frames = testing::SilentFrames({}, 3);
  {
    RecordingCore core;
    core.answer = CoreResult::kUndecodable;
    FrameDecoder decoder(&core);
    DecodeAll(&decoder, frames);
    EXPECT_EQ(decoder.Decoded().size(), 3u * 1152 * 2);  // silence per frame
    for (float v : decoder.Decoded()) ASSERT_EQ(v, 0.0f);
  }
  {
    RecordingCore core;
    core.answer = CoreResult::kFatal;
    FrameDecoder decoder(&core);
    DecodeAll(&decoder, frames);
    EXPECT_TRUE(decoder.Decoded().empty());
    EXPECT_EQ(core.words.size(), 3u);  // each dropped, the search went on after its header
  }
}

TEST(FrameDecoder, SkipLimitEndsTheStream) {
  const Bytes zeros(FrameDecoder::kSkipLimit + 10, 0);
  RecordingCore core;
  FrameDecoder decoder(&core);
  EXPECT_FALSE(DecodeAll(&decoder, testing::Concat({testing::SilentFrames({}, 3), zeros,
                                                    testing::SilentFrames({}, 3)})));
  // The third frame continues the stream, so it is decoded although zeros follow it.
  EXPECT_EQ(core.words.size(), 3u);
  decoder.Clear();
  EXPECT_EQ(decoder.SkippedBytes(), 0);
  EXPECT_FALSE(decoder.HasHeader());
  EXPECT_EQ(core.resets, 1);
}

TEST(FrameDecoder, SkipLimitCountsEverySkippedByteExactly) {
  // The frame before the gap is decoded (it continues the stream), so the skipped bytes are the
  // gap.
  const Bytes frames = testing::SilentFrames({}, 3);
  struct Case {
    int64_t skipped;
    bool goes_on;
    size_t decoded_frames;
  } cases[] = {
      {FrameDecoder::kSkipLimit, true, 6},       // at the limit: every later frame is decoded
      {FrameDecoder::kSkipLimit + 1, false, 4},  // past it: the frame found next, then the end
  };
  for (const Case& c : cases) {
    RecordingCore core;
    FrameDecoder decoder(&core);
    const Bytes gap(static_cast<size_t>(c.skipped), 0);
    EXPECT_EQ(DecodeAll(&decoder, testing::Concat({frames, gap, frames})), c.goes_on) << c.skipped;
    EXPECT_EQ(decoder.SkippedBytes(), c.skipped);
    EXPECT_EQ(core.words.size(), c.decoded_frames) << c.skipped;
  }
}

}  // namespace
}  // namespace axo::mp3
