// A tag reader that answers fixed texts, with empty album, genre, track, date and comment and
// a size of 0; for tests that need a reader but not a file.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "plugin_host/plugin_api.h"

namespace axo::testing {

struct FixedTags {
  std::string type;
  std::string title;
  std::string artist;
  std::string file_name;
  std::string path;
  std::string extension;
};

class FixedTagReader : public TagReader {
 public:
  explicit FixedTagReader(FixedTags tags) : tags_(std::move(tags)) {}
  const char* GetType() override { return tags_.type.c_str(); }
  const char* GetTitle() override { return tags_.title.c_str(); }
  const char* GetArtist() override { return tags_.artist.c_str(); }
  const char* GetAlbum() override { return ""; }
  const char* GetGenre() override { return ""; }
  const char* GetTrackNumber() override { return ""; }
  const char* GetDate() override { return ""; }
  const char* GetComment() override { return ""; }
  int64_t GetFileSize() override { return 0; }
  const char* GetFileName() override { return tags_.file_name.c_str(); }
  const char* GetFilePath() override { return tags_.path.c_str(); }
  const char* GetFileExtension() override { return tags_.extension.c_str(); }

 private:
  FixedTags tags_;
};

}  // namespace axo::testing
