#include "plugin_host/plugin_registry.h"

#include <cstdint>
#include <string_view>

#include "platform/sorted_table.h"
#include "plugin_host/plugin_host.h"

namespace axo {
namespace {

// Keyed by the record address compared as a signed 64-bit integer; the names are our copies.
SortedTable<int64_t, std::string>& Registry() {
  static SortedTable<int64_t, std::string> registry;
  return registry;
}

int64_t KeyOf(const void* record) {
  return static_cast<int64_t>(reinterpret_cast<intptr_t>(record));
}

// Walks the registrations named exactly `name` in ascending address order and answers the first
// object that `create` makes from one of their records. A record whose create function is null
// answers nothing instead of ending the program.
template <typename Object, typename Create>
Object* FirstCreated(std::string_view name, Create create) {
  for (const auto& [key, registered_name] : Registry()) {
    if (registered_name != name) continue;
    if (Object* object = create(reinterpret_cast<const void*>(static_cast<intptr_t>(key)))) {
      return object;
    }
  }
  return nullptr;
}

}  // namespace

int RegisterRecord(const char* name, void* record) {
  if (name == nullptr || record == nullptr) return 0;
  Registry().Insert(KeyOf(record), std::string(name));
  return 1;
}

void ClearRegistry() { Registry().Clear(); }

size_t RegistrationCount() { return Registry().size(); }

const std::string* RegisteredName(const void* record) { return Registry().Find(KeyOf(record)); }

std::vector<std::pair<const void*, std::string>> Registrations() {
  std::vector<std::pair<const void*, std::string>> registrations;
  for (const auto& [key, name] : Registry()) {
    registrations.emplace_back(reinterpret_cast<const void*>(static_cast<intptr_t>(key)), name);
  }
  return registrations;
}

MediaSource* CreateSourceForFile(const char* path) {
  return FirstCreated<MediaSource>("input", [path](const void* record) {
    auto create = static_cast<const InputRegistration*>(record)->CreateFromFile;
    return create != nullptr ? create(path) : nullptr;
  });
}

TagReader* CreateTagReaderForFile(const char* path) {
  return FirstCreated<TagReader>("tag", [path](const void* record) {
    auto create = static_cast<const TagRegistration*>(record)->CreateTagReader;
    return create != nullptr ? create(path) : nullptr;
  });
}

AudioStreamer* CreateAudioStreamer() {
  return FirstCreated<AudioStreamer>("audio_streamer", [](const void* record) {
    auto create = static_cast<const AudioStreamerRegistration*>(record)->Create;
    return create != nullptr ? create() : nullptr;
  });
}

PitchShifter* CreatePitchShifter() {
  static const std::string kName = std::string("pitch_shift:") + "soundtouch";
  return FirstCreated<PitchShifter>(kName, [](const void* record) {
    auto create = static_cast<const PitchShifterRegistration*>(record)->Create;
    return create != nullptr ? create() : nullptr;
  });
}

}  // namespace axo
