// The Vorbis comments of a FLAC file, read once with libFLAC's metadata chain.
#pragma once

#include <string_view>

#include "plugins/common/tag_reader_base.h"

namespace axo::flac {

class FlacTagReader final : public TagReaderBase {
 public:
  FlacTagReader();

  // False when the file cannot be opened or its metadata cannot be read; a file without a
  // comment block reads fine.
  bool Open(const char* path, const HostServices& host);

  // Stores one "FIELD=value" comment when its field is one of the seven read (ASCII case ignored).
  void TakeComment(std::string_view comment);
};

}  // namespace axo::flac
