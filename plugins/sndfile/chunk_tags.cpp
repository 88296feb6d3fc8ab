#include "plugins/sndfile/chunk_tags.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "plugins/common/text_encoding.h"
#include "plugins/sndfile/file_chunks.h"

namespace axo::sndfile {
namespace {

// A text chunk larger than this is not a tag; it is skipped.
constexpr uint32_t kMaxTextChunk = 1 << 20;

struct TextChunk {
  char id[5];
  const char* key;
};

constexpr TextChunk kInfoChunks[] = {
    {"INAM", "TITLE"},       {"IART", "ARTIST"},      {"IPRD", "ALBUM"}, {"IGNR", "GENRE"},
    {"ITRK", "TRACKNUMBER"}, {"IPRT", "TRACKNUMBER"}, {"ICRD", "DATE"},  {"ICMT", "DESCRIPTION"},
};

constexpr TextChunk kAiffChunks[] = {
    {"NAME", "TITLE"}, {"AUTH", "ARTIST"}, {"ANNO", "DESCRIPTION"}};

template <size_t N>
const char* KeyOf(const uint8_t* id, const TextChunk (&table)[N]) {
  for (const TextChunk& chunk : table) {
    if (std::memcmp(id, chunk.id, 4) == 0) return chunk.key;
  }
  return nullptr;
}

// The text up to its first NUL, as UTF-8 (bytes that are not UTF-8 read as Latin-1).
void StoreText(const char* key, const uint8_t* text, size_t size, TagMap* tags) {
  if (size == 0) {
    tags->Set(key, "");
    return;
  }
  const void* nul = std::memchr(text, 0, size);
  if (nul != nullptr) size = static_cast<size_t>(static_cast<const uint8_t*>(nul) - text);
  tags->Set(key, Latin1ToUtf8(text, size));
}

// The subchunks of a LIST/INFO body, as far as it holds whole headers.
void TakeInfoList(const uint8_t* data, size_t size, TagMap* tags) {
  for (size_t at = 0; size - at >= 8;) {
    const uint8_t* header = data + at;
    const size_t body = at + 8;
    const size_t length = std::min<size_t>(ChunkSize(header + 4, false), size - body);
    if (const char* key = KeyOf(header, kInfoChunks)) StoreText(key, data + body, length, tags);
    at = body + length + (length & 1);
    if (at > size) return;
  }
}

}  // namespace

void ReadRiffInfoTags(BufferedReader& reader, TagMap* tags) {
  if (!FileHeaderIs(reader, {"RIFF", "RF64"}, {"WAVE"})) return;
  ForEachChunk(reader, false, [&](const ChunkHeader& chunk) {
    if (std::memcmp(chunk.id, "LIST", 4) != 0 || chunk.size > kMaxTextChunk) return true;
    const std::vector<uint8_t> body = ReadChunkBody(reader, chunk);
    if (body.size() >= 4 && std::memcmp(body.data(), "INFO", 4) == 0)
      TakeInfoList(body.data() + 4, body.size() - 4, tags);
    return true;
  });
}

void ReadAiffTextTags(BufferedReader& reader, TagMap* tags) {
  if (!FileHeaderIs(reader, {"FORM"}, {"AIFF", "AIFC"})) return;
  ForEachChunk(reader, true, [&](const ChunkHeader& chunk) {
    const char* key = KeyOf(chunk.id, kAiffChunks);
    if (key == nullptr || chunk.size > kMaxTextChunk) return true;
    const std::vector<uint8_t> body = ReadChunkBody(reader, chunk);
    StoreText(key, body.data(), body.size(), tags);
    return true;
  });
}

}  // namespace axo::sndfile
