#include "plugins/sndfile/chunk_tags.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "plugins/common/text_encoding.h"

namespace axo::sndfile {
namespace {

// A text chunk larger than this is not a tag; it is skipped.
constexpr uint32_t kMaxTextChunk = 1 << 20;

struct TextChunk {
  char id[5];
  const char* key;
};

constexpr TextChunk kInfoChunks[] = {
    {"INAM", "TITLE"}, {"IART", "ARTIST"}, {"IPRD", "ALBUM"},       {"IGNR", "GENRE"},
    {"ITRK", "TRACKNUMBER"}, {"IPRT", "TRACKNUMBER"}, {"ICRD", "DATE"}, {"ICMT", "DESCRIPTION"},
};

constexpr TextChunk kAiffChunks[] = {{"NAME", "TITLE"}, {"AUTH", "ARTIST"}, {"ANNO", "DESCRIPTION"}};

uint32_t Size(const uint8_t* p, bool big_endian) {
  return big_endian ? (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]
                    : p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

const char* KeyOf(const uint8_t* id, const TextChunk* table, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (std::memcmp(id, table[i].id, 4) == 0) return table[i].key;
  }
  return nullptr;
}

// The text up to its first NUL, as UTF-8 (bytes that are not UTF-8 read as Latin-1).
void StoreText(const char* key, const uint8_t* text, size_t size, TagMap* tags) {
  const void* nul = std::memchr(text, 0, size);
  if (nul != nullptr) size = static_cast<size_t>(static_cast<const uint8_t*>(nul) - text);
  tags->Set(key, Latin1ToUtf8(text, size));
}

// Calls `take(id, body, size)` for each chunk of `data` (a chunk list of 8-byte headers, bodies
// padded to even sizes) as far as the list holds whole headers; a body cut short is given as it is.
template <class Take>
void WalkChunks(const uint8_t* data, size_t size, bool big_endian, Take&& take) {
  size_t at = 0;
  while (size - at >= 8) {
    const uint8_t* header = data + at;
    const size_t body = at + 8;
    const size_t length = Size(header + 4, big_endian);
    take(header, data + body, std::min(length, size - body));
    if (length >= size - body) return;
    at = body + length + (length & 1);
  }
}

// Walks the top-level chunks of a file whose 12-byte header has been checked, reading into
// memory only the bodies `wanted(id)` asks for.
template <class Wanted, class Take>
void WalkFileChunks(BufferedReader& reader, bool big_endian, Wanted&& wanted, Take&& take) {
  int64_t at = 12;
  const int64_t size = reader.GetSize();
  std::vector<uint8_t> body;
  while (size - at >= 8) {
    uint8_t header[8];
    reader.SetPosition(at);
    if (reader.Read(header, 8) != 8) return;
    const uint32_t length = Size(header + 4, big_endian);
    if (wanted(header) && length <= kMaxTextChunk) {
      body.resize(length);
      body.resize(static_cast<size_t>(std::max<int64_t>(0, reader.Read(body.data(), length))));
      take(header, body.data(), body.size());
    }
    at += 8 + static_cast<int64_t>(length) + (length & 1);
  }
}

bool HeaderIs(BufferedReader& reader, std::initializer_list<const char*> forms, std::initializer_list<const char*> kinds) {
  uint8_t header[12];
  reader.SetPosition(0);
  if (reader.Read(header, 12) != 12) return false;
  bool form = false, kind = false;
  for (const char* f : forms) form = form || std::memcmp(header, f, 4) == 0;
  for (const char* k : kinds) kind = kind || std::memcmp(header + 8, k, 4) == 0;
  return form && kind;
}

}  // namespace

void ReadRiffInfoTags(BufferedReader& reader, TagMap* tags) {
  if (!HeaderIs(reader, {"RIFF", "RF64"}, {"WAVE"})) return;
  WalkFileChunks(
      reader, false, [](const uint8_t* id) { return std::memcmp(id, "LIST", 4) == 0; },
      [tags](const uint8_t*, const uint8_t* body, size_t size) {
        if (size < 4 || std::memcmp(body, "INFO", 4) != 0) return;
        WalkChunks(body + 4, size - 4, false, [tags](const uint8_t* id, const uint8_t* text, size_t length) {
          if (const char* key = KeyOf(id, kInfoChunks, std::size(kInfoChunks))) StoreText(key, text, length, tags);
        });
      });
}

void ReadAiffTextTags(BufferedReader& reader, TagMap* tags) {
  if (!HeaderIs(reader, {"FORM"}, {"AIFF", "AIFC"})) return;
  WalkFileChunks(
      reader, true, [](const uint8_t* id) { return KeyOf(id, kAiffChunks, std::size(kAiffChunks)) != nullptr; },
      [tags](const uint8_t* id, const uint8_t* text, size_t length) {
        StoreText(KeyOf(id, kAiffChunks, std::size(kAiffChunks)), text, length, tags);
      });
}

}  // namespace axo::sndfile
