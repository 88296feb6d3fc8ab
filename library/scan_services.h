// What a scan asks of the plug-ins, handed in so that tests can answer with their own readers.
#pragma once

#include <functional>

#include "plugin_host/plugin_api.h"

namespace axo::library {

struct ScanServices {
  // The first reader or source any plug-in makes for the path, owned by the caller; null when none.
  // Called from several threads at once.
  std::function<TagReader*(const char* path)> create_tag_reader;
  std::function<MediaSource*(const char* path)> create_source;
  // Applies a thread priority level to the calling thread; may be empty.
  std::function<void(int level)> set_thread_priority;
  // Called on each thread that reads rows, before its first file; may be empty.
  std::function<void()> prepare_reading_thread;
};

// The plug-in host's lookups and the platform's thread priorities.
ScanServices PluginHostScanServices();

}  // namespace axo::library
