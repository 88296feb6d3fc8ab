// The creation rule of every input plug-in object: foreign extensions and failed opens give null.
#pragma once

#include <string_view>

#include "plugins/common/host_services.h"
#include "plugins/common/path_rules.h"

namespace axo {

// T needs a default constructor and `bool Open(const char* path, const HostServices& host)`.
// The object is destroyed when Open fails, so no half-open object leaves the plug-in.
template <class T>
T* CreateOpened(const char* path, std::string_view extension, const HostServices& host) {
  if (!HasExtension(path, extension)) return nullptr;
  T* object = new T();
  if (!object->Open(path, host)) {
    delete object;
    return nullptr;
  }
  return object;
}

}  // namespace axo
