#include "library/scan_services.h"

#include "platform/thread_priority.h"
#include "plugin_host/plugin_host.h"

namespace axo::library {

ScanServices PluginHostScanServices() {
  ScanServices services;
  services.create_tag_reader = [](const char* path) { return CreateTagReaderForFile(path); };
  services.create_source = [](const char* path) { return CreateSourceForFile(path); };
  services.set_thread_priority = [](int level) { ApplyThreadPriorityLevel(level); };
  return services;
}

}  // namespace axo::library
