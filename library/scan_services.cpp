#include "library/scan_services.h"

#include "platform/thread_priority.h"
#include "plugin_host/plugin_host.h"

namespace axo::library {

ScanServices PluginHostScanServices() {
  ScanServices services;
  services.create_tag_reader = [](const char* path) { return CreateTagReaderForFile(path); };
  services.create_source = [](const char* path) { return CreateSourceForFile(path); };
  services.set_thread_priority = [](int level) { ApplyThreadPriorityLevel(level); };
  // A scan reads a few kilobytes of each of thousands of files (an MP3 once through): plain reads
  // into one small buffer on the reading thread, never a read-ahead thread per file.
  services.prepare_reading_thread = [] {
    static constexpr HostSettings::DiskRead kScanReads{0, 65536, 1};
    SetThreadDiskReadOverride(&kScanReads);
  };
  return services;
}

}  // namespace axo::library
