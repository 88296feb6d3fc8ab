#include "plugins/sndfile/aiff_channels.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>
#include <vector>

#include "plugins/sndfile/channel_positions.h"
#include "plugins/sndfile/file_chunks.h"

namespace axo::sndfile {
namespace {

// The layout tag's high 16 bits: its channels are described one by one, or by a bitmap.
constexpr uint32_t kByDescriptions = 0;
constexpr uint32_t kByBitmap = 1;
// Layouts that name no positions: discrete channels in order, an unknown layout.
constexpr uint32_t kDiscreteInOrder = 147;
constexpr uint32_t kUnknown = 0xFFFF;

constexpr size_t kLayoutHeader = 12;     // tag, bitmap, description count
constexpr size_t kDescriptionSize = 20;  // label, flags, three coordinates

// Speaker labels 1 to 18, which are also bitmap bits 0 to 17, in that order.
constexpr int kSpeakers[] = {SF_CHANNEL_MAP_LEFT,
                             SF_CHANNEL_MAP_RIGHT,
                             SF_CHANNEL_MAP_CENTER,
                             SF_CHANNEL_MAP_LFE,
                             SF_CHANNEL_MAP_REAR_LEFT,
                             SF_CHANNEL_MAP_REAR_RIGHT,
                             SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER,
                             SF_CHANNEL_MAP_FRONT_RIGHT_OF_CENTER,
                             SF_CHANNEL_MAP_REAR_CENTER,
                             SF_CHANNEL_MAP_SIDE_LEFT,
                             SF_CHANNEL_MAP_SIDE_RIGHT,
                             SF_CHANNEL_MAP_TOP_CENTER,
                             SF_CHANNEL_MAP_TOP_FRONT_LEFT,
                             SF_CHANNEL_MAP_TOP_FRONT_CENTER,
                             SF_CHANNEL_MAP_TOP_FRONT_RIGHT,
                             SF_CHANNEL_MAP_TOP_REAR_LEFT,
                             SF_CHANNEL_MAP_TOP_REAR_CENTER,
                             SF_CHANNEL_MAP_TOP_REAR_RIGHT};

// Further labels that name a side: rear surround, wide, matrix total, headphones.
struct Label {
  uint32_t label;
  int position;
};
constexpr Label kMoreLabels[] = {{33, SF_CHANNEL_MAP_REAR_LEFT}, {34, SF_CHANNEL_MAP_REAR_RIGHT},
                                 {35, SF_CHANNEL_MAP_SIDE_LEFT}, {36, SF_CHANNEL_MAP_SIDE_RIGHT},
                                 {38, SF_CHANNEL_MAP_LEFT},      {39, SF_CHANNEL_MAP_RIGHT},
                                 {301, SF_CHANNEL_MAP_LEFT},     {302, SF_CHANNEL_MAP_RIGHT}};

// Fixed layouts (tag's high 16 bits) whose left and right are not channels 0 and 1: those that
// begin with the centre, put it between left and right, or lead with centre pairs. Every other
// layout begins with left and right.
struct FixedLayout {
  uint32_t first, last;
  StereoPair pair;
};
constexpr FixedLayout kFixedLayouts[] = {
    {114, 114, {1, 2}},  // C L R
    {116, 116, {1, 2}},  // C L R Cs
    {119, 119, {0, 2}},  // L C R Ls Rs
    {120, 120, {1, 2}},  // C L R Ls Rs
    {123, 123, {0, 2}},  // L C R Ls Rs LFE
    {124, 124, {1, 2}},  // C L R Ls Rs LFE
    {127, 127, {3, 4}},  // C Lc Rc L R Ls Rs LFE
    {141, 144, {1, 2}},  // C L R Ls Rs ...
    {150, 152, {0, 2}},  // L C R ...
    {154, 167, {0, 2}},  // L C R ...
    {168, 169, {1, 2}},  // C L R ...
    {170, 170, {2, 3}},  // Lc Rc L R Ls Rs
    {171, 171, {1, 2}},  // C L R Rls Rrs Ts
    {172, 173, {2, 3}},  // C Cs L R ... / Lc Rc L R ...
    {174, 174, {1, 2}},  // C L R Rls Rrs Ts LFE
    {175, 175, {2, 3}},  // C Cs L R Rls Rrs LFE
    {176, 177, {3, 4}},  // Lc C Rc L R ...
    {178, 178, {2, 3}},  // Lc Rc L R ...
    {179, 179, {3, 4}},  // Lc C Rc L R ...
    {180, 180, {2, 3}},  // Lc Rc L R ...
    {181, 181, {3, 4}},  // Lc C Rc L R ...
    {182, 182, {1, 2}},  // C L R Ls Rs LFE Cs
};

uint32_t Be32(const uint8_t* p) { return ChunkSize(p, true); }

int PositionOfLabel(uint32_t label) {
  if (label >= 1 && label <= std::size(kSpeakers)) return kSpeakers[label - 1];
  for (const Label& more : kMoreLabels) {
    if (more.label == label) return more.position;
  }
  return SF_CHANNEL_MAP_INVALID;
}

std::optional<StereoPair> FromLayout(const std::vector<uint8_t>& chan, int channels) {
  if (chan.size() < kLayoutHeader) return std::nullopt;
  const uint32_t tag = Be32(chan.data()) >> 16;
  std::vector<int> positions;
  if (tag == kByDescriptions) {
    for (size_t at = kLayoutHeader; at + kDescriptionSize <= chan.size(); at += kDescriptionSize)
      positions.push_back(PositionOfLabel(Be32(chan.data() + at)));
    return PairOfPositions(positions);
  }
  if (tag == kByBitmap) {
    const uint32_t bitmap = Be32(chan.data() + 4);
    for (uint32_t bit = 0; bit < 32 && static_cast<int>(positions.size()) < channels; ++bit) {
      if (bitmap & (1u << bit)) positions.push_back(PositionOfLabel(bit + 1));
    }
    return PairOfPositions(positions);
  }
  if (tag == kDiscreteInOrder || tag == kUnknown) return std::nullopt;
  StereoPair pair;
  for (const FixedLayout& layout : kFixedLayouts) {
    if (tag >= layout.first && tag <= layout.last) pair = layout.pair;
  }
  if (pair.right >= channels) return std::nullopt;
  return pair;
}

// The CHAN chunk's layout header and as many channel descriptions as the file has channels.
std::vector<uint8_t> ReadChanChunk(BufferedReader& reader, int channels) {
  std::vector<uint8_t> chan;
  if (!FileHeaderIs(reader, {"FORM"}, {"AIFF", "AIFC"})) return chan;
  ForEachChunk(reader, true, [&](const ChunkHeader& chunk) {
    if (std::memcmp(chunk.id, "CHAN", 4) != 0) return true;
    ChunkHeader head = chunk;
    head.size = static_cast<uint32_t>(std::min<uint64_t>(
        chunk.size, kLayoutHeader + kDescriptionSize * static_cast<uint64_t>(channels)));
    chan = ReadChunkBody(reader, head);
    return false;
  });
  return chan;
}

StereoPair AiffOrder(int channels) { return channels == 6 ? StereoPair{0, 3} : StereoPair{0, 1}; }

}  // namespace

StereoPair AiffFrontChannels(BufferedReader& reader, int channels) {
  return FromLayout(ReadChanChunk(reader, channels), channels).value_or(AiffOrder(channels));
}

}  // namespace axo::sndfile
