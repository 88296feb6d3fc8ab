// The part of a TagReader the three input plug-ins share: the file facts and the tag operations.
#pragma once

#include <cstdint>
#include <string>

#include "platform/buffered_reader.h"
#include "plugin_host/plugin_api.h"
#include "plugins/common/host_services.h"
#include "plugins/common/tag_map.h"

namespace axo {

// The map keys each tag operation answers from (static strings).
struct TagKeys {
  const char* title;
  const char* artist;
  const char* album;
  const char* genre;
  const char* track_number;
  const char* date;
  const char* comment;
};

class TagReaderBase : public TagReader {
 public:
  TagReaderBase(const char* type, const TagKeys& keys) : type_(type), keys_(keys) {}

  const char* GetType() override { return type_; }
  // The title value when present and not empty, else GetFileName().
  const char* GetTitle() override;
  const char* GetArtist() override { return tags_.Get(keys_.artist); }
  const char* GetAlbum() override { return tags_.Get(keys_.album); }
  const char* GetGenre() override { return tags_.Get(keys_.genre); }
  const char* GetTrackNumber() override { return tags_.Get(keys_.track_number); }
  const char* GetDate() override { return tags_.Get(keys_.date); }
  const char* GetComment() override { return tags_.Get(keys_.comment); }
  // Asked of the system each time, so a growing file is followed.
  int64_t GetFileSize() override { return reader_.GetSize(); }
  const char* GetFileName() override { return file_name_.c_str(); }
  const char* GetFilePath() override { return path_.c_str(); }
  const char* GetFileExtension() override { return extension_.c_str(); }

 protected:
  // Keeps the path and its parts and opens `reader_` with the host's disk settings; false when
  // the file cannot be opened.
  bool OpenFile(const char* path, const HostServices& host);

  BufferedReader reader_;
  TagMap tags_;

 private:
  const char* type_;
  TagKeys keys_;
  std::string path_;
  std::string file_name_;
  std::string extension_;
};

}  // namespace axo
