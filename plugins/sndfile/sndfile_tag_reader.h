// The tags of a WAV, AIFF, Ogg Vorbis or Opus file, read once at creation.
#pragma once

#include "plugins/common/tag_reader_base.h"
#include "plugins/sndfile/sound_file.h"

namespace axo::sndfile {

class SndfileTagReader final : public TagReaderBase {
 public:
  SndfileTagReader();

  // False when the file cannot be opened or libsndfile does not read it as one of the plug-in's
  // formats; a file without tags reads fine.
  bool Open(const char* path, const HostServices& host);
  // The type the contents name: "WAV", "AIFF", "OGG" or "OPUS".
  const char* GetType() override { return type_; }
  // An Ogg file's COMMENT, else the DESCRIPTION or the comment chunk.
  const char* GetComment() override;

 private:
  const char* type_ = "";
};

}  // namespace axo::sndfile
