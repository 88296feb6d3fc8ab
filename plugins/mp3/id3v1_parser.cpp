#include "plugins/mp3/id3v1_parser.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "plugins/common/genre_list.h"
#include "plugins/common/text_encoding.h"

namespace axo::mp3 {
namespace {

bool IsBlank(uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The field up to its first zero, without surrounding blanks, as UTF-8.
std::string Field(const uint8_t* p, size_t size) {
  size_t end = strnlen(reinterpret_cast<const char*>(p), size);
  size_t begin = 0;
  while (begin < end && IsBlank(p[begin])) ++begin;
  while (end > begin && IsBlank(p[end - 1])) --end;
  return Latin1ToUtf8(p + begin, end - begin);
}

void StoreIfAbsent(const char* key, const std::string& value, TagMap* sink) {
  if (!value.empty()) sink->SetIfAbsent(key, value);
}

}  // namespace

void ParseId3v1(const uint8_t (&tag)[128], TagMap* sink) {
  if (std::memcmp(tag, "TAG", 3) != 0) return;
  StoreIfAbsent("ID3:TIT2", Field(tag + 3, 30), sink);
  StoreIfAbsent("ID3:TPE1", Field(tag + 33, 30), sink);
  StoreIfAbsent("ID3:TALB", Field(tag + 63, 30), sink);

  const std::string year(reinterpret_cast<const char*>(tag + 93),
                         strnlen(reinterpret_cast<const char*>(tag + 93), 4));
  if (std::atoi(year.c_str()) != 0) {
    StoreIfAbsent("ID3:TYER", Latin1ToUtf8(tag + 93, year.size()), sink);
  }

  const bool v11 = tag[125] == 0 && tag[126] != 0;
  StoreIfAbsent("ID3:COMM", Field(tag + 97, v11 ? 28 : 30), sink);

  const int genre = tag[127];
  if (genre != 255) {
    StoreIfAbsent("ID3:TCON",
                  genre < kGenreCount ? std::string(GenreName(genre)) : std::to_string(genre),
                  sink);
  }
  if (v11) StoreIfAbsent("ID3:TRCK", std::to_string(tag[126]), sink);
}

}  // namespace axo::mp3
