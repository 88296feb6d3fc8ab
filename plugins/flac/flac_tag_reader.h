// The Vorbis comments of a FLAC file, read once with libFLAC's metadata chain.
#pragma once

#include <string_view>

#include "plugins/common/tag_reader_base.h"

namespace axo::flac {

class FlacTagReader final : public TagReaderBase {
 public:
  FlacTagReader();

  // False when the file cannot be opened, or its metadata cannot be read and it does not play
  // either (as a FLAC source); a file without a comment block reads fine, and so, without tags,
  // does a stream that has no metadata.
  bool Open(const char* path, const HostServices& host);

  // Stores one "FIELD=value" comment when its field is one of the seven read (ASCII case ignored).
  void TakeComment(std::string_view comment);

 private:
  // The comments of the metadata chain; false when the chain cannot be read.
  bool ReadComments(const char* path);
};

}  // namespace axo::flac
