#include "plugins/sndfile/chunk_tags.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "plugins/common/id3v2_parser.h"
#include "plugins/common/text_encoding.h"
#include "plugins/sndfile/file_chunks.h"

namespace axo::sndfile {
namespace {

// A tag chunk larger than this (an ID3 chunk with pictures) is skipped.
constexpr uint32_t kMaxTagChunk = 16 << 20;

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

// The ID3v2 frames that fill each key, in the order they are looked for (2.3/2.4 ids, the 2.4
// date, 2.2 ids; comments in English or without a language).
struct Id3Field {
  const char* key;
  const char* frames[4];
};

constexpr Id3Field kId3Fields[] = {
    {"TITLE", {"ID3:TIT2", "ID3:TT2"}},
    {"ARTIST", {"ID3:TPE1", "ID3:TP1"}},
    {"ALBUM", {"ID3:TALB", "ID3:TAL"}},
    {"GENRE", {"ID3:TCON", "ID3:TCO"}},
    {"TRACKNUMBER", {"ID3:TRCK", "ID3:TRK"}},
    {"DATE", {"ID3:TYER", "ID3:TDRC", "ID3:TYE"}},
    {"DESCRIPTION", {"ID3:COMM", "ID3:COMM:eng", "ID3:COM", "ID3:COM:eng"}},
};

bool IsId3Chunk(const uint8_t* id) {
  return std::memcmp(id, "id3 ", 4) == 0 || std::memcmp(id, "ID3 ", 4) == 0;
}

// What an ID3 chunk gives fills only the keys the text chunks left absent, wherever it lies.
void TakeId3Frames(const TagMap& id3, TagMap* tags) {
  for (const Id3Field& field : kId3Fields) {
    for (const char* frame : field.frames) {
      if (frame != nullptr && id3.Has(frame)) {
        tags->SetIfAbsent(field.key, id3.Get(frame));
        break;
      }
    }
  }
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
  TagMap id3;
  ForEachChunk(reader, false, [&](const ChunkHeader& chunk) {
    const bool list = std::memcmp(chunk.id, "LIST", 4) == 0;
    if ((!list && !IsId3Chunk(chunk.id)) || chunk.size > kMaxTagChunk) return true;
    const std::vector<uint8_t> body = ReadChunkBody(reader, chunk);
    if (!list) {
      ParseId3v2(body.data(), body.size(), &id3);
    } else if (body.size() >= 4 && std::memcmp(body.data(), "INFO", 4) == 0) {
      TakeInfoList(body.data() + 4, body.size() - 4, tags);
    }
    return true;
  });
  TakeId3Frames(id3, tags);
}

void ReadAiffTextTags(BufferedReader& reader, TagMap* tags) {
  if (!FileHeaderIs(reader, {"FORM"}, {"AIFF", "AIFC"})) return;
  TagMap id3;
  ForEachChunk(reader, true, [&](const ChunkHeader& chunk) {
    const char* key = KeyOf(chunk.id, kAiffChunks);
    if ((key == nullptr && !IsId3Chunk(chunk.id)) || chunk.size > kMaxTagChunk) return true;
    const std::vector<uint8_t> body = ReadChunkBody(reader, chunk);
    if (key == nullptr) {
      ParseId3v2(body.data(), body.size(), &id3);
    } else {
      StoreText(key, body.data(), body.size(), tags);
    }
    return true;
  });
  TakeId3Frames(id3, tags);
}

}  // namespace axo::sndfile
