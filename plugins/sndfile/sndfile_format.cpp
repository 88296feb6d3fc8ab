#include "plugins/sndfile/sndfile_format.h"

#include <cstring>

namespace axo::sndfile {

const char* KnownType(const char* type) {
  if (type == nullptr) return nullptr;
  for (const char* known : {kWavType, kAiffType, kOggType, kOpusType}) {
    if (std::strcmp(type, known) == 0) return known;
  }
  return nullptr;
}

}  // namespace axo::sndfile
