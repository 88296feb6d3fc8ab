#include "plugins/flac/flac_tag_reader.h"

#include <FLAC/metadata.h>

#include <cstdio>
#include <memory>

#include "plugins/common/creation.h"
#include "plugins/common/vorbis_comment.h"
#include "plugins/flac/flac_format.h"
#include "plugins/flac/flac_source.h"

namespace axo::flac {

namespace {

// libFLAC's I/O callbacks over the tag reader's own reader, so the file is opened once.
BufferedReader& ReaderOf(FLAC__IOHandle handle) { return *static_cast<BufferedReader*>(handle); }

size_t ReadCallback(void* ptr, size_t size, size_t count, FLAC__IOHandle handle) {
  if (size == 0 || count == 0) return 0;
  const int64_t bytes = ReaderOf(handle).Read(ptr, static_cast<int64_t>(size * count));
  return static_cast<size_t>(bytes) / size;
}

int SeekCallback(FLAC__IOHandle handle, FLAC__int64 offset, int whence) {
  BufferedReader& reader = ReaderOf(handle);
  const int64_t base = whence == SEEK_CUR   ? reader.GetPosition()
                       : whence == SEEK_END ? reader.GetSize()
                                            : 0;
  const int64_t target = base + offset;
  return target >= 0 && reader.SetPosition(target) == target ? 0 : -1;
}

FLAC__int64 TellCallback(FLAC__IOHandle handle) { return ReaderOf(handle).GetPosition(); }

int EofCallback(FLAC__IOHandle handle) {
  const BufferedReader& reader = ReaderOf(handle);
  return reader.GetPosition() >= reader.GetSize() ? 1 : 0;
}

constexpr FLAC__IOCallbacks kReaderCallbacks = {ReadCallback, nullptr,     SeekCallback,
                                                TellCallback, EofCallback, nullptr};

struct ChainDeleter {
  void operator()(FLAC__Metadata_Chain* chain) const { FLAC__metadata_chain_delete(chain); }
};
struct IteratorDeleter {
  void operator()(FLAC__Metadata_Iterator* iterator) const {
    FLAC__metadata_iterator_delete(iterator);
  }
};

}  // namespace

FlacTagReader::FlacTagReader() : TagReaderBase(kFlacType, kVorbisCommentKeys) {}

bool FlacTagReader::Open(const char* path, const HostServices& host) {
  if (!OpenFile(path, host)) return false;
  if (ReadComments(path)) return true;
  // Without "fLaC" and the stream information there is no metadata to read, yet the stream plays
  // from its first frame: it gets a reader without tags, as an untagged file does.
  FlacSource source;
  return source.Open(path, host);
}

bool FlacTagReader::ReadComments(const char* path) {
  std::unique_ptr<FLAC__Metadata_Chain, ChainDeleter> chain(FLAC__metadata_chain_new());
  if (chain == nullptr ||
      !FLAC__metadata_chain_read_with_callbacks(chain.get(), &reader_, kReaderCallbacks)) {
    return false;
  }
  std::unique_ptr<FLAC__Metadata_Iterator, IteratorDeleter> iterator(FLAC__metadata_iterator_new());
  if (iterator == nullptr) return false;
  FLAC__metadata_iterator_init(iterator.get(), chain.get());
  // The first block is always the stream information.
  while (FLAC__metadata_iterator_next(iterator.get())) {
    const FLAC__StreamMetadata* block = FLAC__metadata_iterator_get_block(iterator.get());
    if (block == nullptr || block->type != FLAC__METADATA_TYPE_VORBIS_COMMENT) continue;
    const FLAC__StreamMetadata_VorbisComment& comments = block->data.vorbis_comment;
    for (FLAC__uint32 i = 0; i < comments.num_comments; ++i) {
      const FLAC__StreamMetadata_VorbisComment_Entry& entry = comments.comments[i];
      if (entry.entry == nullptr) continue;
      TakeComment(std::string_view(reinterpret_cast<const char*>(entry.entry), entry.length));
    }
  }
  return true;
}

void FlacTagReader::TakeComment(std::string_view comment) { TakeVorbisComment(comment, &tags_); }

TagReader* CreateFlacTagReader(const char* path, const HostServices& host) {
  return CreateOpened<FlacTagReader>(path, kFlacExtension, host);
}

}  // namespace axo::flac
