#include "plugins/sndfile/front_channels.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "plugins/sndfile/aiff_channels.h"
#include "plugins/sndfile/channel_positions.h"
#include "plugins/sndfile/ogg_header_packet.h"
#include "plugins/sndfile/sndfile_format.h"

namespace axo::sndfile {
namespace {

// Opus's identification header: "OpusHead", version, channels, pre-skip, rate, gain, then the
// channel mapping family.
constexpr size_t kOpusFamilyAt = 18;
// Family 1 orders up to 8 channels as Vorbis does; 0 is mono or stereo, others name no speakers.
constexpr uint8_t kVorbisOrderFamily = 1;

StereoPair VorbisOrder(int channels) {
  const bool centre_between = channels == 3 || (channels >= 5 && channels <= 8);
  return centre_between ? StereoPair{0, 2} : StereoPair{0, 1};
}

bool HasVorbisOrder(BufferedReader& reader) {
  const std::vector<uint8_t> head = ReadOggHeaderPacket(reader, 0, kOpusFamilyAt + 1);
  return head.size() > kOpusFamilyAt && std::memcmp(head.data(), "OpusHead", 8) == 0 &&
         head[kOpusFamilyAt] == kVorbisOrderFamily;
}

}  // namespace

StereoPair FrontChannels(BufferedReader& reader, const SoundFile& file) {
  const int channels = file.Channels();
  if (channels < 2) return StereoPair{0, 0};
  const std::string_view type = file.TypeName();
  if (type == kAiffType) return AiffFrontChannels(reader, channels);
  if (type == kOggType) return VorbisOrder(channels);
  if (type == kOpusType) return HasVorbisOrder(reader) ? VorbisOrder(channels) : StereoPair{};
  return PairOfPositions(file.ChannelMap()).value_or(StereoPair{});
}

}  // namespace axo::sndfile
