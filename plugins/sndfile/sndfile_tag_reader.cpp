#include "plugins/sndfile/sndfile_tag_reader.h"

#include <cstring>
#include <vector>

#include "plugins/common/creation.h"
#include "plugins/common/vorbis_comment.h"
#include "plugins/sndfile/chunk_tags.h"
#include "plugins/sndfile/ogg_header_packet.h"
#include "plugins/sndfile/sndfile_format.h"

namespace axo::sndfile {
namespace {

// Comment headers beyond this (pictures in the comments) are read only as far as this.
constexpr size_t kMaxCommentPacket = 4 << 20;

void ReadOggComments(BufferedReader& reader, TagMap* tags) {
  const std::vector<uint8_t> packet = ReadOggHeaderPacket(reader, 1, kMaxCommentPacket);
  for (std::string_view signature :
       {std::string_view("\x03vorbis", 7), std::string_view("OpusTags")}) {
    if (packet.size() >= signature.size() &&
        std::memcmp(packet.data(), signature.data(), signature.size()) == 0) {
      TakeVorbisCommentList(packet.data() + signature.size(), packet.size() - signature.size(),
                            tags);
      return;
    }
  }
}

}  // namespace

SndfileTagReader::SndfileTagReader() : TagReaderBase(kWavType, kVorbisCommentKeys) {}

bool SndfileTagReader::Open(const char* path, const HostServices& host) {
  if (!OpenFile(path, host)) return false;
  std::string_view type;
  {
    SoundFile file;
    if (!file.Open(&reader_)) return false;
    type_ = file.TypeName();
    type = type_;
  }
  if (type == kWavType) ReadRiffInfoTags(reader_, &tags_);
  if (type == kAiffType) ReadAiffTextTags(reader_, &tags_);
  if (type == kOggType || type == kOpusType) ReadOggComments(reader_, &tags_);
  return true;
}

const char* SndfileTagReader::GetComment() {
  return tags_.Has(kOggCommentKey) ? tags_.Get(kOggCommentKey) : TagReaderBase::GetComment();
}

TagReader* CreateSndfileTagReader(const char* path, const HostServices& host) {
  return CreateOpened<SndfileTagReader>(path, kExtensions, host);
}

}  // namespace axo::sndfile
