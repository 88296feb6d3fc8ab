// The MP3 TagReader: ID3v2 at the start, then APEv2 or ID3v1 at the end, into the tag map.
#pragma once

#include "plugins/common/host_services.h"
#include "plugins/common/tag_reader_base.h"

namespace axo::mp3 {

class Mp3TagReader : public TagReaderBase {
 public:
  Mp3TagReader();

  // False when the file cannot be opened or carries no tag at all.
  bool Open(const char* path, const HostServices& host);
};

}  // namespace axo::mp3
