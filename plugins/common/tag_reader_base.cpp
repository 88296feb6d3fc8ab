#include "plugins/common/tag_reader_base.h"

#include "platform/program_folder.h"
#include "plugins/common/path_rules.h"

namespace axo {

const char* TagReaderBase::GetTitle() {
  const char* title = tags_.Get(keys_.title);
  return title[0] != '\0' ? title : GetFileName();
}

bool TagReaderBase::OpenFile(const char* path, const HostServices& host) {
  path_ = path;
  file_name_ = FileNameOfPath(path_);
  extension_ = ExtensionPart(path_);
  const HostReadMode disk = host.ReadSettings();
  return reader_.Open(path, disk.mode, disk.buffer_size, disk.buffer_count);
}

}  // namespace axo
