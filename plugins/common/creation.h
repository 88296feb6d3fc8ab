// The creation rule of every input plug-in object: foreign extensions and failed opens give null.
#pragma once

#include <cstring>
#include <memory>
#include <span>
#include <string_view>

#include "plugins/common/catch_all.h"
#include "plugins/common/host_services.h"
#include "plugins/common/path_rules.h"

namespace axo {

// T needs a default constructor and `bool Open(const char* path, const HostServices& host)`.
// The object is destroyed when Open fails or throws, so no half-open object leaves the plug-in.
template <class T>
T* CreateOpened(const char* path, std::span<const std::string_view> extensions,
                const HostServices& host) {
  return CatchAll(static_cast<T*>(nullptr), [&]() -> T* {
    if (!HasAnyExtension(path, extensions)) return nullptr;
    auto object = std::make_unique<T>();
    return object->Open(path, host) ? object.release() : nullptr;
  });
}

template <class T>
T* CreateOpened(const char* path, std::string_view extension, const HostServices& host) {
  return CreateOpened<T>(path, std::span<const std::string_view>(&extension, 1), host);
}

// A T not yet opened (CreateFromType), or null when even that fails.
template <class T>
T* CreateUnopened() {
  return CatchAll(static_cast<T*>(nullptr), [] { return new T(); });
}

// CreateUnopened when `type` is `own_type` (case-sensitive, whole string), else null.
template <class T>
T* CreateUnopenedOfType(const char* type, const char* own_type) {
  return type != nullptr && std::strcmp(type, own_type) == 0 ? CreateUnopened<T>() : nullptr;
}

}  // namespace axo
