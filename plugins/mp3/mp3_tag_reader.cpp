#include "plugins/mp3/mp3_tag_reader.h"

#include <algorithm>
#include <vector>

#include "plugins/common/creation.h"
#include "plugins/common/id3v2_parser.h"
#include "plugins/mp3/ape_parser.h"
#include "plugins/mp3/id3v1_parser.h"
#include "plugins/mp3/mp3_format.h"
#include "plugins/mp3/small_reads.h"
#include "plugins/mp3/tag_location.h"

namespace axo::mp3 {
namespace {

constexpr TagKeys kMp3Keys = {"ID3:TIT2", "ID3:TPE1", "ID3:TALB", "ID3:TCON",
                              "ID3:TRCK", "ID3:TYER", "ID3:COMM"};
constexpr int kTagReadBufferSize = 8192;

std::vector<uint8_t> ReadAt(BufferedReader* reader, int64_t offset, int64_t size) {
  std::vector<uint8_t> bytes(static_cast<size_t>(std::max<int64_t>(size, 0)));
  reader->SetPosition(offset);
  bytes.resize(static_cast<size_t>(std::max<int64_t>(reader->Read(bytes.data(), size), 0)));
  return bytes;
}

}  // namespace

Mp3TagReader::Mp3TagReader() : TagReaderBase(kMp3Type, kMp3Keys) {}

bool Mp3TagReader::Open(const char* path, const HostServices& host) {
  if (!OpenFile(path, host)) return false;
  // A few reads at the head and the tail: the host's read-ahead must not fetch megabytes of audio
  // that a tag scan never looks at.
  BufferedReader own_tag_reader;
  BufferedReader* tag_reader =
      ReaderForSmallReads(reader_, path, kTagReadBufferSize, own_tag_reader);
  if (tag_reader == nullptr) return false;
  const int64_t size = tag_reader->GetSize();
  const std::vector<uint8_t> head = ReadAt(tag_reader, 0, kId3v2HeaderSize);
  const int64_t tail_start = std::max<int64_t>(0, size - kTagTailSize);
  const std::vector<uint8_t> tail = ReadAt(tag_reader, tail_start, size - tail_start);
  const TagLocation location = LocateTags(head.data(), static_cast<int>(head.size()), tail.data(),
                                          static_cast<int>(tail.size()), size);
  if (location.tags_found == 0) return false;

  if (location.has_id3v2) {
    const std::vector<uint8_t> tag = ReadAt(tag_reader, 0, location.id3v2_size);
    ParseId3v2(tag.data(), tag.size(), &tags_);
  }
  if (location.has_ape) {
    // The footer's size counts the items and the footer itself.
    const int64_t items_start = size - location.ape_size;
    const std::vector<uint8_t> block = ReadAt(tag_reader, items_start, size - items_start);
    if (block.size() == static_cast<size_t>(size - items_start)) {
      ParseApeItems(block.data(), block.size() - kApeFooterSize,
                    block.data() + block.size() - kApeFooterSize, &tags_);
    }
  }
  if (location.has_id3v1 && tail.size() == static_cast<size_t>(kId3v1Size)) {
    uint8_t tag[kId3v1Size];
    std::copy(tail.begin(), tail.end(), tag);
    ParseId3v1(tag, &tags_);
  }
  return true;
}

TagReader* CreateMp3TagReader(const char* path, const HostServices& host) {
  return CreateOpened<Mp3TagReader>(path, kMp3Extension, host);
}

}  // namespace axo::mp3
